/*
 * Indexes the target library once with the compiler's own library reader, then links chosen
 * routines into memory images the emulator can run. The index keeps the names and source text of
 * the modules; linking assembles the wanted modules and follows their unresolved names to further
 * modules until no new one turns up. Both halves drive the compiler through process-wide pointers
 * and session state, so the index must be complete before a link begins, and the pointers are
 * cleared before the local objects behind them go away. Problems are gathered as text or reported
 * as test failures, and the work goes on.
 */
#include "tests/target/target_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <sstream>

#include "asm/asm_names_memory.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "frontend/directive_stand_in.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_line_sources.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_host.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/download_listing.h"
#include "image/origins.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes from from up to but not including to, so 10 and 14 give four bytes. Binary mode
// keeps the offsets equal to file positions. The range must not be negative, and bytes past the
// end of the file stay zero.
std::string ReadRange(const std::string& path, i32 from, i32 to) {
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<size_t>(to - from), '\0');
  in.seekg(from);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// Library diagnostics during the indexing: any of them fails the reading.
class FailingDiagnostics : public LibraryDiagnostics {
 public:
  void StatusLine(unsigned flags, const std::string& text) override {
    // Status lines count as problems only when the lowest bit of flags is set; the others are
    // dropped.
    if ((flags & 1) != 0) problems.push_back(text);
  }
  void ReportErrorHere(int, const std::string& text) override { problems.push_back(text); }
  void ReportFatalAt(int line, int, int, const std::string& text) override {
    problems.push_back(text + " at line " + std::to_string(line));
  }
  void SetDiagnosticFile(const std::string&, bool) override {}
  void SetInputFileName(const std::string&, int) override {}
  bool HasErrors() const override { return !problems.empty(); }
  std::vector<std::string> problems;
};

}  // namespace

// Built on the first call and kept until the program ends, so module pointers from ModuleOf stay
// valid across tests.
const TargetLibrary& TargetLibrary::Get() {
  static const TargetLibrary library;
  return library;
}

TargetLibrary::TargetLibrary() {
  ScopedResourceModule texts(OpenEnglishModule());
  TempDir scratch;
  // The indexing works on a scratch copy, with the current directory moved there, so the source
  // tree is not its working place. The directory belongs to the whole process and is put back at
  // the end.
  fs::copy(fs::path(VEK_SOURCE_DIR) / "target", scratch.path(), fs::copy_options::recursive);
  fs::path previous = fs::current_path();
  fs::current_path(scratch.path());
  DefaultLibraryHost host;
  host.programDir = scratch.path();
  host.libDirFile = "Lib.dir";
  FailingDiagnostics diagnostics;
  ResetCompileSession();
  SetLibraryHost(&host);
  SetLibraryDiagnostics(&diagnostics);
  CreateLibraryMasters();
  try {
    EXPECT_EQ(ReadLibraryDirectory(scratch.path()), 0) << "Lib.dir not read";
  } catch (const xErr& e) {
    ADD_FAILURE() << "indexing the target library: " << e.Text();
  }
  for (const std::string& p : diagnostics.problems) ADD_FAILURE() << "indexing the target library: " << p;
  // Names and bodies are copied into strings here, before the session reset below, so the index
  // keeps no pointer into the compiler's lists. The order of the lists is kept as well: a test
  // relies on default.h being the first library.
  for (auto* lib = gModuleMaster->libraries.First(); lib != nullptr; lib = lib->next) {
    const KLibEntry& entry = *lib->element;
    libraries_.push_back(fs::path(entry.filePath).filename().string());
    for (auto* node = entry.modules.First(); node != nullptr; node = node->next) {
      const KModEntry& m = *node->element;
      TargetModule module;
      module.library = libraries_.back();
      m.names.ForEach([&](const KxString* name) { module.names.emplace_back(name->c_str()); });
      module.body = ReadRange(entry.filePath, m.bodyStart, m.bodyEnd);
      modules_.push_back(std::move(module));
    }
  }
  ResetCompileSession();
  // The host and the diagnostics are locals of this constructor, so the global pointers to them
  // must not outlive it.
  SetLibraryDiagnostics(nullptr);
  SetLibraryHost(nullptr);
  fs::current_path(previous);
}

// Compares whole names, case included, and gives the first match in library order, or null when no
// module declares the name.
const TargetModule* TargetLibrary::ModuleOf(const std::string& name) const {
  for (const TargetModule& m : modules_) {
    for (const std::string& n : m.names) {
      if (n == name) return &m;
    }
  }
  return nullptr;
}

u16 RtImage::Address(const std::string& name) const {
  auto it = labels.find(name);
  if (it == labels.end()) {
    // The failure does not stop the caller, which goes on with address 0.
    ADD_FAILURE() << "no label " << name;
    return 0;
  }
  return it->second;
}

namespace {

// The names table keeps every global label so that tests can find them.
class RecordingNames : public MemoryAsmNames {
 public:
  AsmDefineResult DefineLabel(const std::string& name, ADDR24 address, bool global) override {
    // Global names alone are recorded, with the logical part of the address; the base class still
    // decides the result of the definition.
    if (global) labels[name] = Addr24Logical(address);
    return MemoryAsmNames::DefineLabel(name, address, global);
  }
  AsmDefineResult DefineEquate(const std::string& name, u16 value, bool global) override {
    if (global) labels[name] = value;
    return MemoryAsmNames::DefineEquate(name, value, global);
  }
  std::map<std::string, u16> labels;
};

// The name of a function whose body is one assembly block, "nodebug TYPE
// NAME(...)", as the library writes the routines whose names the assembler
// reads as instructions; empty for any other line.
std::string AssemblyFunctionName(const std::string& line) {
  // Splits at white space, so "nodebug int foo(int a)" gives the words nodebug, int and "foo(int",
  // and the result is foo. A type of two words or a space before the parenthesis leaves no
  // parenthesis in the third word, and the result is empty.
  std::istringstream words(line);
  std::string storage, type, rest;
  if (!(words >> storage >> type >> rest) || storage != "nodebug") return "";
  size_t paren = rest.find('(');
  return paren == std::string::npos ? "" : rest.substr(0, paren);
}

// Runs a module body through the compiler's input (conditionals, macros) and
// assembles the lines of its #asm blocks; a function whose body is such a
// block is its name as a label (the compiler adds no entry code to it), and
// the braces around the block are passed over.
void AssembleBody(const std::string& body, const std::string& file, std::vector<std::string>* problems) {
  MemoryProgramText program(body);
  MemoryLibraries libraries;
  StandInDirectiveHandlers handlers;
  gMainFileName = file;
  gCompilingBios = 1;  // the processor macros, as the BIOS compile defines them
  SetProgramText(&program);
  SetLibraryServices(&libraries);
  SetDirectiveHandlers(&handlers);
  bool inAsm = false;
  int number = 0;
  try {
    BeginInputCompile();
    while (ReadCompilerLine()) {
      std::string line = gSrcCursor;
      size_t first = line.find_first_not_of(" \t");
      // When nothing follows the word, find_first_of gives npos and the length is huge; substr
      // then stops at the end of the line.
      std::string word = first == std::string::npos ? "" : line.substr(first, line.find_first_of(" \t", first) - first);
      if (word == "#asm") {
        inAsm = true;
      } else if (word == "#endasm") {
        inAsm = false;
      } else if (inAsm) {
        gAsmSource = AsmSourcePosition{file, static_cast<int>(GetSourceLine())};
        AssembleText(line.c_str(), false);
      } else if (std::string name = AssemblyFunctionName(line); !name.empty()) {
        // The label is defined before the block's first line is assembled, so it takes the address
        // of the block's first instruction.
        AsmNames().DefineLabel(name, CurrentCodeAddress(), true);
      } else if (word == "{" || word == "}") {
      } else if (first != std::string::npos) {
        problems->push_back(file + ": text outside #asm: " + line);
      }
      ++number;
    }
  } catch (const xErr& e) {
    // An exception ends this body alone: the clean-up below still runs and the link goes on with
    // the next module.
    problems->push_back(file + ": " + e.Text());
  }
  // The messages are copied out before the list is cleared, so the next body does not report them
  // again.
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next)
    problems->push_back(file + ":" + std::to_string(e->line) + ": " + e->message);
  ClearDiagnostics();
  SetDirectiveHandlers(nullptr);
  SetLibraryServices(nullptr);
  SetProgramText(nullptr);
}

RtImage Link(CpuKind cpu, const std::vector<std::string>& wanted, const std::vector<std::string>& program) {
  // The constructor behind Get resets the compile session, which would undo the one begun below if
  // it ran later.
  const TargetLibrary& library = TargetLibrary::Get();  // indexed before the session starts
  ScopedResourceModule texts(OpenEnglishModule());
  RtImage image;
  BeginAsmSession(cpu);
  RecordingNames names;
  SetAsmNameTable(&names);
  gLoadFlags = kLoadListing | kLoadFlash;
  gCompileKind = CompileKind::kFullBuild;
  SelectEmitCacheSet();
  // The size and the copy at the end are measured from kRtCodeAt, and the runner loads the image
  // there, so the code has to start at that address.
  ParseOriginDirective(1, gRootCodeCache, "code 0x00 0x1000 0x6000 apply");
  SetAsmReportSink([&image](const AsmDiagnostic& d) {
    image.problems.push_back(d.file + ":" + std::to_string(d.line) + ": " + d.text);
  });
  // What the BIOS and the compiler would define.
  AssembleText("__xexit__:: rst 28h", false);
  AssembleText("prog_param:: equ 0B000h", false);
  AssembleText("dkStackArea:: ret", false);
  int number = 0;
  for (const std::string& line : program) {
    gAsmSource = AsmSourcePosition{"program", ++number};
    AssembleText(line.c_str(), false);
  }

  // A work list: if a wanted routine a calls b, assembling the module of a leaves b unresolved,
  // and b is pushed and its module linked in turn. Repeated names do no harm, as they are dropped
  // once defined.
  std::set<const TargetModule*> linked;
  std::vector<std::string> needed = wanted;
  for (const std::string& n : names.Unresolved()) needed.push_back(n);
  while (!needed.empty()) {
    std::string name = needed.back();
    needed.pop_back();
    ADDR24 value = 0;
    if (names.Lookup(name, &value)) continue;
    const TargetModule* module = library.ModuleOf(name);
    // Skipping a module already linked keeps the loop finite when its body does not define a name
    // it declares. Names dropped here that some code refers to are reported as unresolved after
    // the loop; a wanted name that nothing refers to shows up only as a missing label.
    if (module == nullptr || linked.count(module) != 0) continue;
    linked.insert(module);
    image.modules.push_back(module->names.front());
    AssembleBody(module->body, module->library, &image.problems);
    for (const std::string& n : names.Unresolved()) needed.push_back(n);
  }
  for (const std::string& n : names.Unresolved()) image.problems.push_back("unresolved " + n);
  // Flushed first, so that bytes still held in the cache are in the shadow image when it is read.
  // Code ending at kRtCodeAt + 20h gives an image of 32 bytes.
  gCurrentCodeCache->Flush();
  int count = Addr24Distance(gCurrentCodeCache->current, MakeAddr24(0, kRtCodeAt));
  image.code.resize(static_cast<size_t>(count));
  ReadShadowImage(MakeAddr24(0, kRtCodeAt), count, image.code.data());
  image.labels = names.labels;
  SetAsmReportSink(nullptr);
  SetAsmNameTable(nullptr);
  ResetCompileSession();
  return image;
}

}  // namespace

const RtImage& LinkRoutines(CpuKind cpu, const std::vector<std::string>& names,
                            const std::vector<std::string>& program) {
  // Images are kept for the whole run, problems included. A std::map does not move its elements,
  // so a runner can hold a reference while others are added. The order of names is part of the
  // key: {a, b} and {b, a} are linked separately.
  static std::map<std::tuple<CpuKind, std::vector<std::string>, std::vector<std::string>>, RtImage> images;
  auto key = std::make_tuple(cpu, names, program);
  auto it = images.find(key);
  if (it == images.end()) it = images.emplace(key, Link(cpu, names, program)).first;
  return it->second;
}
