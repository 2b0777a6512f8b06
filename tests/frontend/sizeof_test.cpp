// sizeof of an expression: the size of the type the expression compiler
// gives it (the one typing of expressions), its code dropped.
#include <string>
#include <vector>

#include "compcore/symbols/symbol_table.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

const char kDeclarations[] =
    "int i; long l; int a[10]; char c; int *p; long *lp; long x; void *vp;\n"
    "struct S { int m; long n; } s; struct S *ps;\n"
    "int f(); struct S sf(); long (*fl)(long); int g2[2][3];\n"
    "unsigned BIT(void *a, unsigned n); void SET(void *a, unsigned n); void ipset(int n);\n";

class SizeofTest : public FrontEndTest {
 protected:
  // The size sizeof gives for text, read as the dimension of a global array.
  int SizeOf(const std::string& text) {
    if (!Compile(std::string(kDeclarations) + "char k[sizeof (" + text + ")];\n")) return -1;
    const SymbolEntry* k = Global("k");
    if (k == nullptr || k->dims.empty()) return -1;
    return k->dims[0];
  }
};

TEST_F(SizeofTest, ExpressionsHaveTheSizeOfTheirType) {
  struct Case {
    const char* text;
    int size;
  } cases[] = {
      {"i", 2},
      {"l + i", 4},
      {"i + l", 4},
      {"l == 0", 2},  // a comparison is an int
      {"i < l", 2},
      {"i << l", 4},  // a shift takes the larger type of its operands
      {"i || l", 2},
      {"l && i", 2},
      {"l | i", 4},
      {"x = 5", 4},
      {"i |= l", 2},
      {"c ? p : 0", 2},
      {"*p", 2},
      {"&i", 2},
      {"a", 20},
      {"a[3]", 2},
      {"a + 1", 2},
      {"&a", 2},
      {"ps->n", 4},
      {"s.n", 4},
      {"s", 6},
      {"*ps", 6},
      {"f()", 2},
      {"sf()", 6},
      {"sf().n", 4},
      {"fl(1)", 4},
      {"(char) l", 1},
      {"(long *) p", 2},
      {"i, l", 4},
      {"-c", 2},
      {"!l", 2},
      {"'a'", 1},  // a character constant is a char
      {"70000", 4},
      {"0xFFFF", 2},
      {"1.5", 4},
      {"\"abc\"", 4},
      {"sizeof (int[3])", 2},
      {"i + lp", 2},  // a pointer, whichever side it stands on
      {"lp + i", 2},
      {"lp - lp", 2},
      {"*(c ? lp : (void *)0)", 4},
      {"*(c ? (void *)0 : lp)", 4},
      {"c ? a : vp", 2},
      {"c ? a : a", 2},  // an array's value is a pointer
      {"*(int (*)[3])p", 6},
      {"g2[1]", 6},
      {"*g2", 6},
      {"i++", 2},
      {"BIT(&i, 3)", 2},
      {"BIT(a, i + 1) + l", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeOf(c.text), c.size) << c.text;
    EXPECT_TRUE(Numbers().empty()) << c.text << ": " << testing::PrintToString(Diagnostics());
  }
}

TEST_F(SizeofTest, TypeNamesHaveTheirDeclaredSize) {
  struct Case {
    const char* text;
    int size;
  } cases[] = {
      {"int", 2}, {"long *", 2}, {"int[3]", 6}, {"struct S", 6}, {"int (*)[3]", 2}, {"char", 1}, {"float", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeOf(c.text), c.size) << c.text;
    EXPECT_TRUE(Numbers().empty()) << c.text << ": " << testing::PrintToString(Diagnostics());
  }
}

// The operand is compiled for its type only: the function's code is the
// same as with the size written as a number.
TEST_F(SizeofTest, TheOperandIsNotEvaluated) {
  struct Case {
    const char* body;
    const char* same;
  } cases[] = {
      {"return sizeof (i++);", "return 2;"},
      {"return sizeof i++;", "return 2;"},
      {"return sizeof (f());", "return 2;"},
      {"return sizeof (sf());", "return 6;"},
      {"return sizeof (sf().n) + i;", "return 4 + i;"},
      {"return sizeof (l = f()) + sizeof (\"text\");", "return 4 + 5;"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Compile(std::string(kDeclarations) + "int h() { " + c.body + " }\n")) << c.body;
    EXPECT_TRUE(Numbers().empty()) << c.body << ": " << testing::PrintToString(Diagnostics());
    const std::vector<u8> withSizeof = BytesOf("h", 24);
    ASSERT_TRUE(Compile(std::string(kDeclarations) + "int h() { " + c.same + " }\n")) << c.same;
    EXPECT_EQ(Hex(withSizeof), Hex(BytesOf("h", 24))) << c.body;
  }
}

TEST_F(SizeofTest, Diagnostics) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  } cases[] = {
      {"f", {2132}},  // a function has no size
      {"c ? p : 1", {401}},
      {"nothing", {493}},
      {"s.zz", {449}},
      {"*i", {459}},
      {"i(1)", {445}},
      {"5 = i", {458}},
      {"SET(&i, 3)", {399}},
      {"ipset(1)", {399}},
  };
  for (const Case& c : cases) {
    Compile(std::string(kDeclarations) + "unsigned h() { return sizeof (" + c.text + "); }\n");
    EXPECT_EQ(Numbers(), c.numbers) << c.text << ": " << testing::PrintToString(Diagnostics());
  }
}

// A name not declared before '(' is declared as a function returning int.
TEST_F(SizeofTest, AnUndeclaredCalleeIsAnIntFunction) {
  EXPECT_EQ(SizeOf("g(1)"), 2);
  EXPECT_TRUE(Numbers().empty()) << testing::PrintToString(Diagnostics());
  const SymbolEntry* g = Global("g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(static_cast<u32>(g->modifiers) & 3, 3u);
}

}  // namespace
