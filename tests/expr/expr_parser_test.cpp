// The expression parser: tree shapes, precedence, casts and type names, the
// operands of assignments, the deliberate limits and the parse frame.
#include <gtest/gtest.h>

#include <string>

#include "tests/expr/expr_test_support.h"

namespace {

struct ShapeCase {
  const char* text;
  const char* shape;  // TreeShape of the result, or "no tree"
};

void ExpectShapes(const ShapeCase* begin, const ShapeCase* end) {
  for (const ShapeCase* c = begin; c != end; ++c) EXPECT_EQ(ParseShape(c->text), c->shape) << c->text;
}

TEST(ExprParser, TreeShapes) {
  const ShapeCase cases[] = {
      {"x = y;", "=[x y] ;"},
      {"x, y)", ",[x y )]"},
      {"a, b, c;", ",[,[a b] c ;]"},
      {"a = b = c;", "=[a =[b c]] ;"},
      {"c ? x : y;", "?[c x y] ;"},
      {"c ? x : d ? y : z;", "?[c x ?[d y z]] ;"},
      {"a ? b, c : d;", "?[a ,[b c] d] ;"},
      {"-e;", "- e ;"},
      {"a * -b;", "*[a - b] ;"},
      {"!~*&p;", "! ~ * & p ;"},
      {"++e;", "++[e] ;"},
      {"e++;", "++[e] ;"},
      {"--e;", "--[e] ;"},
      {"e--;", "--[e] ;"},
      {"sizeof x;", "sizeof[x] ;"},
      {"sizeof sizeof x;", "sizeof[sizeof[x]] ;"},
      {"sizeof (v);", "sizeof[v] ;"},
      {"sizeof (int);", "sizeof[int] ;"},
      {"waitfordone f(x);", "waitfordone[([f x]] ;"},
      {"waitfordone f();", "waitfordone[([f]] ;"},
      {"waitfordone { f(); g(a, b) };", "waitfordone[([f] ([g ,[a b]]] ;"},
      {"a[i];", "[[a i] ;"},
      {"a[i][j];", "[[[[a i] j] ;"},
      {"f(a, b, c);", "([f ,[,[a b] c]] ;"},
      {"f();", "([f] ;"},
      {"s.m;", ".[s m] ;"},
      {"p->m;", "->[p m] ;"},
      {"p->m.n++;", "++[.[->[p m] n]] ;"},
      {"(1 + b) * c;", "*[([+[1 b] )] c] ;"},
      {"\"a\" \"b\";", "\"a\" \"b\" ;"},
      {"\"a\" \"b\"[1];", "[[\"a\" \"b\" 1] ;"},
      {"x;", "x ;"},
      {"0x10;", "0x10 ;"},
      {"'c';", "'c' ;"},
      {"1.5e3f)", "1.5e3f )"},
  };
  ExpectShapes(std::begin(cases), std::end(cases));
}

// Every binary level is left-associative and binds tighter than the one before.
TEST(ExprParser, PrecedenceLevels) {
  const ShapeCase cases[] = {
      {"a || b || c;", "||[||[a b] c] ;"},
      {"a || b && c;", "||[a &&[b c]] ;"},
      {"a && b && c;", "&&[&&[a b] c] ;"},
      {"a && b | c;", "&&[a |[b c]] ;"},
      {"a | b ^ c;", "|[a ^[b c]] ;"},
      {"a ^ b & c;", "^[a &[b c]] ;"},
      {"a & b == c;", "&[a ==[b c]] ;"},
      {"a == b != c;", "!=[==[a b] c] ;"},
      {"a != b < c;", "!=[a <[b c]] ;"},
      {"a < b > c <= d >= e;", ">=[<=[>[<[a b] c] d] e] ;"},
      {"a >= b << c;", ">=[a <<[b c]] ;"},
      {"a << b >> c;", ">>[<<[a b] c] ;"},
      {"a >> b + c;", ">>[a +[b c]] ;"},
      {"a - b - c;", "-[-[a b] c] ;"},
      {"a + b * c;", "+[a *[b c]] ;"},
      {"a * b / c % d;", "%[/[*[a b] c] d] ;"},
      {"a * (int) b;", "*[a ( int ) b] ;"},
      {"-a * b;", "*[- a b] ;"},
      {"-a[1];", "- [[a 1] ;"},
      {"a ? b : c = d;", "no tree"},  // the conditional's third operand is no assignment
      {"a = b ? c : d;", "=[a ?[b c d]] ;"},
      {"a || b ? c : d;", "?[||[a b] c d] ;"},
      {"a, b = c;", ",[a =[b c] ;]"},
  };
  ExpectShapes(std::begin(cases), std::end(cases));
}

TEST(ExprParser, AssignmentOperands) {
  const char* operators[] = {"=", "*=", "/=", "%=", "+=", "-=", "<<=", ">>=", "&=", "^=", "|="};
  for (const char* op : operators) {
    std::string text = std::string("a ") + op + " b;";
    EXPECT_EQ(ParseShape(text), std::string(op) + "[a b] ;") << text;
  }
  const ShapeCase cases[] = {
      {"a = b += c;", "=[a +=[b c]] ;"},
      {"f(x)[i] = 1;", "=[[[([f x] i] 1] ;"},
      {"*p = 1;", "=[* p 1] ;"},          // the unary's sibling list becomes the operator's children
      {"p->m = s.n = 2;", "=[->[p m] =[.[s n] 2]] ;"},
      {"++a = 1;", "=[++[a] 1] ;"},
      {"a + b = c;", "no tree"},          // a + b is no unary expression
      {"(int) x = 1;", "no tree"},        // a cast is no unary expression either
      {"a == b;", "==[a b] ;"},
      {"f(a = 1, b);", "([f ,[=[a 1] b]] ;"},
  };
  ExpectShapes(std::begin(cases), std::end(cases));
}

TEST(ExprParser, CastsAndTypeNames) {
  const ShapeCase cases[] = {
      {"(unsigned char *) p;", "( unsigned char * ) p ;"},
      {"(int (*)[4]) p;", "( int ( * ) [ 4 ] ) p ;"},
      {"(char)(int) p;", "( char ) ( int ) p ;"},
      {"(const volatile int * const *) p;", "( const volatile int * const * ) p ;"},
      {"(n) + 1;", "( n ) + 1 ;"},  // an identifier in parentheses is a type name
      {"(t) -x * 2;", "*[( t ) - x 2] ;"},
      {"sizeof (struct tag);", "sizeof[struct tag] ;"},
      {"sizeof (union u *);", "sizeof[union u *] ;"},
      {"sizeof (struct { int a; });", "sizeof[struct { int a ; }] ;"},
      {"sizeof (struct s { int a, *b[2]; char : 4; });",
       "sizeof[struct s { int a , * b [ 2 ] ; char : 4 ; }] ;"},
      {"sizeof (enum e { A, B = 2 });", "sizeof[enum e { A , B = 2 }] ;"},
      {"sizeof (enum e);", "sizeof[enum e] ;"},
      {"sizeof (long double);", "sizeof[long double] ;"},
      {"sizeof (double long);", "sizeof[double long] ;"},
      {"sizeof (unsigned long int);", "sizeof[unsigned long int] ;"},
      {"sizeof (signed short int);", "sizeof[signed short int] ;"},
      {"sizeof (int (*)(char, ...));", "sizeof[int ( * ) ( char , ... )] ;"},
      {"sizeof (int (*)(register int *p, char *));", "sizeof[int ( * ) ( register int * p , char * )] ;"},
      {"sizeof (int (*)(a, b));", "sizeof[int ( * ) ( a , b )] ;"},  // typedef names, not an identifier list
      {"sizeof (int (*)(char *a, long));", "sizeof[int ( * ) ( char * a , long )] ;"},
      {"sizeof (struct s { int a, b; });", "sizeof[struct s { int a , b ; }] ;"},  // no "," after a type here
      {"sizeof (int [2][3]);", "sizeof[int [ 2 ] [ 3 ]] ;"},
      {"sizeof (char [N + 1]);", "sizeof[char [ +[N 1] ]] ;"},  // a bound is a subtree
      {"sizeof (int (*)());", "sizeof[int ( * ) ( )] ;"},
  };
  ExpectShapes(std::begin(cases), std::end(cases));
}

// Limits the tree compiler relies on: these texts yield no tree and are
// compiled from the text alone. Each counts exactly one error.
TEST(ExprParser, DeliberateLimits) {
  const char* texts[] = {
      "(a + b);",                     // "(" and a name start a cast
      "(a + b) * c;",
      "(x);",                         // a cast needs an operand
      "sizeof (int) x;",
      "waitfordone { f(); };",        // no semicolon before the closing brace
      "waitfordone x;",
      "a + b = c;",
      "x",                            // no closing ")" or ";"
      "a = b",
      "",
      "sizeof (long long);",          // specifier combinations
      "sizeof (short long);",
      "sizeof (char int);",
      "sizeof (unsigned double);",
      "sizeof (signed unsigned);",
      "sizeof (long double signed);",
      "sizeof (void int);",
      "sizeof (const const int);",
      "sizeof (int * const const);",
      "sizeof (int (*)(int n));",     // n is taken as a second type specifier
      "sizeof (int (*)(char c[]));",
      "sizeof (int (*)(int a, char));", // a name before "," is a typedef name in a parameter
      "sizeof (struct s { int a : 3; });",
      "(shared int) x;",              // shared is a name, so a typedef name
      "sizeof (int (*));",            // a parenthesised declarator needs a suffix
      "sizeof (int (*)(...));",
      "sizeof (enum e { A, });",
      "sizeof (struct { });",
      "f(a,);",
      "a[];",
  };
  for (const char* text : texts) {
    int errors = 0;
    EXPECT_EQ(ParseShape(text, &errors), "no tree") << text;
    EXPECT_EQ(errors, 1) << text;
  }
}

TEST(ExprParser, TreeLinksAndMark) {
  ScopedParserHolder holder;
  AST* tree = ParseExpressionText("a = b + 1;");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->mark, 1);
  EXPECT_EQ(tree->parent(), nullptr);
  EXPECT_EQ(tree->previousSibling(), nullptr);
  int checked = 0;
  auto check = [&](auto&& self, AST* parent) -> void {
    AST* previous = nullptr;
    for (AST* node = parent->firstChild(); node != nullptr; node = node->nextSibling()) {
      EXPECT_EQ(node->parent(), parent) << node->text();
      EXPECT_EQ(node->previousSibling(), previous) << node->text();
      EXPECT_EQ(node->mark, 0) << node->text();
      ++checked;
      self(self, node);
      previous = node;
    }
  };
  check(check, tree);
  EXPECT_EQ(checked, 4);  // a, +, b, 1
  AST* end = tree->nextSibling();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->type(), SEMICOLON);
  EXPECT_EQ(end->previousSibling(), tree);
  EXPECT_EQ(end->parent(), nullptr);
  ExprTreeFree(tree);
}

TEST(ExprParser, NodesKeepTokenLines) {
  ScopedParserHolder holder;
  AST* tree = ParseExpressionText("a +\n\n b;");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->type(), PLUS);
  EXPECT_EQ(tree->line(), 1);
  EXPECT_EQ(tree->firstChild()->nextSibling()->line(), 3);
  ExprTreeFree(tree);
}

// One holder serves many parses; nothing of an earlier parse survives, not
// even lookahead the earlier parse buffered but never read.
TEST(ExprParser, HolderIsReusedCleanly) {
  ScopedParserHolder holder;
  // The trial of the parameter's declarator reads past the bound "+", where
  // the parse then stops.
  EXPECT_EQ(ParseExpressionText("sizeof (int (*)(char (*a)[+]));"), nullptr);
  EXPECT_TRUE(holder.box().tokens().hasUnreadTokens());
  struct Step {
    const char* text;
    const char* shape;
  };
  const Step steps[] = {
      {"x;", "x ;"}, {"\"open", "no tree"}, {"y;", "y ;"}, {"/* open", "no tree"}, {"z;", "z ;"},
      {"'a", "no tree"}, {"1;", "1 ;"},
  };
  for (const Step& step : steps) {
    AST* tree = ParseExpressionText(step.text);
    EXPECT_EQ(tree == nullptr ? "no tree" : TreeShape(tree), step.shape) << step.text;
    EXPECT_EQ(holder.box().parser().syntaxErrors(), tree == nullptr ? 1 : 0) << step.text;
    ExprTreeFree(tree);
  }
}

TEST(ExprParser, HoldersNest) {
  ScopedParserHolder outer;
  AST* first = ParseExpressionText("a = 1;");
  {
    ScopedParserHolder inner;
    AST* nested = ParseExpressionText("b;");
    EXPECT_EQ(TreeShape(nested), "b ;");
    ExprTreeFree(nested);
  }
  AST* second = ParseExpressionText("c;");
  EXPECT_EQ(TreeShape(first), "=[a 1] ;");
  EXPECT_EQ(TreeShape(second), "c ;");
  ExprTreeFree(first);
  ExprTreeFree(second);
}

TEST(ExprParser, NoHolderNoTree) {
  ScopedParserHolder holder;
  ExprParserReset();
  EXPECT_EQ(gParserHolder, nullptr);
  EXPECT_EQ(ParseExpressionText("x;"), nullptr);
}

// Syntax errors, failed specifier checks and invalid tokens print nothing.
TEST(ExprParser, NothingIsPrinted) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const char* text : {"(a + b);", "sizeof (long long);", "$ x @;", "'ab' ;", "a +;", "# 12", "f(,);"}) {
    ParseShape(text);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ExprParser, PanicThrowsInsteadOfExiting) {
  ScopedParserHolder holder;
  EXPECT_THROW(holder.box().parser().panic("test"), ExprParserPanic);
  EXPECT_THROW(holder.box().tokens().panic("test"), ExprParserPanic);
  AST* tree = ParseExpressionText("x;");
  EXPECT_EQ(TreeShape(tree), "x ;");
  ExprTreeFree(tree);
}

TEST(ExprParser, TypeNamePredicateAcceptsEveryText) {
  ScopedParserHolder holder;
  for (const char* text : {"int", "x", "", "shared", "1"}) EXPECT_TRUE(holder.box().parser().isTypeName(text));
}

// A parse that consumes more tokens than its budget is abandoned with no
// tree, and the holder stays usable.
TEST(ExprParser, WorkIsBounded) {
  ScopedParserHolder holder;
  holder.box().parser().setTokenBudget(40);
  std::string sum = "x";
  for (int i = 0; i < 30; ++i) sum += " + x";
  EXPECT_EQ(ParseExpressionText((sum + ";").c_str()), nullptr);
  AST* tree = ParseExpressionText("a = 1;");
  EXPECT_EQ(TreeShape(tree), "=[a 1] ;");
  ExprTreeFree(tree);
}

// Nested parentheses, alone, around an assignment or as arguments, are read
// once each: nesting of 60 stays far within the token budget and gives a tree
// (read twice at each level it would take 2^60 tokens).
TEST(ExprParser, NestedParenthesesAreReadOnce) {
  auto nested = [](const std::string& inner, int depth) {
    const std::size_t n = static_cast<std::size_t>(depth);
    return std::string(n, '(') + inner + std::string(n, ')');
  };
  const std::string texts[] = {
      nested("1", 60) + ";",
      "a = " + nested("1 + b", 60) + ";",
      nested("*p = 1", 60) + ";",
      "f" + nested("2", 60) + ";",
      "f(" + nested("1", 30) + ", g" + nested("2 * y", 30) + ")[0] = " + nested("3", 30) + ";",
  };
  for (const std::string& text : texts) EXPECT_NE(ParseShape(text), "no tree") << text;
  EXPECT_EQ(ParseShape(nested("*p + 1 = c", 60) + ";"), "no tree");
}

// Long chains of prefix operators nest the rules deeply; past the stack
// budget the parse is abandoned instead of overflowing the stack. A long flat
// list (adjacent strings) is no nesting and still gives a tree.
TEST(ExprParser, DepthIsBounded) {
  struct Case {
    std::string item;
    int count;
    std::string end;
    bool tree;
  };
  const Case cases[] = {
      {"-", 200, "x;", true},           {"-", 200000, "x;", false}, {"(int)", 100000, "x;", false},
      {"sizeof ", 100000, "x;", false}, {"\"s\" ", 100000, ";", true},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.count; ++i) text += c.item;
    text += c.end;
    EXPECT_EQ(ParseShape(text) != "no tree", c.tree) << c.item << " * " << c.count;
  }
}

}  // namespace
