// Directive lines: the table, pragma words and the dispatch to later stages.
#include <cstring>

#include "compcore/input/directives.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "support/xerr.h"
#include "tests/input/input_fixture.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"

namespace {

class DirectivesTest : public InputTest {
 protected:
  // Drops the "use" and "debug" calls so that the cases need not list them. The #debug in the
  // "#nodebug\n#debug" case therefore leaves only "nodebug" in the expected calls.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const std::string& c : handlers_.calls)
      if (c != "use" && c != "debug") calls.push_back(c);
    return calls;
  }
};

TEST_F(DirectivesTest, CarriesOutDirectivesAndHandsOverTheRest) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::vector<int> numbers;
    std::vector<std::string> calls;
  } cases[] = {
      {"#define A 1\n#define B 2\n#undef A B\nA B", {"B", "A 2"}, {}, {}},
      {"#include \"x.h\"\nnext", {"next"}, {2128}, {"include"}},
      {"#pragma foo bar\nx", {"x"}, {0}, {}},
      {"#pragma DATAWAITSUSED on\n#pragma DATAWAITSUSED maybe\nx", {"x"}, {3008, 0}, {}},
      {"#pragma Zilog180 CompileBIOS\n", {}, {}, {"cpu 0", "CompileBIOS"}},
      {"#pragma Zilog180 junk CompileBIOS\n", {}, {0}, {"cpu 0"}},
      {"#pragma CompileProgram", {}, {}, {}},
      {"#define O 0x100\n#corg O\n#dorg 2", {}, {2110, 2109}, {"origin 0 0x100", "origin 1 2"}},
      {"#rcodorg rootcode 0 0x6000 apply", {}, {}, {"origin 2 rootcode 0 0x6000 apply"}},
      {"#asm\nnop\n#endasm", {"#asm", "nop", "#endasm"}, {}, {}},
      {"#error stop %s here\nx", {"x"}, {0}, {"message 0"}},
      {"#warnt note\n#warns care", {}, {0, 0}, {"message 2", "message 1"}},
      {"#define M big\n#memmap M\n#class M\n#funcchain a b\n#makechain c",
       {},
       {},
       {"memmap big", "class big", "funcchain", "makechain"}},
      {"#nodebug\n#debug", {}, {}, {"nodebug"}},
      {"#define", {}, {490}, {}},
      {"#usex y", {"#usex y"}, {}, {}},
  };
  for (const Case& c : cases) {
    // The macros and the recorded calls are cleared for each case, so that names such as A, O and
    // M, or an earlier call, cannot affect the next one.
    ResetMacroTable();
    handlers_.calls.clear();
    EXPECT_EQ(Texts(c.text), c.lines) << c.text;
    EXPECT_EQ(Numbers(), c.numbers) << c.text;
    EXPECT_EQ(Calls(), c.calls) << c.text;
  }
}

TEST_F(DirectivesTest, PragmaWarningTextIsCutAndNeverFormatted) {
  Texts("#pragma %n%s " + std::string(300, 'w'));
  ASSERT_EQ(Diagnostics().size(), 1u);
  std::string message = Diagnostics()[0].message;
  EXPECT_EQ(message.rfind("prog.c|unrecognized token '%n%s ", 0), 0u) << message;
  EXPECT_LE(message.size(), 179u);
}

// With the Z180 as target, the line reaches the compiler unchanged and no handler is called.
TEST_F(DirectivesTest, QuendleOriginsAreOrdinaryLinesForTheZ180) {
  gTargetCpuKind = CpuKind::Z180;
  EXPECT_EQ(Texts("#rcodorg rootcode 0 0x6000 apply"), (std::vector<std::string>{"#rcodorg rootcode 0 0x6000 apply"}));
  EXPECT_TRUE(Calls().empty());
}

// With the fixture's default CPU these two directives give 2110 and 2109, as in the table above.
// On the Z180 they give no report, and both operands reach the handler.
TEST_F(DirectivesTest, CorgAndDorgAreNotObsoleteOnTheZ180) {
  gTargetCpuKind = CpuKind::Z180;
  EXPECT_TRUE(Texts("#corg 0 0x100\n#dorg 0 0xCBFF").empty());
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"origin 0 0 0x100", "origin 1 0 0xCBFF"}));
}

// Each pair sets and clears one bit: 0x08 of the second flag byte for useix, 0x10 of the first for
// step. gNoUseIxDefault runs the opposite way and is 1 only after #nouseix.
TEST_F(DirectivesTest, FlagDirectivesSetTheDefaultFunctionFlags) {
  Texts("#useix\n#step");
  EXPECT_EQ(gDefaultFuncFlags[1] & 0x08, 0x08);
  EXPECT_EQ(gDefaultFuncFlags[0] & 0x10, 0x10);
  EXPECT_EQ(gNoUseIxDefault, 0);
  Texts("#nouseix\n#nostep");
  EXPECT_EQ(gDefaultFuncFlags[1] & 0x08, 0);
  EXPECT_EQ(gDefaultFuncFlags[0] & 0x10, 0);
  EXPECT_EQ(gNoUseIxDefault, 1);
  EXPECT_FALSE(gDataWaitsUsed);
  Texts("#pragma DATAWAITSUSED on");
  EXPECT_TRUE(gDataWaitsUsed);
}

// A name is no constant. Severities 1 and 2 report 427 and give the value 0, while severity 0
// throws. The sum 0x12346 shows that values wider than 16 bits are kept.
TEST_F(DirectivesTest, ConstantOperandsRefuseNames) {
  SetDiagnosticFile("prog.c", 1);
  struct Case {
    const char* text;
    int severity;
    i32 value;
    std::vector<int> numbers;
  } cases[] = {{" 0x12345 + 1", 1, 0x12346, {}}, {" name", 1, 0, {427}}, {"name", 2, 0, {427}}};
  for (const Case& c : cases) {
    ClearDiagnostics();
    SetDiagnosticFile("prog.c", 1);
    char line[32];
    std::strcpy(line, c.text);
    SetCurrentLine(line);
    EXPECT_EQ(EvalConstantOperand(c.severity), c.value) << c.text;
    EXPECT_EQ(Numbers(), c.numbers) << c.text;
  }
  char line[] = "name";
  SetCurrentLine(line);
  EXPECT_THROW(EvalConstantOperand(0), xCCErrOvflo);
}

// #functnum stores one less than its operand, so 8 gives 7. The operand of #linenum is expanded
// and may be an expression.
TEST_F(DirectivesTest, LinenumAndFunctnumTakeConstants) {
  StartProgramOnly("#define N 99\n#linenum N+1\n#functnum 8\nx");
  ASSERT_TRUE(ReadCompilerLine());
  EXPECT_EQ(gFunctionCount, 7);
  // The next program line resets the line number from the line counter.
  EXPECT_EQ(gCurrentLineNo, 4);
  // No program line follows here, so the number set by #linenum stays visible, one past its
  // operand. ReadCompilerLine is called only for its effect on gCurrentLineNo.
  StartProgramOnly("#linenum 100");
  ReadCompilerLine();
  EXPECT_EQ(gCurrentLineNo, 101);
}

}  // namespace
