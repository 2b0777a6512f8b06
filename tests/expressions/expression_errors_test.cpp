// Numbered errors of the expression compiler at their column, compiling
// going on after them; literal types; the type texts of the messages.
#include <gtest/gtest.h>

#include "support/session_reset.h"

#include <string>
#include <vector>

#include "codegen/operand.h"
#include "compcore/input/report_counts.h"
#include "frontend/expression_compiler.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/expressions/expression_fixture.h"

namespace {

// Every session starts without variables of its own, so each test calls this on its fresh session
// before compiling text that names them. The names q and zz stay undeclared on purpose, as the
// cases for message 493 rely on that. The variable L shares its spelling with the prefix of a wide
// literal, which lets the tests tell L from L'A'.
void Declare(ExpressionSession& s) {
  s.Static("a", kTypeInt, 0x8000);
  s.Static("b", kTypeInt, 0x8002);
  s.Static("p", kTypeInt, 0x8004, kDerivePointer);
  s.Static("cp", kTypeChar, 0x8006, kDerivePointer);
  s.Static("lp", kTypeLong, 0x8008, kDerivePointer);
  s.Static("vp", kTypeVoid, 0x800A, kDerivePointer);
  s.Static("fl", kTypeFloat, 0x800C);
  s.Static("c", kTypeChar, 0x8010);
  s.Static("L", kTypeLong, 0x8012);
  static const i16 kThree[] = {3};
  s.Static("arr", kTypeInt, 0x8020, kDeriveArray);
  // Static takes no dimensions, so the one dimension of 3 is put into the table entry afterwards.
  // Without it the bound check behind arr[2] and arr[3] would have no 3 to compare with.
  LookupSymbol("arr", 0, &gGlobalSymTable)->dims.assign(kThree, kThree + 1);
}

struct ErrorCase {
  const char* text;
  std::vector<std::string> diagnostics;  // LINE:COL:NUMBER
};

TEST(ExpressionErrors, ReportedAtTheirColumnAndCompilingGoesOn) {
  // The column is 1-based and marks where reading stood when the fault was noticed, often behind
  // the culprit: in "a = q + 1" the q is in column 5, but the report names column 7, the '+'. "5 =
  // a;" gives two messages, so the first does not end the statement. The clean neighbours fix the
  // limits: index 2 is the last of arr, "abc"[3] is the terminating zero, and in a conditional 0
  // may stand beside a pointer while 1 may not.
  const ErrorCase cases[] = {
      {"a = q + 1, b = 2;", {"1:7:493"}},
      {"5 = a;", {"1:4:458", "1:6:442"}},
      {"a = b / 0;", {"1:10:400"}},
      {"p = a;", {"1:6:437"}},
      {"cp = lp;", {"1:8:519"}},
      {"vp = lp;", {}},
      {"c = L;", {}},
      {"a = b[1];", {"1:7:447"}},
      {"a = arr[3];", {"1:10:448"}},
      {"a = arr[2];", {}},
      {"a = \"abc\"[3];", {}},
      {"a = \"abc\"[4];", {"1:12:448"}},
      {"a = *b;", {"1:7:459"}},
      {"fl = ~fl;", {"1:9:401"}},
      {"p = a ? p : 1;", {"1:14:401"}},
      {"p = a ? p : 0;", {}},
      {"a = (b + 1;", {"1:11:2051"}},
      {"a = ;", {"1:5:452"}},
      {"arr = 1;", {"1:6:458"}},
  };
  for (const ErrorCase& c : cases) {
    for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
      ExpressionSession s(cpu);
      Declare(s);
      std::string rest = s.Statement(c.text);
      EXPECT_EQ(s.Diagnostics(), c.diagnostics) << c.text;
      // The unread rest is compared only for clean cases; after an error this test makes no demand
      // on where the cursor stops.
      if (c.diagnostics.empty()) {
        EXPECT_EQ(rest, ";") << c.text;
      }
    }
  }
}

// Forms of C that the dialect lacks are named where they stand; the
// expression is still read whole (a declared L stays a name).
TEST(ExpressionErrors, FormsNotInTheDialectAreNamed) {
  // Literals are reported at their first character, so "fl = 0x1.8p1;" gives column 6. The word
  // signed is reported just behind itself: in "a = (signed)b;" it fills columns 6 to 11 and the
  // report names 12.
  const ErrorCase cases[] = {
      {"fl = 0x1.8p1;", {"1:6:9771"}},
      {"fl = 0x1p-3f + 1;", {"1:6:9771"}},
      {"fl = 0xA.8;", {"1:6:9771"}},
      {"c = L'A';", {"1:5:9772"}},
      {"cp = L\"ab\";", {"1:6:9772"}},
      {"c = L;", {}},
      {"a = (signed char)b;", {"1:12:9770"}},
      {"a = (signed)b;", {"1:12:9770"}},
      {"a = sizeof(signed long);", {"1:18:9770"}},
  };
  for (const ErrorCase& c : cases) {
    ExpressionSession s(CpuKind::Quendle);
    Declare(s);
    std::string rest = s.Statement(c.text);
    EXPECT_EQ(s.Diagnostics(), c.diagnostics) << c.text;
    // Unlike the test above, the rest must be the bare semicolon after an error too, which shows
    // that the unsupported form was passed over completely.
    EXPECT_EQ(rest, ";") << c.text;
  }
}

// A stack out of step after an expression is the compiler's own fault: an
// error (so that the compile writes no image), the depth put right after it.
TEST(ExpressionErrors, UnbalancedStackIsAnError) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    ExpressionSession s(cpu);
    Declare(s);
    const i16 errorsBefore = gErrorCount;
    // This has to follow the construction of the session, whose constructor sets the depth to 0.
    gStackDepth = -2;  // as if a value had been left pushed
    s.Statement("a = b;");
    EXPECT_EQ(s.Numbers(), std::vector<int>{660});
    // Compared with the count taken beforehand, so the check holds whatever value the counter had
    // at the start.
    EXPECT_EQ(gErrorCount, errorsBefore + 1);
    EXPECT_EQ(gStackDepth, 0);
  }
}

// A binary operator of each level without its right operand, alone and
// behind a looser and a tighter one: message 452 first, where the operand
// should stand.
TEST(ExpressionErrors, MissingRightOperandAtEveryLevel) {
  const char* const operators[] = {"||", "&&", "|", "^", "&", "==", "!=", "<", "<=", ">",
                                   ">=", "<<", ">>", "+", "-", "*", "/", "%"};
  for (const char* op : operators) {
    for (const char* before : {"a = b ", "a = b || b * b "}) {
      // The text ends in the semicolon, so its length is also the 1-based column of the semicolon:
      // "a = b + ;" has 9 characters and expects "1:9:452".
      const std::string text = std::string(before) + op + " ;";
      const std::string at = "1:" + std::to_string(text.size()) + ":452";
      for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
        ExpressionSession s(cpu);
        Declare(s);
        s.Statement(text);
        const std::vector<std::string> diagnostics = s.Diagnostics();
        // An assertion that ends the test, because front() on an empty list below would be
        // undefined.
        ASSERT_FALSE(diagnostics.empty()) << text;
        EXPECT_EQ(diagnostics.front(), at) << text;
      }
    }
  }
}

TEST(ExpressionErrors, CompilingGoesOnAfterAnError) {
  ExpressionSession s(CpuKind::Quendle);
  Declare(s);
  s.Statement("a = zz;");
  // Statement replaces the text but not the session, so diagnostics add up over both calls. The
  // single 493 therefore belongs to zz, and this line adds none.
  s.Statement("b = a + 1;");
  EXPECT_EQ(s.Numbers(), std::vector<int>{493});
  EXPECT_FALSE(s.os.session.Bytes().empty());
}

struct LiteralCase {
  const char* text;
  i32 value;
  i32 type;
};

TEST(ExpressionConstants, LiteralTypesAndFolding) {
  // Hexadecimal 0x8000 fits unsigned, while decimal 32768 goes straight to long. That is why
  // "-32768" is long as well: the minus is applied to a literal that already has that type.
  // Folding wraps at 16 bits, so 0x7FFF + 1 becomes -32768. In "0 && a" and "1 || a" the left side
  // settles the result, and the variable a raises no message.
  const LiteralCase cases[] = {
      {"0x8000", 0x8000, kTypeUnsigned},     {"0xFFFF", 0xFFFF, kTypeUnsigned},
      {"32768", 32768, kTypeLong},           {"0x10000", 0x10000, kTypeLong},
      {"0x80000000", static_cast<i32>(0x80000000u), kTypeUnsignedLong},
      {"40000U", 40000, kTypeUnsigned},      {"70000U", 70000, kTypeUnsignedLong},
      {"5L", 5, kTypeLong},                  {"5UL", 5, kTypeUnsignedLong},
      {"5LU", 5, kTypeUnsignedLong},         {"017", 15, kTypeInt},
      {"3 * (4 + 5)", 27, kTypeInt},         {"-32768", -32768, kTypeLong},
      {"~0", -1, kTypeInt},                  {"!5 + !0", 1, kTypeInt},
      {"1 ? 2 : 3", 2, kTypeInt},            {"0 && a", 0, kTypeInt},
      {"1 || a", 1, kTypeInt},               {"'A' + 1", 66, kTypeInt},
      {"sizeof(int) + sizeof(long)", 6, kTypeUnsigned},
      {"0x7FFF + 1", static_cast<i16>(0x8000), kTypeInt},
  };
  for (const LiteralCase& c : cases) {
    ExpressionSession s(CpuKind::Quendle);
    Declare(s);
    i32 v = s.Constant(c.text);
    EXPECT_EQ(v, c.value) << c.text;
    // The type comes back through a global, so it has to be read before another constant is
    // evaluated.
    EXPECT_EQ(gConstType, c.type) << c.text;
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(s.Numbers().empty()) << c.text << " " << s.Numbers().front();
  }
}

TEST(ExpressionConstants, BadNumbersAreReported) {
  ExpressionSession s(CpuKind::Quendle);
  // The digits 8 and 9 are reported once but still counted with their octal weights: 0 * 64 + 8 *
  // 8 + 9 = 73.
  EXPECT_EQ(s.Constant("089"), 0 * 64 + 8 * 8 + 9);
  EXPECT_EQ(s.Diagnostics(), std::vector<std::string>{"1:2:454"});
  ExpressionSession t(CpuKind::Quendle);
  t.Constant("4e39");
  EXPECT_EQ(t.Numbers(), std::vector<int>{453});
  // The largest float written in full is one; a value that rounds past it is not.
  const struct {
    const char* text;
    u32 bits;
    std::vector<int> numbers;
  } edges[] = {
      {"3.40282347e+38F", 0x7F7FFFFF, {}},
      {"-3.40282347e+38F", 0xFF7FFFFF, {}},
      {"3.40282356779733e38", 0x7F7FFFFF, {}},
      {"3.4028235677973366e38", 0, {453}},
  };
  for (const auto& e : edges) {
    ExpressionSession f(CpuKind::Quendle);
    EXPECT_EQ(static_cast<u32>(f.Constant(e.text)), e.bits) << e.text;
    EXPECT_EQ(f.Numbers(), e.numbers) << e.text;
  }
  ExpressionSession u(CpuKind::Quendle);
  // A long spelling is read whole.
  u.Constant("0.00000000000000000000000000000000000000000000001");
  EXPECT_TRUE(u.Numbers().empty());
  ExpressionSession w(CpuKind::Quendle);
  Declare(w);
  // A variable in a constant expression is an error of its own, 427, even though a is declared.
  w.Constant("a + 1");
  EXPECT_EQ(w.Numbers(), std::vector<int>{427});
}

// An integer constant past 4294967295 fits no type: an error at its end, in
// every base and with every suffix; the largest one of each base is taken.
TEST(ExpressionConstants, IntegersTooLargeForAnyTypeAreReported) {
  // The column is the length of the literal plus one: 4294967296 has ten digits and is reported at
  // 11. The last case is 2 to the 64th plus 1, which would wrap to a harmless 1 in a 64-bit
  // accumulator, so the overflow has to be noticed while the digits are read.
  const struct {
    const char* text;
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"4294967295", {}},
      {"0xFFFFFFFF", {}},
      {"037777777777", {}},
      {"4294967295UL", {}},
      {"4294967296", {"1:11:9776"}},
      {"99999999999999999999", {"1:21:9776"}},
      {"0x100000000", {"1:12:9776"}},
      {"040000000000", {"1:13:9776"}},
      {"4294967296UL", {"1:13:9776"}},
      {"18446744073709551617", {"1:21:9776"}},
  };
  for (const auto& c : cases) {
    ExpressionSession s(CpuKind::Quendle);
    s.Constant(c.text);
    EXPECT_EQ(s.Diagnostics(), c.diagnostics) << c.text;
  }
}

TEST(ExpressionTypes, DescribeTypeIsWellFormedC) {
  struct TypeCase {
    i32 type;
    u32 indirection;
    const char* text;
  } const cases[] = {
      {kTypeInt, kDerivePointer, "int*"},
      {kTypeChar, kDeriveArray, "char[]"},
      {kTypeInt, kDerivePointer | (kDeriveFunction << 4), "int(*)()"},
      {kTypeInt, kDeriveFunction, "int()"},
      {kTypeUnsignedLong, 0, "unsigned long"},
      {kTypeLong, kDerivePointer | (kDerivePointer << 4), "long**"},
  };
  for (const TypeCase& c : cases) {
    object o = MakeObject::FromParts(c.type, c.indirection, kLocGlobal, false);
    EXPECT_EQ(DescribeType(&o), c.text);
  }
  // Every structure type, the first one (16) included, is named after its
  // variable.
  char name[] = "pt";
  SymbolEntry variable{};
  variable.name = name;
  for (i32 type : {i32{kTypeFirstStruct}, i32{kTypeFirstStruct + 5}}) {
    object o = MakeObject::FromParts(type, kDerivePointer, kLocGlobal, false);
    o.symbol = &variable;
    EXPECT_EQ(DescribeType(&o), "struct pt*") << type;
  }
}

TEST(ExpressionTypes, CompareTypesCodes) {
  ResetCompileSession();
  // The pointer comparisons below depend on this switch: char* against long* gives 4 while it is 1
  // and 0 once it is cleared.
  gCfgTcptr = 1;
  EXPECT_EQ(CompareTypes(kTypeInt, kTypeInt, kDerivePointer, 0), 2);
  EXPECT_EQ(CompareTypes(kTypeChar, kTypeLong, kDerivePointer, kDerivePointer), 4);
  EXPECT_EQ(CompareTypes(kTypeVoid, kTypeLong, kDerivePointer, kDerivePointer), 0);
  EXPECT_EQ(CompareTypes(kTypeChar, kTypeLong, 0, 0), 0);
  EXPECT_EQ(CompareTypes(kTypeInt, kTypeVoid, 0, 0), 3);
  EXPECT_EQ(CompareTypes(kTypeInt, kTypeInt, kDerivePointer, kDeriveArray), 0);
  EXPECT_EQ(CompareTypes(kTypeFirstStruct, kTypeFirstStruct + 1, 0, 0), 1);
  gCfgTcptr = 0;
  EXPECT_EQ(CompareTypes(kTypeChar, kTypeLong, kDerivePointer, kDerivePointer), 0);
  // The switch is a global that outlives this test, so it is put back to 1.
  gCfgTcptr = 1;
}

}  // namespace
