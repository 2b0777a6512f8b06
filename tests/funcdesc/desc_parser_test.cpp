// The description parser against blocks well-formed and broken: the
// prototype's types and names, the section texts, and the recovery after a
// prototype that cannot be read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "compcore/funcdesc/desc_scanner.h"
#include "compcore/funcdesc/func_description.h"

namespace {

// Runs description blocks through FuncDescription and compares what it extracts with a table of
// expected results, then checks the scanner beneath it one token at a time. The parser does all
// its work in the constructor, so a test builds an object from the text and reads its fields. A
// prototype supplies the return type, name and parameters; numbered PARAMETER sections then attach
// their text to those parameters, so they depend on a prototype read earlier. A broken prototype
// loses its own results but not the sections that follow it.
struct Param {
  std::string type;
  std::string name;
  std::string description;
};

// An unset optional means that the parser found no such part, which is different from an empty
// text. The last two fields have defaults so that rows without these sections can leave them out.
struct BlockCase {
  const char* what;
  const char* text;
  std::optional<std::string> returnType;
  std::optional<std::string> name;
  // An ellipsis counts as a parameter of its own, with type "..." and no name, in addition to
  // setting variadic.
  std::vector<Param> params;
  bool variadic;
  std::optional<std::string> syntax;
  std::optional<std::string> description;
  std::optional<std::string> returnValue = std::nullopt;
  std::optional<std::string> keyWords = std::nullopt;
};

using std::nullopt;

// The first line of each text is the function's name, which the prototype must repeat. A missing
// return type becomes int, and the last of several words in a parameter is its name, so "unsigned
// long" gives type "unsigned" and name "long". Types are cut to 32 characters while the syntax
// text keeps the full spelling. When a prototype breaks off, the parameters completed so far
// remain: "int a, char *b" without its ')' leaves only a. A second prototype starts the list
// afresh, so PARAMETER1 then describes b and PARAMETER2 is dropped.
const BlockCase kBlocks[] = {
    {"every section", "foo\nSYNTAX: int foo(int a, char *b);\nDESCRIPTION: d\nPARAMETER1: p1\nPARAMETER2: p2\nRETURN VALUE: r\nKEY WORDS: k",
     "int", "foo", {{"int", "a", "p1"}, {"char *", "b", "p2"}}, false, "int foo(int a, char *b);", "d", "r", "k"},
    {"no prototype", "foo\nDESCRIPTION: only text\n", nullopt, nullopt, {}, false, nullopt, "only text"},
    {"a list of void", "f\nSYNTAX: int f(void);\n", "int", "f", {}, false, "int f(void);", nullopt},
    {"an empty list", "f\nSYNTAX: void f();\n", "void", "f", {}, false, "void f();", nullopt},
    {"a pointer to void", "f\nSYNTAX: void f(void *p);\n", "void", "f", {{"void *", "p", ""}}, false, "void f(void *p);", nullopt},
    {"ellipsis after a comma", "printf\nSYNTAX: int printf(char *fmt, ...);\n", "int", "printf",
     {{"char *", "fmt", ""}, {"...", "", ""}}, true, "int printf(char *fmt, ...);", nullopt},
    {"ellipsis straight after the name", "printf\nSYNTAX: int printf(char *fmt...);\n", "int", "printf",
     {{"char *", "fmt", ""}, {"...", "", ""}}, true, "int printf(char *fmt...);", nullopt},
    {"no return type, single words", "name\nSYNTAX: name(x, y);\n", "int", "name", {{"x", "", ""}, {"y", "", ""}}, false,
     "name(x, y);", nullopt},
    {"two words without a name", "f\nSYNTAX: long f(unsigned long);\n", "long", "f", {{"unsigned", "long", ""}}, false,
     "long f(unsigned long);", nullopt},
    {"a type alone", "f\nSYNTAX: long f(long);\n", "long", "f", {{"long", "", ""}}, false, "long f(long);", nullopt},
    {"struct, array and function pointer",
     "sort\nSYNTAX: void sort(struct tm *p, char *argv[], int (*cmp)(void *, void *));\n", "void", "sort",
     {{"struct tm *", "p", ""}, {"char *[]", "argv", ""}, {"int (*)()", "cmp", ""}}, false,
     "void sort(struct tm *p, char *argv[], int (*cmp)(void *, void *));", nullopt},
    {"pointer return type", "strcpy\nSYNTAX:\n   char *strcpy(char *dst,\n      char *src) ;\nDESCRIPTION: copies",
     "char *", "strcpy", {{"char *", "dst", ""}, {"char *", "src", ""}}, false, "char *strcpy(char *dst,\n      char *src) ;",
     "copies"},
    {"parameter numbers out of range are dropped", "f\nSYNTAX: int f(int a);\nPARAMETER0: zero\nPARAMETER3: three\nPARAMETER1: one\n",
     "int", "f", {{"int", "a", "one"}}, false, "int f(int a);", nullopt},
    {"SYNTAX: starts a section inside a line", "f\nDESCRIPTION: see SYNTAX: int f(int a);\n", "int", "f",
     {{"int", "a", ""}}, false, "int f(int a);", "see"},
    {"a longer word is no keyword", "f\nDESCRIPTION: uses SYNTAXES: here, SYNTAX : there\n", nullopt, nullopt, {}, false,
     nullopt, "uses SYNTAXES: here, SYNTAX : there"},
    {"line breaks kept, trailing blanks cut", "f\nDESCRIPTION: line one\n\n  line two \t\r\n\n", nullopt, nullopt, {}, false,
     nullopt, "line one\n\n  line two"},
    {"keywords without their inner blank", "f\nRETURNVALUE: r\nKEYWORDS:k\n", nullopt, nullopt, {}, false, nullopt, nullopt,
     "r", "k"},
    {"a later section replaces", "f\nDESCRIPTION: one\nDESCRIPTION: two\n", nullopt, nullopt, {}, false, nullopt, "two"},
    {"texts cut to their limits", "f\nSYNTAX: int f(unsigned_type_name_much_longer_than_the_limit x);\n", "int", "f",
     {{"unsigned_type_name_much_longer_t", "x", ""}}, false,
     "int f(unsigned_type_name_much_longer_than_the_limit x);", nullopt},
    // Broken prototypes: the block reading goes on after them.
    {"a section keyword before the ')'", "f\nSYNTAX: int f(int a, char *b\nDESCRIPTION: d\nPARAMETER1: p\n", nullopt,
     nullopt, {{"int", "a", ""}}, false, nullopt, "d"},
    {"the ')' last in the block", "f\nSYNTAX: int f(int a)", nullopt, nullopt, {{"int", "a", ""}}, false, nullopt, nullopt},
    {"a missing ']'", "f\nSYNTAX: int f(char s[4;\nRETURN VALUE: r\n", nullopt, nullopt, {}, false, nullopt, nullopt, "r"},
    {"a second prototype after a failed one", "f\nSYNTAX: int f(int a\nSYNTAX: int f(long b);\nPARAMETER1: one\nPARAMETER2: two\n",
     "int", "f", {{"long", "b", "one"}}, false, "int f(long b);", nullopt},
    {"an empty block", "", nullopt, nullopt, {}, false, nullopt, nullopt},
};

class DescriptionBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DescriptionBlocks, Parse) {
  const BlockCase& c = GetParam();
  FuncDescription d(c.text);
  // Comparing optionals also checks presence: an unset value equals only another unset value, so
  // an empty text would fail where nothing is expected.
  EXPECT_EQ(d.returnType, c.returnType);
  EXPECT_EQ(d.name, c.name);
  EXPECT_EQ(d.variadic, c.variadic);
  EXPECT_EQ(d.syntax, c.syntax);
  EXPECT_EQ(d.description, c.description);
  EXPECT_EQ(d.returnValue, c.returnValue);
  EXPECT_EQ(d.keyWords, c.keyWords);
  // Must stop the test on a mismatch, because the loop below dereferences ParameterAt(i), which is
  // null past the last parameter.
  ASSERT_EQ(d.ParameterCount(), c.params.size());
  for (std::size_t i = 0; i < c.params.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.ParameterAt(i)->type(), c.params[i].type);
    EXPECT_EQ(d.ParameterAt(i)->name(), c.params[i].name);
    EXPECT_EQ(d.ParameterAt(i)->description(), c.params[i].description);
  }
}

// Tests are named by row index because GoogleTest allows only letters, digits and underscores in
// these names, and the row titles contain blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, DescriptionBlocks, ::testing::ValuesIn(kBlocks),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::to_string(info.index); });

// The block is headed foo but declares bar, so the parameter list is not recognised as one.
// PARAMETER1 then has nothing to attach to, while DESCRIPTION is still read.
TEST(DescriptionBlocks, NameMissingFromThePrototypeGivesNoParameters) {
  // The '(' after another name is read as a parenthesised declarator.
  FuncDescription d("foo\nSYNTAX: int bar(int a, char *b);\nDESCRIPTION: d\nPARAMETER1: p\n");
  EXPECT_EQ(d.ParameterCount(), 0u);
  EXPECT_EQ(d.description, "d");
}

TEST(DescriptionBlocks, ParameterAccessPastTheEnd) {
  FuncDescription d("f\nSYNTAX: int f(int a);\nPARAMETER1: the a\n");
  EXPECT_EQ(d.ParameterAt(1), nullptr);
  // Unlike ParameterAt, which gives null, a copy past the end is a blank parameter that can be
  // used without a check.
  Parameter past = d.CopyParameter(5);
  // The joined text is empty only if all three parts are, so one comparison covers them.
  EXPECT_EQ(past.type() + past.name() + past.description(), "");
  Parameter copy = d.CopyParameter(0);
  EXPECT_EQ(copy.description(), "the a");
  // Appending adds to the end without looking for duplicates: the copy of a becomes a second
  // parameter, also named a, at index 1.
  d.AppendParameter(copy);
  EXPECT_EQ(d.ParameterCount(), 2u);
  EXPECT_EQ(d.ParameterAt(1)->name(), "a");
  Parameter longText;
  // A description that is too long is cut to the limit rather than refused.
  longText.SetDescription(std::string(3000, 'x'));
  EXPECT_EQ(longText.description().size(), kParamDescriptionLimit);
}

// The token text is the exact stretch that was consumed, including any blanks taken along with a
// section keyword.
struct TokenCase {
  const char* text;
  int code;
  const char* token;
};

// A run of dots is one token: three make an ellipsis, two or four do not. A section keyword must
// be in capitals with its colon directly attached, and it swallows the blanks after the colon;
// otherwise the word is a plain identifier. PARAMETER also needs a number before the colon.
// Outside keywords blanks come singly, so "\r\n" yields just "\r".
const TokenCase kTokens[] = {
    {"...x", kTokEllipsis, "..."},
    {"....", kTokOther, "...."},
    {"..", kTokOther, ".."},
    {"1234a", kTokNumber, "1234"},
    {"name_1(", kTokIdentifier, "name_1"},
    {"SYNTAX: \n\t int", kTokSyntax, "SYNTAX: \n\t "},
    {"SYNTAX :", kTokIdentifier, "SYNTAX"},
    {"syntax: x", kTokIdentifier, "syntax"},
    {"DESCRIPTION:x", kTokDescription, "DESCRIPTION:"},
    {"PARAMETER12:  y", kTokParameter, "PARAMETER12:  "},
    {"PARAMETER 3: y", kTokParameter, "PARAMETER 3: "},
    {"PARAMETER: y", kTokIdentifier, "PARAMETER"},
    {"RETURN\nVALUE: v", kTokReturnValue, "RETURN\nVALUE: "},
    {"KEYWORDS: w", kTokKeyWords, "KEYWORDS: "},
    {"\x1A", kTokBlank, "\x1A"},
    {"\r\n", kTokBlank, "\r"},
    {"&", kTokAmpersand, "&"},
    {"]", kTokBracketClose, "]"},
    {"+", kTokOther, "+"},
    {"", kTokEnd, ""},
};

TEST(DescriptionTokens, Scan) {
  for (const TokenCase& c : kTokens) {
    SCOPED_TRACE(c.text);
    // Only the first token is scanned, starting at offset 0; what follows in the text shows where
    // the scanner stops.
    DescToken t = ScanDescToken(c.text, 0);
    EXPECT_EQ(t.code, c.code);
    EXPECT_EQ(t.text, c.token);
  }
}

TEST(DescriptionTokens, ParameterNumbers) {
  EXPECT_EQ(SectionParameterNumber("PARAMETER12: "), 12u);
  EXPECT_EQ(SectionParameterNumber("PARAMETER 3:"), 3u);
  // 0 stands for an unusable number. Parameters count from 1, so a section with this result
  // matches none and is dropped, like the PARAMETER0 row in the table above.
  EXPECT_EQ(SectionParameterNumber("PARAMETER-1:"), 0u);
  // 99999999999 does not fit in 32 bits. It must give 0 and not a wrapped value that could match a
  // real parameter.
  EXPECT_EQ(SectionParameterNumber("PARAMETER99999999999:"), 0u);
}

}  // namespace
