// Function bodies and statements with a stand-in expression compiler: the
// code is checked byte by byte where its form matters and run on the
// emulator for both processors where its effect does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/front_end_entries.h"
#include "frontend/statements.h"
#include "image/emit_cache.h"
#include "sim/cpu.h"
#include "tests/frontend/fake_expressions.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

constexpr u16 kCallerAt = 0x8000;
constexpr u16 kStackTop = 0xD000;

class StatementsTest : public FrontEndTest {
 protected:
  // Compiles with the stand-in expression compiler.
  bool CompileWithFake(const std::string& text, CpuKind cpu = CpuKind::Quendle) {
    Begin(text, cpu);
    FakeExpressions fake;
    return session->Run();
  }

  // Calls f on the emulator after setting the globals; HL afterwards.
  u16 Call(CpuKind cpu, const char* function, const std::vector<std::pair<const char*, u16>>& globals) {
    SimCpu sim(cpu);
    SymbolEntry* f = Global(function);
    if (f == nullptr) {
      ADD_FAILURE() << function << " is not declared";
      return 0;
    }
    u16 end = Addr24Logical(gRootCodeCache->current);
    std::vector<u8> code = Bytes(0, end);
    for (u16 i = 0; i < end; ++i) sim.WriteLogical(i, code[i]);
    for (const auto& [name, value] : globals) {
      SymbolEntry* g = Global(name);
      sim.WriteLogical(Addr24Logical(g->address), static_cast<u8>(value));
      sim.WriteLogical(static_cast<u16>(Addr24Logical(g->address) + 1), static_cast<u8>(value >> 8));
    }
    u16 entry = Addr24Logical(f->address);
    const u8 caller[] = {0xCD, static_cast<u8>(entry), static_cast<u8>(entry >> 8), 0xEF};
    for (u16 i = 0; i < sizeof caller; ++i) sim.WriteLogical(static_cast<u16>(kCallerAt + i), caller[i]);
    sim.regs().pc = kCallerAt;
    sim.regs().sp = kStackTop;
    EXPECT_EQ(sim.Run(200000), SimStop::Rst28) << function;
    EXPECT_EQ(sim.regs().pc, kCallerAt + 3) << function;
    EXPECT_EQ(sim.regs().sp, kStackTop) << function;
    last_ = std::make_unique<SimCpu>(sim);
    return sim.regs().hl();
  }

  u16 Peek(const char* name) const {
    u16 a = Addr24Logical(Global(name)->address);
    return static_cast<u16>(last_->ReadLogical(a) | last_->ReadLogical(static_cast<u16>(a + 1)) << 8);
  }

  std::unique_ptr<SimCpu> last_;
};

struct RunCase {
  const char* body;
  std::vector<std::pair<const char*, u16>> globals;
  u16 expectedR;
};

const char* kGlobals = "int x; int n; int r;\n";

TEST_F(StatementsTest, ControlStatementsRunOnBothProcessors) {
  const std::vector<RunCase> cases = {
      {"if (x) r = 1; else r = 2;", {{"x", 0}}, 2},
      {"if (x) r = 1; else r = 2;", {{"x", 7}}, 1},
      {"r = 5; if (x) r = 1;", {{"x", 0}}, 5},
      {"r = 0; while (n) { r = r + 3; n = n - 1; }", {{"n", 4}}, 12},
      {"r = 0; while (n) { r = r + 3; n = n - 1; }", {{"n", 0}}, 0},
      {"r = 0; do { r = r + 1; n = n - 1; } while (n);", {{"n", 3}}, 3},
      {"for (r = 0; n; n = n - 1) r = r + 2;", {{"n", 5}}, 10},
      {"r = 0; for (;;) { n = n - 1; if (n) continue; break; }", {{"n", 6}}, 0},
      {"r = 0; for (; n; ) { r = r + 1; n = n - 1; }", {{"n", 2}}, 2},
      {"r = 0; again: r = r + 1; n = n - 1; if (n) goto again;", {{"n", 4}}, 4},
      {"r = 0; while (n) { n = n - 1; if (x) break; r = r + 1; }", {{"n", 5}, {"x", 0}}, 5},
      {"r = 0; while (n) { n = n - 1; if (x) break; r = r + 1; }", {{"n", 5}, {"x", 1}}, 0},
      {"r = 9; if (x) return; r = 1;", {{"x", 1}}, 9},
      {"r = 0; while (n) { n = n - 1; if (x) { r = r + 10; continue; } r = r + 1; }", {{"n", 3}, {"x", 1}}, 30},
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const RunCase& c : cases) {
      std::string text = std::string(kGlobals) + "nodebug void f() { " + c.body + " }\n";
      ASSERT_TRUE(CompileWithFake(text, cpu)) << text;
      EXPECT_TRUE(Diagnostics().empty()) << text << " " << ::testing::PrintToString(Diagnostics());
      Call(cpu, "f", c.globals);
      EXPECT_EQ(Peek("r"), c.expectedR) << c.body << (cpu == CpuKind::Z180 ? " (Z180)" : " (Quendle)");
    }
  }
}

TEST_F(StatementsTest, ReturnValuesParametersAndLocals) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    ASSERT_TRUE(CompileWithFake(std::string(kGlobals) +
                                    "nodebug int g() { if (x) return 3; return x + 40; }\n"
                                    "nodebug int h(int a, long b) { int l1; char l2; return 7; }\n",
                                cpu));
    EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ(Call(cpu, "g", {{"x", 1}}), 3);
    EXPECT_EQ(Call(cpu, "g", {{"x", 0}}), 40);
    EXPECT_EQ(Call(cpu, "h", {}), 7);
  }
}

// A function whose last statement is a return gets no second epilog; a
// later return jumps to the first epilog.
TEST_F(StatementsTest, OneEpilogPerFunction) {
  ASSERT_TRUE(CompileWithFake("int x;\nnodebug int f() { if (x) return 1; return 2; }\n"));
  // ld hl,(x); ld a,h; or l; jp z,L; ld hl,1; [epilog] ret; L: ld hl,2; jp epilog.
  EXPECT_EQ(Hex(BytesOf("f", 18)), "2A FD DF 7C B5 CA 0C 00 21 01 00 C9 21 02 00 C3 0B 00");
}

// The switch dispatches through "_switch" with one 5-byte row per case of
// its own, nested switches keep their cases apart, and default is jumped to
// after the table.
TEST_F(StatementsTest, SwitchCaseTable) {
  ASSERT_TRUE(CompileWithFake(
      "int x; int r;\n"
      "nodebug void f() {\n"
      "  switch (x) {\n"
      "    case 1: r = 10; break;\n"
      "    case -2: switch (r) { case 7: r = 0; } break;\n"
      "    default: r = 30;\n"
      "  }\n"
      "}\n"));
  EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
  u16 end = Addr24Logical(gRootCodeCache->current);
  std::string code = Hex(Bytes(0, end));
  // The outer table: 2 rows, values 1 and -2.
  EXPECT_NE(code.find("01 02 00"), std::string::npos) << code;  // ld bc, 2
  EXPECT_NE(code.find("01 01 00"), std::string::npos) << code;  // ld bc, 1 (inner)
  EXPECT_NE(code.find("FE FF "), std::string::npos) << code;  // the row of -2
}

TEST_F(StatementsTest, StatementErrorsAtTheirPlaceAndTheCompileGoesOn) {
  ASSERT_TRUE(CompileWithFake(
      "int x; int r;\n"
      "nodebug void f() {\n"
      "  switch (x) { case 1: ; case 1: ; default: ; default: ; }\n"
      "  switch (x) { case 70000: ; }\n"
      "  switch (x) { continue; }\n"
      "  r = 1\n"
      "  while (x) break;\n"
      "}\n"
      "nodebug void g() { r = 2; }\n"));
  std::vector<std::string> d = Diagnostics();
  // Each at the cursor: after the case value, after the second default's
  // colon, at the statement after the missing semicolon.
  std::vector<std::string> expected = {"3:32:2101", "3:55:2129", "4:26:483", "5:24:9721", "7:3:2051"};
  EXPECT_EQ(d, expected);
  EXPECT_NE(Global("g"), nullptr);
}

TEST_F(StatementsTest, FullCaseAndJumpTablesAtTheirPlaceAndTheCompileGoesOn) {
  // One label more than the case table holds, one break more than a loop
  // keeps: each refused where it stands (the label after its word), the
  // statements after it compile.
  std::string text = "int x; int r;\nnodebug void f() {\n  switch (x) {\n";
  for (size_t i = 0; i <= kMaxCaseEntries; ++i) text += "  case " + std::to_string(i) + ": ;\n";
  text += "  }\n  while (x) {\n";
  for (size_t i = 0; i <= kMaxJumpSites; ++i) text += "    break;\n";
  text += "  }\n  r = 1;\n}\nnodebug void g() { r = 2; }\n";
  ASSERT_TRUE(CompileWithFake(text));
  size_t lastCase = 3 + kMaxCaseEntries + 1;
  size_t lastBreak = lastCase + 2 + kMaxJumpSites + 1;
  std::vector<std::string> expected = {std::to_string(lastCase) + ":7:608", std::to_string(lastBreak) + ":10:609"};
  EXPECT_EQ(Diagnostics(), expected);
  EXPECT_NE(Global("g"), nullptr);
}

}  // namespace
