// Costatements: resume records, the code around a body, waitfor with the
// stand-in expression compiler, and the start-up table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codegen/function_chains.h"
#include "frontend/costatements.h"
#include "frontend/front_end_state.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "tests/frontend/fake_expressions.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

const char* kFuncBlk = "typedef struct { char flags; unsigned resume; char xpc; char check; char rest[8]; } FuncBlk;\n";

class CostatementsTest : public FrontEndTest {
 protected:
  bool CompileWithFake(const std::string& text) {
    Begin(text, CpuKind::Quendle);
    FakeExpressions fake;
    return session->Run();
  }
};

TEST_F(CostatementsTest, ResumeRecords) {
  u8 record[5] = {};
  ResumeRecord(MakeAddr24(0x05, 0x1234), true, record);
  EXPECT_EQ(Hex(std::vector<u8>(record, record + 5)), "34 12 05 23 01");
  ResumeRecord(MakeAddr24(0x00, 0x0018), false, record);
  EXPECT_EQ(Hex(std::vector<u8>(record, record + 4)), "18 00 00 18");
}

// waitfor stores a record with status that resumes at its condition, tests
// the condition, and leaves through "xor a" and a jump to the leave point.
TEST_F(CostatementsTest, WaitforResumesAtItsCondition) {
  ASSERT_TRUE(CompileWithFake(std::string(kFuncBlk) + "int x;\nnodebug void f() { costate { waitfor(x); } }\n"));
  EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
  // ld hl,<block>; call funcblk_entry; jp z,leave
  std::vector<u8> code = BytesOf("f", 26);
  ASSERT_EQ(code[0], 0x21);
  u16 block = static_cast<u16>(code[1] | code[2] << 8);
  // The store begins at 9 and is 17 bytes long: the condition at 26.
  char expected[64];
  std::snprintf(expected, sizeof expected, "21 1A 00 22 %02X %02X 21 00 1A 22 %02X %02X 3E 01 32 %02X %02X",
                (block + 1) & 0xFF, (block + 1) >> 8, (block + 3) & 0xFF, (block + 3) >> 8, (block + 5) & 0xFF,
                (block + 5) >> 8);
  EXPECT_EQ(Hex(std::vector<u8>(code.begin() + 9, code.end())), expected);
}

TEST_F(CostatementsTest, ModesAndTheStartUpTable) {
  ASSERT_TRUE(CompileWithFake(std::string(kFuncBlk) +
                              "nodebug void f() {\n"
                              "  costate { }\n"
                              "  costate second { }\n"
                              "  costate third init_on { }\n"
                              "}\n"));
  EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
  // The unit's end emitted the start-up table into the global
  // initialisation chain, last to first: init_on and unnamed start on (2),
  // a named costatement without option off (3).
  EXPECT_TRUE(gSideTables.costates.empty());
  auto row = [this](const char* name, u8 mode) {
    char text[16];
    ADDR24 a = name != nullptr ? Global(name)->address : 0;
    std::snprintf(text, sizeof text, "%02X %02X %02X ", Addr24Logical(a) & 0xFF, Addr24Logical(a) >> 8, mode);
    return std::string(text);
  };
  std::string rows = row("third", 2) + row("second", 3);
  std::string code = Hex(Bytes(0, Addr24Logical(gRootCodeCache->current)));
  size_t at = code.find(rows);
  ASSERT_NE(at, std::string::npos) << code;
  // The unnamed block's row, then the terminator.
  EXPECT_EQ(code.substr(at + rows.size() + 6, 11), "02 00 00 00") << code;
}

// A cofunction of three instances, 4 bytes of parameters and 6 of locals: a
// frame of 29 bytes an instance, the descriptor just before its entry.
TEST_F(CostatementsTest, AnIndexedCofunctionHasAFrameAndADescriptorWordAnInstance) {
  ASSERT_TRUE(CompileWithFake("int before;\n" + std::string(kFuncBlk) +
                              "cofunc void f[3](int a, int b) { int x, y, z; }\nint after;\n"));
  EXPECT_TRUE(Diagnostics().empty()) << ::testing::PrintToString(Diagnostics());
  ADDR24 entry = Global("f")->address;
  std::vector<u8> descriptor = Bytes(Addr24Add(entry, -11), 11);
  EXPECT_EQ(Hex(std::vector<u8>(descriptor.begin(), descriptor.begin() + 5)), "03 04 00 06 00");
  auto word = [&](int i) { return descriptor[5 + 2 * i] | descriptor[6 + 2 * i] << 8; };
  EXPECT_EQ(word(1) - word(0), 29);
  EXPECT_EQ(word(2) - word(1), 29);
  // The frames take 3 x 29 bytes of static data, between the globals
  // declared before and after; each word is its frame plus the locals.
  const u16 top = Addr24Logical(Global("before")->address);
  const u16 bottom = static_cast<u16>(Addr24Logical(Global("after")->address) + 2);
  EXPECT_EQ(top - bottom, 87);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(word(i) - 6, bottom) << i;
    EXPECT_LE(word(i) - 6 + 29, top) << i;
  }
}

// Outside any costatement, waitfor, yield and abort are errors that emit
// nothing: the function is its return alone.
TEST_F(CostatementsTest, OutsideACostatementTheStatementsEmitNothing) {
  ASSERT_TRUE(CompileWithFake(std::string(kFuncBlk) +
                              "int x;\nnodebug void g() { waitfor(x); yield; abort; }\nnodebug void h() { }\n"));
  EXPECT_EQ(Numbers(), (std::vector<int>{kMsgNoCostateContext, kMsgNoCostateContext, kMsgNoCostateContext}));
  EXPECT_EQ(Addr24Distance(Global("h")->address, Global("g")->address), 1);
  EXPECT_EQ(Hex(BytesOf("g", 1)), "C9");
}

TEST_F(CostatementsTest, ErrorsAndTheCompileGoesOn) {
  ASSERT_TRUE(CompileWithFake(
      "int x;\n"
      "nodebug void f() { costate { } }\n" +
      std::string(kFuncBlk) +
      "nodebug void g() { waitfor(x); yield; abort; costate x { } costate always_on { } costate c bad { } }\n"));
  std::vector<std::string> d = Diagnostics();
  std::sort(d.begin(), d.end());
  // FuncBlk not declared yet; waitfor, yield and abort outside; a variable
  // of another type; an option as the name; an unknown option.
  EXPECT_EQ(d, (std::vector<std::string>{"2:27:480", "4:27:481", "4:37:481", "4:44:481", "4:55:529", "4:77:523",
                                         "4:95:466"}));
  EXPECT_NE(Global("g"), nullptr);
}

// A variable named as the state block must be a static FuncBlk: every other
// one is refused with its own reason and the body compiles as an ordinary
// statement; a FuncBlk on the stack would lose the state between passes.
TEST_F(CostatementsTest, AStateBlockVariableOfAnotherKindIsRefusedWithItsReason) {
  struct Case {
    const char* text;
    std::vector<int> messages;
  } const cases[] = {
      {"FuncBlk fb[2];\nnodebug void f() { costate fb { } }\n", {kMsgCostateVariableArray}},
      {"int fb;\nnodebug void f() { costate fb { } }\n", {kMsgCostateVariableType}},
      {"FuncBlk **fb;\nnodebug void f() { costate fb { } }\n", {kMsgCostateVariableIndirection}},
      {"nodebug void f() { FuncBlk fb; costate fb { } }\n", {kMsgCostateStateOnStack}},
      {"nodebug void f() { static FuncBlk fb; costate fb { } }\n", {}},
      {"FuncBlk fb;\nnodebug void f() { costate fb { } }\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(CompileWithFake(std::string(kFuncBlk) + c.text));
    EXPECT_EQ(Numbers(), c.messages);
  }
}

// The state block loaded with no costatement around is refused, with no code.
TEST_F(CostatementsTest, TheStateBlockOutsideAnyCostatementIsAnError) {
  Begin("", CpuKind::Quendle);
  const ADDR24 before = gCurrentCodeCache->current;
  LoadStateBlockAddress();
  EXPECT_EQ(Numbers(), std::vector<int>{kMsgStateBlockWithoutContext});
  EXPECT_EQ(gCurrentCodeCache->current, before);
}

}  // namespace
