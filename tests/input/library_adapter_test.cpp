// #use and linked bodies read through the library masters and line sources.
#include <filesystem>
#include <fstream>
#include <set>

#include "resources/message_names.h"

#include "driver/compile_entry.h"
#include "compcore/input/input_position.h"
#include "compcore/input/library_input_adapter.h"
#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/symbols/fixups.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/compcore/fake_fixup_host.h"
#include "tests/input/input_fixture.h"
#include "tests/platform/temp_dir.h"
#include "compcore/input/compile_job.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class LibraryAdapterTest : public InputTest {
 protected:
  LibraryAdapterTest() {
    root_ = temp_.path();
    Write("lib.dir", "default.h\nmylib.lib\n");
    Write("default.h", "/*** BeginHeader */\n/*** EndHeader */\n");
    Write("mylib.lib",
          "/*** BeginHeader foo */\nint foo();\n#define FOO_MAX 9\n/*** EndHeader */\nint foo() { return 1; }\n");
    previousDir_ = fs::current_path();
    fs::current_path(root_);
    host_.programDir = root_.string() + "/";
    ResetCompileSession();
    SetLibraryHost(&host_);
    CreateLibraryMasters();
    EXPECT_EQ(ReadLibraryDirectory(host_.programDir), 0);
    libraries_ = std::make_unique<MasterLibraries>();
    SetLibraryServices(libraries_.get());
  }
  ~LibraryAdapterTest() override {
    gUsedLibraryNames.clear();
    EndProgramInput();
    ResetCompileSession();
    libraries_.reset();
    fs::current_path(previousDir_);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name, std::ios::binary) << text; }
  // Writes a new version of a library and reads the directory again. Each
  // version gets a later time, so that no index cache of an earlier one is taken.
  void ReplaceLibrary(const std::string& name, const std::string& text) {
    Write(name, text);
    fs::last_write_time(root_ / name, fs::file_time_type::clock::now() + std::chrono::seconds(2 * ++versions_));
    gLibDirTime = 0;
    ASSERT_EQ(ReadLibraryDirectory(host_.programDir), 0);
  }

  TempDir temp_;
  int versions_ = 0;
  fs::path root_;
  fs::path previousDir_;
  DefaultLibraryHost host_;
  std::unique_ptr<MasterLibraries> libraries_;
};

TEST_F(LibraryAdapterTest, UseReadsTheModuleHeadersOfTheLibrary) {
  std::vector<ReadLine> lines = Read("#use \"MyLib.lib\"\nint x = FOO_MAX;\n#use mylib.lib");
  std::vector<std::string> texts;
  for (const ReadLine& l : lines) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"int foo();", "int x = 9;"}));
  EXPECT_EQ(lines[0].line, 2);
  EXPECT_EQ(lines[1].line, 2);
  EXPECT_TRUE(Diagnostics().empty()) << Diagnostics()[0].message;
  KLibEntry* library = gModuleMaster->FindLibraryByBaseName("mylib");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(library->flags & kLibHeadersInUse, 0);
}

TEST_F(LibraryAdapterTest, ALibraryMissingFromTheDirectoryIsReported) {
  EXPECT_EQ(Texts("#use other.lib\nx"), (std::vector<std::string>{"x"}));
  EXPECT_EQ(Numbers(), (std::vector<int>{2002}));
}

TEST_F(LibraryAdapterTest, UsingTwoLibrariesThatDeclareOneNameIsFatal) {
  Write("other.lib", "/*** BeginHeader foo */\nint foo();\n/*** EndHeader */\nint foo() { return 2; }\n");
  Write("lib.dir", "default.h\nmylib.lib\nother.lib\n");
  gLibDirTime = 0;
  ASSERT_EQ(ReadLibraryDirectory(host_.programDir), 0);
  EXPECT_THROW(Read("#use mylib.lib\n#use other.lib\nx"), xCCErrOvflo);
  EXPECT_EQ(Numbers(), (std::vector<int>{527}));
}

TEST_F(LibraryAdapterTest, ANameLeftUnresolvedLinksTheBodyOfItsModule) {
  FakeFixupHost fixups;
  SetFixupHost(&fixups);
  CreateFixupTables();
  ReferenceSymbol("foo", 0x100, kFixGlobal, 0, 0, nullptr);
  std::vector<std::string> texts = Texts("#use mylib.lib\nint y;");
  bool listEmpty = gUnresolvedNames.IsEmpty();
  FreeFixupTables();
  SetFixupHost(nullptr);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "int foo() { return 1; }");
  EXPECT_TRUE(listEmpty);
  KModEntry* module = gModuleMaster->FindModule(ModName{KxString("foo"), nullptr});
  ASSERT_NE(module, nullptr);
  EXPECT_NE(module->flags & kModLinked, 0);
}

// A module's header or body that leaves a conditional open: an error at its
// directive in the library, and the headers after it are read.
TEST_F(LibraryAdapterTest, AModulePartClosesTheConditionalsItLeavesOpen) {
  const std::string foo = "/*** BeginHeader foo */\nint foo();\n";
  const std::string bar = "/*** BeginHeader bar */\nint bar();\n/*** EndHeader */\nint bar() { return 2; }\n";
  const struct {
    std::string library;
    std::vector<std::string> texts;
    std::string report;
  } cases[] = {
      {foo + "#ifdef NEVER\n/*** EndHeader */\nint foo() { return 1; }\n" + bar,
       {"int foo();", "int bar();", "int y;"},
       "9741 open.lib:3:1"},
      {foo + "/*** EndHeader */\nint foo() { return 1; }\n#if 0\n" + bar,
       {"int foo();", "int bar();", "int y;", "int foo() { return 1; }"},
       "9741 open.lib:5:1"},
  };
  Write("lib.dir", "default.h\nopen.lib\n");
  FakeFixupHost fixups;
  SetFixupHost(&fixups);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    ReplaceLibrary("open.lib", c.library);
    ResetCompileSession(StateLife::kCompile);
    CreateFixupTables();
    ReferenceSymbol("foo", 0x100, kFixGlobal, 0, 0, nullptr);
    EXPECT_EQ(Texts("#use open.lib\nint y;"), c.texts);
    FreeFixupTables();
    std::vector<std::string> reports;
    for (const Diag& d : Diagnostics())
      reports.push_back(std::to_string(d.number) + " " + fs::path(d.file).filename().string() + ":" +
                        std::to_string(d.line) + ":" + std::to_string(d.column));
    EXPECT_EQ(reports, std::vector<std::string>{c.report});
    EndProgramInput();
  }
  SetFixupHost(nullptr);
}

TEST_F(LibraryAdapterTest, TheLibrariesABiosUsesAreRecordedAndTheirChangesNoticed) {
  auto Touch = [&](const char* name) {
    fs::last_write_time(root_ / name, fs::last_write_time(root_ / name) + std::chrono::seconds(5));
  };
  // A program compile records nothing: only the BIOS's libraries ask for a new BIOS.
  Read("#use mylib.lib\nx");
  EXPECT_TRUE(gUsedLibraryNames.empty());
  Touch("mylib.lib");
  EXPECT_EQ(CheckLibrariesChanged(), 0);

  gCompilingBios = 1;
  Read("#use \"MyLib.lib\"\n#use mylib.lib\n#use sub/Other.lib\nx");
  gCompilingBios = 0;
  EXPECT_EQ(gUsedLibraryNames, (std::vector<std::string>{"MYLIB.LIB", "OTHER.LIB"}));
  EXPECT_EQ(Numbers(), (std::vector<int>{2002}));  // other.lib is not in the directory
  EXPECT_EQ(CheckLibrariesChanged(), 1);  // the change above, now in a library in use
  EXPECT_EQ(CheckLibrariesChanged(), 0);  // noticed once: its time is taken
  Touch("mylib.lib");
  EXPECT_EQ(CheckLibrariesChanged(), 1);
}

// Library headers read as the program text is read: a NUL byte is a blank
// reported at its place, a CR alone ends a line and is reported once per
// library file, lines are of any length.
TEST_F(LibraryAdapterTest, LibraryLinesFollowTheProgramTextRules) {
  const std::string wide(70000, ' ');
  const struct {
    std::string library;
    std::vector<std::string> texts;
    std::vector<std::vector<int>> reports;  // number, line, column
  } cases[] = {
      {"/*** BeginHeader foo */\nint foo();\0int bar();\n#define FOO_MAX 9\n/*** EndHeader */\n"s,
       {"int foo(); int bar();", "int x = 9;"},
       {{465, 2, 11}}},
      {"/*** BeginHeader foo */\rint foo();\r#define FOO_MAX 9\r/*** EndHeader */\rint foo() { return 1; }\r",
       {"int foo();", "int x = 9;"},
       {{467, 2, 11}}},
      {"/*** BeginHeader foo */\r\nint foo();\n#define FOO_MAX 9\r/*** EndHeader */\r\n",
       {"int foo();", "int x = 9;"},
       {{467, 3, 18}}},
      {"/*** BeginHeader foo */\nint foo();" + wide + "int bar();\n#define FOO_MAX 9\n/*** EndHeader */\n",
       {"int foo(); int bar();", "int x = 9;"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library.substr(0, 60));
    ReplaceLibrary("mylib.lib", c.library);
    ResetCompileSession(StateLife::kCompile);
    EXPECT_EQ(Texts("#use mylib.lib\nint x = FOO_MAX;"), c.texts);
    std::vector<std::vector<int>> reports;
    for (const Diag& d : Diagnostics()) {
      EXPECT_EQ(d.kind, kDiagSeriousWarning);
      EXPECT_EQ(fs::path(d.file).filename(), "mylib.lib");
      reports.push_back({d.number, d.line, d.column});
    }
    EXPECT_EQ(reports, c.reports);
  }
}

// Headers and the linked body of one library file: its first CR alone is
// reported once in a compile, and again in the next compile.
TEST_F(LibraryAdapterTest, ACrAloneIsReportedOncePerLibraryFileInACompile) {
  ReplaceLibrary("mylib.lib", "/*** BeginHeader foo */\rint foo();\r/*** EndHeader */\rint foo() {\r  return 1;\r}\r");
  FakeFixupHost fixups;
  SetFixupHost(&fixups);
  for (int compile = 0; compile < 2; ++compile) {
    // As a compile starts: the libraries' names are registered anew.
    ASSERT_EQ(ReadLibraryDirectory(host_.programDir), 0);
    ResetCompileSession(StateLife::kCompile);
    CreateFixupTables();
    ReferenceSymbol("foo", 0x100, kFixGlobal, 0, 0, nullptr);
    std::vector<std::string> texts = Texts("#use mylib.lib\nint y;");
    FreeFixupTables();
    EXPECT_EQ(texts, (std::vector<std::string>{"int foo();", "int y;", "int foo() {", "return 1;", "}"}));
    // The lines are read, not compiled: foo stays undefined once its body
    // is read, which 521 names.
    EXPECT_EQ(Numbers(), (std::vector<int>{467, kMsgLinkedButUndefined})) << "compile " << compile;
  }
  SetFixupHost(nullptr);
}

// The restart of a statement reads a linked body again from the kept place,
// also after its end closed the library file, whatever its line ends.
TEST_F(LibraryAdapterTest, ALinkedBodyIsReadAgainFromAKeptPlace) {
  FakeFixupHost fixups;
  SetFixupHost(&fixups);
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end[0] == '\n' ? "LF" : end[1] == '\n' ? "CR LF" : "CR");
    const std::string e = end;
    ReplaceLibrary("mylib.lib", "/*** BeginHeader foo */" + e + "int foo();" + e + "/*** EndHeader */" + e +
                                    "int foo() {" + e + "  return\0 1;"s + e + "}" + e);
    ResetCompileSession(StateLife::kCompile);
    CreateFixupTables();
    ReferenceSymbol("foo", 0x100, kFixGlobal, 0, 0, nullptr);
    StartProgramOnly("#use mylib.lib\nint y;");
    auto here = [] { return std::to_string(GetSourceLine()) + " " + gSrcCursor; };
    // The program's end, then the bodies the compiler goes on with.
    while (ReadCompilerLine()) {
    }
    ASSERT_TRUE(ContinueWithLinkedBodies());
    while (ReadCompilerLine() && std::string(gSrcCursor) != "int foo() {") {
    }
    ASSERT_EQ(gInputState.state, kInputBodiesAfter);
    InputPosition position;
    SourceCursorMark cursor;
    SaveInputPosition(&position);
    SaveSourceCursor(&cursor);
    std::vector<std::string> first;
    while (ReadCompilerLine()) first.push_back(here());
    RestoreInputPosition(position);
    RestoreSourceCursor(cursor);
    EXPECT_EQ(here(), "4 int foo() {");
    std::vector<std::string> again;
    while (ReadCompilerLine()) again.push_back(here());
    FreeFixupTables();
    EndProgramInput();
    EXPECT_EQ(first, (std::vector<std::string>{"5 return 1;", "6 }"}));
    EXPECT_EQ(again, first);
    // The body's NUL and the file's first CR alone, where they stand; foo,
    // read but not compiled, is named undefined once at the body's end.
    std::set<std::vector<int>> reports;
    for (const Diag& d : Diagnostics()) reports.insert({d.number, d.line, d.column});
    std::set<std::vector<int>> expected = {{465, 5, 9}, {kMsgLinkedButUndefined, 6, 1}};
    if (e == "\r") expected.insert({467, 2, 11});
    EXPECT_EQ(reports, expected);
  }
  SetFixupHost(nullptr);
}

}  // namespace
