// #use and linked bodies read through the library masters and line sources.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "compcore/driver/compile_entry.h"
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

namespace {

namespace fs = std::filesystem;

class LibraryAdapterTest : public InputTest {
 protected:
  LibraryAdapterTest() {
    root_ = fs::temp_directory_path() / ("vek_input_libs_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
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
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name, std::ios::binary) << text; }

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

// The restart of a statement reads a linked body again from the kept place,
// also after its end closed the library file.
TEST_F(LibraryAdapterTest, ALinkedBodyIsReadAgainFromAKeptPlace) {
  Write("mylib.lib", "/*** BeginHeader foo */\nint foo();\n/*** EndHeader */\nint foo() {\n  return 1;\n}\n");
  gLibDirTime = 0;
  ASSERT_EQ(ReadLibraryDirectory(host_.programDir), 0);
  FakeFixupHost fixups;
  SetFixupHost(&fixups);
  CreateFixupTables();
  ReferenceSymbol("foo", 0x100, kFixGlobal, 0, 0, nullptr);
  StartProgramOnly("#use mylib.lib\nint y;");
  auto here = [] { return std::to_string(GetSourceLine()) + " " + gSrcCursor; };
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
  SetFixupHost(nullptr);
  EXPECT_EQ(first, (std::vector<std::string>{"5 return 1;", "6 }"}));
  EXPECT_EQ(again, first);
}

}  // namespace
