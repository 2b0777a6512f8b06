// #precompile: the list, the mode it starts, and library bodies compiled at
// the directive (also for #flushlib), the program going on after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "codegen/compile_modes.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/library_input_adapter.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/symbols/fixups.h"
#include "frontend/front_end_state.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/kx_string.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class PrecompileTest : public FrontEndTest {
 protected:
  ~PrecompileTest() override { SetUi(nullptr); }

  // Starts a compile of text, as a BIOS (its board taken from the project,
  // not asked) or as a program; the session's start resets the seams.
  void Start(const std::string& text, bool bios) {
    Begin(text);
    SetUi(&ui);
    if (!bios) return;
    gCompilingBios = 1;
    gTargetlessCompile = 1;
    SelectBiosCompile();
  }
  void CompileAs(const std::string& text, bool bios) {
    Start(text, bios);
    session->Run();
  }
  void CompileBios(const std::string& text) { CompileAs(text, true); }

  RecordingUi ui;
  ScopedResourceModule texts{std::map<int, std::string>{{kMsgPrecompiling, "Precompiling %s"}}};
};

TEST_F(PrecompileTest, EachDeclaredNameIsMarkedAndTheOthersReported) {
  CompileAs("int f();\nroot int r();\n#precompile f ,\tnosuch, r\n", false);
  // In a program: the warning, then 2130 with the undeclared name only.
  EXPECT_EQ(Diagnostics(), (std::vector<std::string>{"3:12:3039", "3:23:2130"}));
  EXPECT_EQ(Global("f")->placement, kPlaceXmem);
  EXPECT_TRUE(Global("f")->precompiled);
  EXPECT_EQ(Global("r")->placement, kPlaceRoot);  // a root function stays in root
  EXPECT_TRUE(Global("r")->precompiled);
  EXPECT_EQ(Global("nosuch"), nullptr);
  EXPECT_EQ(ui.progressLines, (std::vector<std::string>{"Precompiling f", "Precompiling r"}));
  // Both are referenced: unresolved until their modules are compiled.
  EXPECT_FALSE(ReferenceSymbolDefined("f", 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr).has_value());
  EXPECT_NE(gGlobalFixups->Find(KxString("f")), nullptr);
  EXPECT_EQ(gPrecompileMode, 0);  // the mode ends with the unit
}

TEST_F(PrecompileTest, AListWithoutANameIsError2131) {
  struct Case {
    const char* text;
    std::vector<std::string> diagnostics;
  };
  const Case cases[] = {
      {"#precompile\nint x;\n", {"1:11:2131"}},  // the next line is no list
      {"int x;\n#precompile x,\n", {"2:14:2131"}},
      {"int x;\n#precompile 12\n", {"2:13:2131"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CompileBios(c.text);
    EXPECT_EQ(Diagnostics(), c.diagnostics);
    EXPECT_NE(Global("x"), nullptr);
  }
}

TEST_F(PrecompileTest, FunctionsDefinedInTheModeArePrecompiledInXmemWithoutDebugCode) {
  CompileBios(
      "int listed();\n"
      "#precompile listed\n"
      "int listed() { return 1; }\n"         // debug and listed: 3038
      "nodebug int quiet() { return 2; }\n"  // not listed before: marked now
      "root int inroot() { return 3; }\n");
  EXPECT_EQ(Diagnostics(), (std::vector<std::string>{"3:13:3038"}));
  for (const char* name : {"listed", "quiet"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Global(name)->placement, kPlaceXmem);
    EXPECT_TRUE(Global(name)->precompiled);
  }
  EXPECT_EQ(Global("inroot")->placement, kPlaceRoot);
  EXPECT_TRUE(Global("inroot")->precompiled);
  // No debug code: the body is "ld hl,1" and the return, no rst 28h before it.
  ADDR24 inroot = Global("inroot")->address;
  EXPECT_EQ(Hex(Bytes(inroot, 4)), "21 03 00 C9");
}

TEST_F(PrecompileTest, BeforeTheDirectiveFunctionsKeepTheirPlacesAndDebugCode) {
  CompileBios("int early() { return 1; }\nint later();\n#precompile later\n");
  EXPECT_TRUE(Diagnostics().empty());
  EXPECT_FALSE(Global("early")->precompiled);
  EXPECT_EQ(Addr24Bank(Global("early")->address), 0);
  std::vector<u8> code = Bytes(Global("early")->address, 12);
  EXPECT_NE(std::find(code.begin(), code.end(), 0xEF), code.end());  // rst 28h: a step point
}

// The bodies due are compiled at the directive; the program goes on with the
// line after it, also when nothing is due.
TEST_F(PrecompileTest, TheProgramGoesOnAfterTheDirectiveWithOrWithoutBodies) {
  for (const char* directive : {"#flushlib", "#precompile none"}) {
    for (bool bodies : {false, true}) {
      SCOPED_TRACE(std::string(directive) + (bodies ? " with bodies" : ""));
      Start(std::string("int none();\nint a;\n") + directive + " \nint b;\n", true);
      MemoryLibraries libraries;
      libraries.AddLibrary(gDefaultUseFile, "");
      libraries.SetLinkedBodies(bodies ? "int lib;\n" : "");
      SetLibraryServices(&libraries);
      session->Run();
      EXPECT_TRUE(Diagnostics().empty()) << Diagnostics()[0];
      ASSERT_NE(Global("b"), nullptr);
      // Static variables grow downward: a, then the library's, then b.
      if (bodies) {
        ASSERT_NE(Global("lib"), nullptr);
        EXPECT_LT(Global("lib")->address, Global("a")->address);
        EXPECT_LT(Global("b")->address, Global("lib")->address);
      } else {
        EXPECT_LT(Global("b")->address, Global("a")->address);
      }
      EXPECT_EQ(gInputState.state, kInputBodiesAfter);
      SetLibraryServices(nullptr);
    }
  }
}

// Automatic linking over a library directory: the listed function's module is
// compiled at the directive, before what follows it, and once.
class PrecompileLinkingTest : public PrecompileTest {
 protected:
  ~PrecompileLinkingTest() override {
    EndProgramInput();
    SetLibraryServices(nullptr);
    session.reset();
    ResetCompileSession();
    if (!previous.empty()) fs::current_path(previous);
  }
  // The library directory is read after the session's start, which resets it.
  void CompileWithLibrary(const std::string& text) {
    Start(text, true);
    WriteBytes(dir / "lib.dir", "twice.lib\n");
    WriteBytes(dir / "twice.lib",
               "/*** BeginHeader twice */\nint twice(int x);\n/*** EndHeader */\n"
               "nodebug int twice(int x) { return x + x; }\n"
               "/*** BeginHeader thrice */\nint thrice(int x);\n/*** EndHeader */\n"
               "nodebug int thrice(int x) { return x * 3; }\n");
    previous = fs::current_path();
    fs::current_path(dir.path());
    host.programDir = dir.path() + "/";
    host.libDirFile = "lib.dir";
    SetLibraryHost(&host);
    CreateLibraryMasters();
    ASSERT_EQ(ReadLibraryDirectory(host.programDir), 0);
    SetLibraryServices(&libraries);
    session->Run();
  }

  TempDir dir;
  fs::path previous;
  DefaultLibraryHost host;
  MasterLibraries libraries;
};

TEST_F(PrecompileLinkingTest, TheListedModuleIsCompiledAtTheDirectiveAndOnce) {
  CompileWithLibrary(
      "#use \"twice.lib\"\n"
      "root int before() { return thrice(1); }\n"
      "#precompile twice\n"
      "root int after() { return twice(2); }\n");
  EXPECT_TRUE(Diagnostics().empty()) << Diagnostics()[0];
  ASSERT_NE(Global("twice"), nullptr);
  ASSERT_NE(Global("thrice"), nullptr);
  EXPECT_TRUE(Global("twice")->precompiled);
  // thrice, wanted before the directive, comes along there too; both before after.
  ADDR24 after = Global("after")->address;
  for (const char* name : {"twice", "thrice"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(Global("before")->address, Global(name)->address);
    EXPECT_LT(Global(name)->address, after);
    EXPECT_TRUE(ReferenceSymbolDefined(name, 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr).has_value());
  }
  // The module's link shows one line of its own; the list one.
  EXPECT_EQ(std::count(ui.progressLines.begin(), ui.progressLines.end(), "Precompiling twice"), 1);
}

}  // namespace
