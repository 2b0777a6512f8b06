/*
 * Gives library tests a scratch program directory, recorders for diagnostics and link hooks, and a
 * tiny compiler to drive library input. A program line either pulls in a library's headers at once
 * or adds names to the hooks' defined, referenced and unresolved sets. Once the program is read,
 * library bodies go through the same line compiler, so calls inside a body can queue further
 * names. The hooks object is the state shared between the compiler and the linking side.
 */
#include "tests/libraries/library_test_support.h"

#include <sys/stat.h>
#include <utime.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

#include "compcore/libraries/kx_cipher.h"
#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_directory.h"
#include "support/session_reset.h"
#include "support/xerr.h"

void RecordingDiagnostics::StatusLine(unsigned flags, const std::string& text) {
  all.push_back({(flags & 1) ? "box" : "status", 0, text, 0});
}

void RecordingDiagnostics::ReportErrorHere(int msgNo, const std::string& text) {
  ++errors;
  all.push_back({"error", msgNo, text, 0});
}

// Does not return: the entry is recorded first, then the throw unwinds to the caller, so a test
// can still inspect it.
void RecordingDiagnostics::ReportFatalAt(int line, int, int msgNo, const std::string& text) {
  ++errors;
  all.push_back({"fatal", msgNo, text, line});
  VEK_THROW(xCCErrOvflo);
}

std::vector<RecordedDiagnostic> RecordingDiagnostics::Of(const std::string& kind, int msgNo) const {
  std::vector<RecordedDiagnostic> found;
  for (const auto& d : all)
    if (d.kind == kind && (msgNo == 0 || d.msgNo == msgNo)) found.push_back(d);
  return found;
}

// A taken name leaves the list even if it is still undefined; a later reference queues it again.
// On an empty list the output is left untouched.
bool FakeLinkHooks::TakeUnresolvedName(KxString* name) {
  if (unresolved.empty()) return false;
  *name = KxString(unresolved.front().c_str());
  unresolved.pop_front();
  return true;
}

void FakeLinkHooks::PruneResolvedNames() {
  std::deque<std::string> left;
  for (const auto& name : unresolved)
    if (!defined.count(name)) left.push_back(name);
  unresolved = left;
}

// The name counts as referenced even when already defined. The unresolved list holds no duplicates
// and keeps the order of first reference.
void FakeLinkHooks::Reference(const std::string& name) {
  referenced.insert(name);
  if (defined.count(name)) return;
  for (const auto& listed : unresolved)
    if (listed == name) return;
  unresolved.push_back(name);
}

void MiniCompile::Use(const std::string& name) {
  KLibEntry* library = gModuleMaster->FindLibraryByBaseName(name);
  if (library == nullptr) {
    unknownLibraries.push_back(name);
    return;
  }
  if (library->flags & (kLibRegistered | kLibHeadersInUse)) return;
  library->RegisterModules(*gModuleMaster, true);
  // Set before the headers are read, because their lines may hold #use lines that come back here;
  // a library naming itself then returns early instead of recursing.
  library->flags |= kLibHeadersInUse;
  std::unique_ptr<OneLbHdrThread> headers = OpenLibraryHeaders(library);
  Drain(*headers, "hdr");
  headers->Close();
}

void MiniCompile::Drain(LibraryInThread& source, const char* tag) {
  std::string line;
  for (;;) {
    i16 result = source.GetLine(&line);
    if (result == kLineNone) return;
    delivered.push_back(std::string(tag) + "|" + std::to_string(result) + "|" + std::to_string(source.lineCount) + "|" +
                        line);
    Compile(line);
  }
}

void MiniCompile::Compile(const std::string& line) {
  static const std::regex use(R"re(^#use\s+"?([^"\s]+)"?)re");
  static const std::regex definition(R"re(^(?:int|char\*?|void)\s+(\w+)\s*(?:\(.*\)\s*\{|;))re");
  static const std::regex declaration(R"re(^(?:int|char\*?|void)\s)re");
  static const std::regex call(R"re((\w+)\s*\()re");
  static const std::set<std::string> keywords = {"while", "if", "for", "return", "sizeof"};
  std::smatch match;
  if (std::regex_search(line, match, use)) {
    Use(match[1].str());
    return;
  }
  // Tested before the plain declaration, whose pattern would match these lines too. For "int
  // add(int a) { return twice(a); }" this defines add, then scans the rest and references twice
  // but not return; "int add(int a);" falls through and defines nothing.
  if (std::regex_search(line, match, definition)) {
    hooks_.Define(match[1].str());
    std::string rest = match.suffix().str();
    for (std::sregex_iterator it(rest.begin(), rest.end(), call), end; it != end; ++it)
      if (!keywords.count((*it)[1].str())) hooks_.Reference((*it)[1].str());
    return;
  }
  if (std::regex_search(line, declaration)) return;
  for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it)
    if (!keywords.count((*it)[1].str())) hooks_.Reference((*it)[1].str());
}

void MiniCompile::Run(const std::vector<std::string>& program) {
  for (const auto& line : program) {
    delivered.push_back("prog|1|0|" + line);
    Compile(line);
  }
  LbRegLnkThread bodies(gModuleMaster);
  bodies.Reset();
  Drain(bodies, "body");
  bodies.Close();
}

LibraryTest::LibraryTest() : texts_(OpenEnglishModule()) {
  root_ = temp_.path();
  fs::copy(fs::path(VEK_TEST_DATA), root_, fs::copy_options::recursive);
  previousDir_ = fs::current_path();
  fs::current_path(root_);
  host_.programDir = root_.string();
  host_.libDirFile = "lib.dir";
  ResetCompileSession();
  SetLibraryHost(&host_);
  SetLibraryDiagnostics(&diag_);
  SetLibraryLinkHooks(&hooks_);
  SetUi(&ui_);
  CreateLibraryMasters();
}

// The temporary directory is a member, destroyed after this body, so the process has already left
// it by then.
LibraryTest::~LibraryTest() {
  ResetCompileSession();
  fs::current_path(previousDir_);
}

void LibraryTest::WriteFile(const std::string& relative, const std::string& text) {
  fs::create_directories(Path(relative).parent_path());
  std::ofstream(Path(relative), std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string LibraryTest::ReadFile(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A failed assertion here ends only this helper; the calling test runs on.
void LibraryTest::SetFileTime(const std::string& relative, long seconds) {
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(Path(relative).c_str(), &times), 0);
}

long LibraryTest::FileTime(const std::string& relative) const {
  struct stat info;
  return stat(Path(relative).c_str(), &info) == 0 ? static_cast<long>(info.st_mtime) : -1;
}

void LibraryTest::ReadDirectory() { ASSERT_EQ(ReadLibraryDirectory(root_.string()), 0); }

namespace {
KLibEntry* FindIn(KLibMaster* master, const std::string& baseName) {
  return master != nullptr ? master->FindLibraryByBaseName(baseName) : nullptr;
}
}  // namespace

KLibEntry* LibraryTest::ModuleLibrary(const std::string& baseName) const { return FindIn(gModuleMaster, baseName); }
KLibEntry* LibraryTest::DescriptionLibrary(const std::string& baseName) const {
  return FindIn(gDescriptionMaster, baseName);
}

// Each byte is enciphered with the previous enciphered byte and its own offset in the output. With
// a 10-character header the NUL is at 10, the key block starts at 11, and the first text byte uses
// offset 11 + kKxKeyBlockSize.
std::string EncryptText(const std::string& plain, const std::string& header, const u8 random[8]) {
  u8 keyBlock[kKxKeyBlockSize];
  for (int i = 0; i < 8; ++i) keyBlock[i] = random[i];
  MakeKeyCheckBytes(keyBlock, keyBlock + 8);
  KxCipherTable table;
  EXPECT_TRUE(BuildKxCipherTable(keyBlock, kKxCipherVersion, &table));
  std::string out = header;
  out.push_back('\0');
  out.append(reinterpret_cast<const char*>(keyBlock), kKxKeyBlockSize);
  u8 chain = table.startChain;
  for (char c : plain) {
    u8 enciphered = KxEncipher(table, static_cast<u8>(c), chain, static_cast<u32>(out.size()));
    out.push_back(static_cast<char>(enciphered));
    chain = enciphered;
  }
  return out;
}
