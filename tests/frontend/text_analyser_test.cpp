// The type analysis of sizeof's parenthesised expressions: descriptions of
// the dialect's expressions over declared variables, their diagnostics, and
// no code.
#include <string>
#include <vector>

#include "codegen/operand.h"
#include "frontend/call_compiler.h"
#include "frontend/text_analyser.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// Each test compiles its declarations first, which puts the names in the symbol table. It then
// points the scanner's cursor straight at a bare expression and runs the analyser on it, with no
// compile around the expression.
class TextAnalyserTest : public FrontEndTest {
 protected:
  // The ASSERT macros return from this helper only. After a failure here the calling test still
  // runs on, so its later failures may just follow from missing declarations.
  void Declare() {
    ASSERT_TRUE(Compile(
        "int i; long l; int a[10]; char c; int *p; long x; struct S { int m; long n; } s; struct S *ps;\n"
        "int f();\nstruct S sf();\n"));
    ASSERT_TRUE(Numbers().empty()) << testing::PrintToString(Diagnostics());
  }
  // The description of text; the cursor must end at its end.
  object Analyse(const std::string& text) {
    // The scanner keeps raw pointers into the text, so it is copied into a member that outlives
    // this call. The next call overwrites it, and a cursor saved from an earlier one must not be
    // used.
    text_ = text;
    gSrcCursor = gLineStart = text_.data();
    // Position maps set for another line would not match the characters of this text.
    gSrcLineMap = gSrcColumnMap = nullptr;
    // Emitted code would move the current address, so comparing it before and after shows whether
    // the analysis emitted any.
    ADDR24 before = CurrentCodeAddress();
    object o;
    analyser_.AnalyseExpressionText(&o);
    EXPECT_TRUE(Addr24Equal(before, CurrentCodeAddress())) << text << ": code was emitted";
    // The text ends in a zero byte, so a cursor on any other character means part of the
    // expression was left unread. This holds for the rows with errors too, such as "(i".
    EXPECT_EQ(*gSrcCursor, 0) << text << ": stopped at " << gSrcCursor;
    return o;
  }
  TextExpressionAnalyser analyser_;
  std::string text_;
};

TEST_F(TextAnalyserTest, TypesOfExpressions) {
  Declare();
  struct Case {
    const char* text;
    // 0 leaves the type unchecked, as for the structure result of sf().
    i32 type;
    // A pointer variable or a pointer cast counts 2, an address taken with & counts 1: "(long *)
    // p" gives 2, "&i" gives 1.
    u32 indirection;
    // kLocGlobal does not mean the result can be addressed: "l + i" has it as well, though a sum
    // is stored nowhere.
    u8 location;
  } cases[] = {
      {"i", kTypeInt, 0, kLocGlobal},
      {"l + i", kTypeLong, 0, kLocGlobal},
      {"i + l", kTypeLong, 0, kLocGlobal},
      {"l == 0", kTypeLong, 0, kLocGlobal},  // comparisons keep the left side's type
      {"i < l", kTypeInt, 0, kLocGlobal},
      {"i << l", kTypeLong, 0, kLocGlobal},  // "<<" is no "<"
      {"i || l", kTypeInt, 0, kLocGlobal},
      {"l && i", kTypeInt, 0, kLocGlobal},
      {"l | i", kTypeInt, 0, kLocGlobal},  // "|" is no "||"
      {"l & 3", kTypeInt, 0, kLocGlobal},
      {"x = 5", kTypeLong, 0, kLocConstant},  // the constant converted to the left side's type
      {"i |= l", kTypeInt, 0, kLocConstant},  // reaches the assignment level
      {"c ? p : 0", kTypeInt, 2, kLocConstant},
      {"*p", kTypeInt, 0, kLocGlobal},
      {"&i", kTypeInt, 1, kLocGlobal},
      {"a[3]", kTypeInt, 0, kLocGlobal},
      {"ps->n", kTypeLong, 0, kLocGlobal},
      {"s.n", kTypeLong, 0, kLocGlobal},
      {"f()", kTypeInt, 0, kLocPrimary},
      {"sf()", 0, 0, kLocPushed},  // a structure result, left on the stack
      {"(char) l", kTypeChar, 0, kLocGlobal},
      {"(long *) p", kTypeLong, 2, kLocGlobal},
      {"sizeof (int)", kTypeUnsigned, 0, kLocConstant},
      {"i, l", kTypeLong, 0, kLocGlobal},
      {"-c", kTypeChar, 0, kLocGlobal},
      {"!l", kTypeInt, 0, kLocGlobal},
      {"'a'", kTypeInt, 0, kLocConstant},
      {"70000", kTypeLong, 0, kLocConstant},
      {"0xFFFF", kTypeUnsigned, 0, kLocConstant},
      {"1.5", kTypeFloat, 0, kLocConstant},
  };
  for (const Case& c : cases) {
    object o = Analyse(c.text);
    if (c.type != 0) {
      EXPECT_EQ(o.type, c.type) << c.text;
    }
    // Only the low byte is compared; a difference in the higher bits goes unnoticed.
    EXPECT_EQ(o.indirection & 0xFF, c.indirection) << c.text;
    EXPECT_EQ(o.location, c.location) << c.text;
  }
  EXPECT_TRUE(Analyse("i").lvalue);
  // Nothing clears the diagnostics between the rows, so this one check covers them all, but a
  // failure does not name the row.
  EXPECT_TRUE(Numbers().empty()) << testing::PrintToString(Diagnostics());
}

TEST_F(TextAnalyserTest, NestedSizeofGivesUnsignedSizes) {
  Declare();
  struct Case {
    const char* text;
    // Structures have no padding: s is an int of 2 and a long of 4, so 6. "abc" counts its ending
    // zero, so 4. "l == 0" gives 4 because the comparison keeps the long of its left side, where
    // SizeofTest expects 2.
    i32 size;
  } cases[] = {
      {"sizeof (a)", 20},     {"sizeof (\"abc\")", 4}, {"sizeof (int)", 2},  {"sizeof (l + i)", 4},
      {"sizeof (l == 0)", 4}, {"sizeof (i || l)", 2},  {"sizeof (f())", 2}, {"sizeof (sf())", 6},
      {"sizeof (s)", 6},      {"sizeof (ps)", 2},      {"sizeof (*ps)", 6},  {"sizeof (a[1])", 2},
      {"sizeof (long *)", 2}, {"sizeof c", 1},         {"sizeof (int[3])", 6},
  };
  for (const Case& c : cases) {
    object o = Analyse(c.text);
    EXPECT_EQ(o.type, kTypeUnsigned) << c.text;
    EXPECT_EQ(o.location, kLocConstant) << c.text;
    EXPECT_EQ(o.value, c.size) << c.text;
  }
  EXPECT_TRUE(Numbers().empty()) << testing::PrintToString(Diagnostics());
}

TEST_F(TextAnalyserTest, Diagnostics) {
  Declare();
  struct Case {
    const char* text;
    // The complete list in the order reported: "i[2]" must give 447 and then 459, nothing more.
    std::vector<int> numbers;
  } cases[] = {
      {"sizeof (f)", {2132}},  // a function has no size
      {"c ? p : 1", {401}},
      {"nothing", {493}},
      {"s.zz", {449}},
      {"i[2]", {447, 459}},
      {"*i", {459}},
      {"i(1)", {445}},
      {"5 = i", {442}},
      {"(i", {2051}},
  };
  for (const Case& c : cases) {
    // Analyse does not clear them itself, so the numbers of earlier rows would be counted against
    // this one.
    ClearDiagnostics();
    Analyse(c.text);
    EXPECT_EQ(Numbers(), c.numbers) << c.text;
  }
  // An undeclared name before '(' is declared as a function returning int.
  ClearDiagnostics();
  object o = Analyse("g(1)");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(o.type, kTypeInt);
  EXPECT_EQ(o.location, kLocPrimary);
  // The analysis itself has a lasting effect here: g was not among the declarations, and the call
  // alone entered it in the global table.
  SymbolEntry* g = LookupSymbol("g", 0, &gGlobalSymTable);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(SymbolIsFunction(g));
  // Nothing is undeclared for the unsigned constant 0.
  object n = Analyse("sizeof (nothing2)");
  EXPECT_EQ(n.type, kTypeUnsigned);
}

// The bit intrinsics take their argument list inside sizeof: BIT gives an
// unsigned, SET, RES and ipset nothing (a void has no size).
TEST_F(TextAnalyserTest, IntrinsicsInsideSizeof) {
  // The intrinsics need prototypes that Declare does not give, so this test compiles its own set.
  ASSERT_TRUE(Compile("int i; long l; int a[10]; char c;\nunsigned BIT(void *a, unsigned n);\n"
                      "void SET(void *a, unsigned n);\nvoid RES(void *a, unsigned n);\nvoid ipset(int n);\n"));
  struct Case {
    const char* text;
    // An operand without a size gives the value 0 along with its diagnostic. BIT's unsigned added
    // to a long gives a long, so 4.
    i32 size;
    std::vector<int> numbers;
  } cases[] = {
      {"sizeof (BIT(&i, 3))", 2, {}},
      {"sizeof (BIT(a, i + 1) + l)", 4, {}},
      {"sizeof (SET(&i, 3))", 0, {399}},
      {"sizeof (RES(&c, 0))", 0, {399}},
      {"sizeof (ipset(1))", 0, {399}},
  };
  for (const Case& c : cases) {
    ClearDiagnostics();
    object o = Analyse(c.text);
    EXPECT_EQ(o.value, c.size) << c.text;
    EXPECT_EQ(Numbers(), c.numbers) << c.text;
  }
}

}  // namespace
