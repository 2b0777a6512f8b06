// The records of compiled debug functions: a library's debug function is
// recorded with its library file and the place of its declaration there,
// whether its body is linked after the program or forced in by #flushlib; a
// library function without debug code is not; the program's functions name
// no library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compcore/input/input_stack.h"
#include "compcore/input/library_input_adapter.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/symbols/function_records.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLibrary =
    "/*** BeginHeader twice */\n"  // 1
    "int twice(int x);\n"          // 2
    "/*** EndHeader */\n"          // 3
    "\n"                           // 4
    "  int twice(int x)\n"         // 5
    "{\n"                          // 6
    "   return x + x;\n"           // 7
    "}\n"                          // 8
    "/*** BeginHeader quiet */\n"  // 9
    "int quiet(int x);\n"          // 10
    "/*** EndHeader */\n"          // 11
    "nodebug int quiet(int x) { return x * 3; }\n";

class LibraryRecordsTest : public FrontEndTest {
 protected:
  ~LibraryRecordsTest() override {
    EndCompile();
    SetUi(nullptr);
    if (!previous_.empty()) fs::current_path(previous_);
  }

  void EndCompile() {
    EndProgramInput();
    SetLibraryServices(nullptr);
    session.reset();
    ResetCompileSession();
  }

  // Compiles the program with twice.lib in the library directory
  // (after the last compile has ended).
  void CompileWithLibrary(const std::string& text) {
    EndCompile();
    Begin(text);
    SetUi(&ui_);
    // The prologue's library, empty, and the library of the test.
    WriteBytes(dir_ / "lib.dir", "default.h\ntwice.lib\n");
    WriteBytes(dir_ / "default.h", "/*** BeginHeader */\n/*** EndHeader */\n");
    WriteBytes(dir_ / "twice.lib", kLibrary);
    if (previous_.empty()) previous_ = fs::current_path();
    fs::current_path(dir_.path());
    host_.programDir = dir_.path() + "/";
    host_.libDirFile = "lib.dir";
    SetLibraryHost(&host_);
    CreateLibraryMasters();
    ASSERT_EQ(ReadLibraryDirectory(host_.programDir), 0);
    SetLibraryServices(&libraries_);
    session->Run();
  }

  // The record of the function that holds the named function's entry.
  const FunctionRecord* RecordOf(const char* name) const {
    const SymbolEntry* symbol = Global(name);
    return symbol == nullptr ? nullptr : FindFunctionRecordAt(symbol->address);
  }

 private:
  TempDir dir_;
  fs::path previous_;
  DefaultLibraryHost host_;
  MasterLibraries libraries_;
  RecordingUi ui_;
};

TEST_F(LibraryRecordsTest, ALibrarysDebugFunctionIsRecordedWithItsFile) {
  const struct Case {
    const char* what;
    const char* program;
  } cases[] = {
      {"linked after the program", "#use \"twice.lib\"\nint g;\nmain()\n{\n   g = twice(1) + quiet(2);\n}\n"},
      {"forced in by #flushlib",
       "#use \"twice.lib\"\nint g;\nint f() { return twice(1) + quiet(2); }\n#flushlib\nmain()\n{\n   g = f();\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileWithLibrary(c.program);
    ASSERT_TRUE(Diagnostics().empty()) << Diagnostics()[0];
    const FunctionRecord* twice = RecordOf("twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_STREQ(twice->name, "twice");
    EXPECT_EQ(fs::path(twice->libraryFile).filename(), "twice.lib");
    EXPECT_EQ(twice->line, 5);
    EXPECT_EQ(twice->column, 3);
    EXPECT_EQ(RecordOf("quiet"), nullptr) << "a function without debug code has no record";
    const FunctionRecord* main = RecordOf("main");
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->libraryFile, "");
  }
}

}  // namespace
