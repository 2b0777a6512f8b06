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

TEST_F(HostileInputTest, DeeplyNestedExpressionsEndTheCompileInsteadOfTheStack) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"parentheses within the limit", "a = " + Nest("(", "1", ")", 200) + ";", {}},
      {"subscripts within the limit", "a = " + Nest("b[", "0", "]", 200) + ";", {}},
      {"parentheses", "a = " + Nest("(", "1", ")", 3000) + ";", {9727}},
      {"subscripts", "a = " + Nest("b[", "0", "]", 3000) + ";", {9727}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool completed = Compile("int a; int b[2]; int f(int x) { return x; }\nmain() {\n" + c.body + "\n}\n");
    EXPECT_EQ(completed, c.numbers.empty());
    EXPECT_EQ(Numbers(), c.numbers);
  }
}

}  // namespace
