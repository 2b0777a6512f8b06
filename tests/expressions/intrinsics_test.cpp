// The intrinsics BIT, SET, RES, ipset and ipres: when a name is one, the code
// a variable bit number calls, the run of constant bit numbers over every
// byte of a long, the interrupt priority forms of both processors, and
// CofuncMaxInstance misused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/expression_compiler.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "tests/expressions/expression_fixture.h"

namespace {

constexpr u16 kFlags = 0x8000;  // a long of flags
constexpr u16 kResult = 0x8010;

void Declare(ExpressionSession& s, bool prototypes = true) {
  if (prototypes) {
    // Prototypes without bodies, as the libraries declare them.
    for (const char* name : {"BIT", "SET", "RES", "bit", "ipset", "ipres"})
      s.Static(name, kTypeInt, 0, kDeriveFunction);
  }
  s.Static("flags", kTypeLong, kFlags);
  s.Static("r", kTypeInt, kResult);
  s.Static("n", kTypeInt, 0x8012);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class Intrinsics : public testing::TestWithParam<CpuKind> {};

TEST_P(Intrinsics, ConstantBitNumbersReachEveryByte) {
  for (int bit : {0, 7, 8, 13, 24, 31}) {
    ExpressionSession s(GetParam());
    Declare(s);
    std::string text = "SET(&flags, " + std::to_string(bit) + "), r = BIT(&flags, " + std::to_string(bit) +
                       ") * 10 + bit(&flags, " + std::to_string((bit + 1) % 32) + ");";
    EXPECT_EQ(s.Statement(text), ";") << text;
    ASSERT_TRUE(s.Numbers().empty()) << text;
    SimCpu cpu(GetParam());
    PokeBytes(cpu, kFlags, 0, 4);
    ASSERT_EQ(s.os.Run(cpu, 0xD000, 0xC000), SimStop::Rst28) << text;
    EXPECT_EQ(PeekBytes(cpu, kFlags, 4), 1u << bit) << text;
    EXPECT_EQ(PeekBytes(cpu, kResult, 2), 10u) << text;
  }
  ExpressionSession s(GetParam());
  Declare(s);
  s.Statement("RES(&flags, 32);");
  EXPECT_EQ(s.Numbers(), std::vector<int>{kMsgBitNumberRange});
}

TEST_P(Intrinsics, ResetClearsOneBit) {
  ExpressionSession s(GetParam());
  Declare(s);
  s.Statement("RES(&flags, 17);");
  SimCpu cpu(GetParam());
  PokeBytes(cpu, kFlags, 0xFFFFFFFF, 4);
  ASSERT_EQ(s.os.Run(cpu, 0xD000, 0xC000), SimStop::Rst28);
  EXPECT_EQ(PeekBytes(cpu, kFlags, 4), 0xFFFFFFFFu & ~(1u << 17));
}

// A bit number that is not constant goes beneath the address on the stack
// for the routine of the operation ("SET" here).
TEST_P(Intrinsics, AVariableBitNumberCallsTheRoutine) {
  ExpressionSession s(GetParam());
  Declare(s);
  s.os.session.TakeLines();
  s.Statement("SET(&flags, n);");
  EXPECT_TRUE(s.Numbers().empty());
  std::vector<std::string> lines = s.os.session.TakeLines();
  EXPECT_TRUE(HasLine(lines, "ex (sp), hl"));
  // The routine's two stack words are released after the call.
  if (GetParam() == CpuKind::Quendle) {
    EXPECT_TRUE(HasLine(lines, "add sp, 4"));
  } else {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pop af"), 2);
  }
}

// Without a prototype, or hidden by a local, the name is an ordinary one.
TEST_P(Intrinsics, OnlyAPrototypeMakesAnIntrinsic) {
  {
    ExpressionSession s(GetParam());
    Declare(s, false);
    s.Statement("r = BIT(&flags, 3);");
    EXPECT_EQ(s.calls, 1);
  }
  {
    ExpressionSession s(GetParam());
    Declare(s);
    s.Static("BIT", kTypeInt, 0x9000, kDeriveFunction);  // a function with a body
    LookupSymbol("BIT", 0, &gGlobalSymTable)->address = 0x9000;
    s.Statement("r = BIT(&flags, 3);");
    EXPECT_EQ(s.calls, 1);
  }
  {
    ExpressionSession s(GetParam());
    Declare(s);
    s.Statement("r = BIT(&flags, 3);");
    EXPECT_EQ(s.calls, 0);
  }
}

// A prototype whose name only begins or ends like an intrinsic's declares an
// ordinary function.
TEST_P(Intrinsics, ANameNearAnIntrinsicIsACall) {
  for (const char* name : {"BITS", "BI", "re", "sets", "ipre", "ipsets", "iBIT"}) {
    ExpressionSession s(GetParam());
    Declare(s);
    s.Static(name, kTypeInt, 0, kDeriveFunction);
    s.Statement(std::string("r = ") + name + "(&flags, 3);");
    EXPECT_EQ(s.calls, 1) << name;
  }
}

TEST_P(Intrinsics, InterruptPriority) {
  ExpressionSession s(GetParam());
  Declare(s);
  s.os.session.TakeLines();
  s.Statement("ipset(1);");
  s.Statement("ipres();");
  std::vector<std::string> lines = s.os.session.TakeLines();
  bool quendle = GetParam() == CpuKind::Quendle;
  EXPECT_TRUE(HasLine(lines, quendle ? "ipset 1" : "di"));
  EXPECT_TRUE(HasLine(lines, quendle ? "ipres" : "ei"));
  s.Statement("ipset(4);");
  EXPECT_EQ(s.Numbers(), std::vector<int>{kMsgConstantOutOfRange});
}

// CofuncMaxInstance of a name that is no cofunction, or without its
// parentheses closed, is one error and an int 0: the expression around it
// compiles on to its end with no further message.
TEST_P(Intrinsics, CofuncMaxInstanceOfNoCofunctionIsAnIntZero) {
  for (const char* text : {"r = CofuncMaxInstance(n) + 5 * n;", "r = 5 * n + CofuncMaxInstance(qq);",
                           "r = (CofuncMaxInstance(n ) << 2) + n;", "r = -CofuncMaxInstance(7) * flags;"}) {
    ExpressionSession s(GetParam());
    Declare(s);
    s.Static("CofuncMaxInstance", kTypeInt, 0, kDeriveFunction);
    EXPECT_EQ(s.Statement(text), ";") << text;
    EXPECT_EQ(s.Numbers(), std::vector<int>{kMsgCofuncMaxInstanceArgument}) << text;
  }
  ExpressionSession s(GetParam());
  Declare(s);
  s.Static("CofuncMaxInstance", kTypeInt, 0, kDeriveFunction);
  EXPECT_EQ(s.Constant("CofuncMaxInstance(n) + 3"), 3);
  EXPECT_EQ(gConstType, kTypeInt);
  EXPECT_EQ(s.Numbers(), std::vector<int>{kMsgCofuncMaxInstanceArgument});
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, Intrinsics, testing::Values(CpuKind::Quendle, CpuKind::Z180));

}  // namespace
