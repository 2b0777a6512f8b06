// Texts that once brought the compiler down: each compile must end with its
// diagnostics, whatever the text.
#include <string>
#include <vector>

#include "tests/frontend/front_end_fixture.h"

namespace {

class HostileInputTest : public FrontEndTest {};

// open and close repeated depth times around inner, ten to a line (a line
// has a length limit of its own).
std::string Nest(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open + (i % 10 == 9 ? "\n" : "");
  text += inner;
  for (int i = 0; i < depth; ++i) text += close + (i % 10 == 9 ? "\n" : "");
  return text;
}

std::string InMain(const std::string& body) { return "main() {\n" + body + "\n}\n"; }

// Nesting beyond the limits of the recursive parts ends the compile with a
// fatal error (expressions 9727, statements 9728, declarators 9729) where
// the host's stack would otherwise run out; nesting within them compiles.
TEST_F(HostileInputTest, DeepNestingEndsTheCompileInsteadOfTheStack) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"parentheses within the limit", InMain("a = " + Nest("(", "1", ")", 200) + ";"), {}},
      {"subscripts within the limit", InMain("a = " + Nest("b[", "0", "]", 200) + ";"), {}},
      {"blocks within the limit", InMain(Nest("{", "a = 1;", "}", 1000)), {}},
      {"parentheses", InMain("a = " + Nest("(", "1", ")", 3000) + ";"), {9727}},
      {"subscripts", InMain("a = " + Nest("b[", "0", "]", 3000) + ";"), {9727}},
      {"conditionals", InMain("a = " + Nest("a ? 1 : ", "1", "", 20000) + ";"), {9727}},
      {"assignments", InMain(Nest("a = ", "1", "", 20000) + ";"), {9727}},
      {"sizeof", InMain("a = " + Nest("sizeof ", "a", "", 20000) + ";"), {9727}},
      {"blocks", InMain(Nest("{", "a = 1;", "}", 50000)), {9728}},
      {"declarator parentheses", "int " + Nest("(", "x", ")", 20000) + ";\n", {9729}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool completed = Compile("int a; int b[2];\n" + c.text);
    EXPECT_EQ(completed, c.numbers.empty());
    EXPECT_EQ(Numbers(), c.numbers);
  }
}

}  // namespace
