/*
 * Checks how a define text becomes preprocessor macros. ParseDefines splits the text into staged
 * name and value pairs and records where it went wrong, CommitDefines turns the staged pairs into
 * the cleaned committed list, and ApplyProjectDefines passes that list on to the macro recorder in
 * ProjectTestEnv. CheckDefines, Load and SetDefines drive the same stages with a user question or
 * a file around them. Staging therefore has to come before committing, and committing before
 * applying.
 */
#include <gtest/gtest.h>

#include "compcore/project/project_defines_text.h"
#include "compcore/project/project_keys.h"
#include "compcore/project/project_live_options.h"
#include "platform/ini_file.h"
#include "tests/project/project_test_env.h"

namespace {

using Pairs = std::vector<std::string>;

TEST(ProjectDefinesTest, ParsesAndCommitsTheDefinesText) {
  // Pairs is a flat list: name, value, name, value. An errorOffset of -1 means no error; otherwise
  // it counts from the start of the whole text, and error holds the faulty definition up to the
  // offending character. In "A=1;B C;D=2" the C sits at offset 6 and the error text is "B C".
  struct Case {
    const char* text;
    const char* error;
    int errorOffset;
    Pairs staged;
    Pairs committed;
  } cases[] = {
      {"", "", -1, {}, {}},
      {" ;; ; ", "", -1, {}, {}},
      {"A", "", -1, {"A", ""}, {"A", ""}},
      {"A;B", "", -1, {"A", "", "B", ""}, {"A", "", "B", ""}},
      {"A=1;B ;C", "", -1, {"A", "1", "B", "", "C", ""}, {"A", "1", "B", "", "C", ""}},
      {" A = 1 ; B=2", "", -1, {"A", "1 ", "B", "2"}, {"A", "1", "B", "2"}},
      {"A=1;A=2", "", -1, {"A", "1", "A", "2"}, {"A", "2"}},
      {"a=1;A=2", "", -1, {"a", "1", "A", "2"}, {"a", "1", "A", "2"}},
      {"A=;B=1", "", -1, {"A", "", "B", "1"}, {"A", "", "B", "1"}},
      {"A=", "", -1, {"A", ""}, {"A", ""}},
      {"A\t=\t;", "", -1, {"A", ""}, {"A", ""}},
      {"A=x\\;y", "", -1, {"A", "x\\;y"}, {"A", "x;y"}},
      {"A=\\\"q\\\"", "", -1, {"A", "\\\"q\\\""}, {"A", "\"q\""}},
      {"A=\\\\", "", -1, {"A", "\\\\"}, {"A", "\\"}},
      {"A=\\\\\\;", "", -1, {"A", "\\\\\\;"}, {"A", "\\;"}},
      {"A=x\\", "", -1, {"A", "x\\"}, {"A", "x\\"}},
      {"A=1 2 = 3", "", -1, {"A", "1 2 = 3"}, {"A", "1 2 = 3"}},
      {"_x9=\x07\x08", "", -1, {"_x9", "\x07\x08"}, {"_x9", "\x07\x08"}},
      {"A B", "A B", 2, {}, {}},
      {"1A", "1", 0, {}, {}},
      {"A-B=1", "A-", 1, {}, {}},
      {"A=1;B C;D=2", "B C", 6, {"A", "1"}, {"A", "1"}},
      {"A=1; =2", "=", 5, {"A", "1"}, {"A", "1"}},
      {"A  \tx", "A  \tx", 4, {}, {}},
  };
  ProjectTestEnv env;
  for (const Case& c : cases) {
    // A new project for each case keeps pairs staged by one text out of the next.
    TVKProject project(env.Path("p.vkp"));
    EXPECT_EQ(project.ParseDefines(c.text), c.error) << c.text;
    EXPECT_EQ(project.defineErrorOffset(), c.errorOffset) << c.text;
    EXPECT_EQ(project.stagedDefines(), c.staged) << c.text;
    // Committing is valid after an error too and keeps the pairs before it. This step trims
    // values, resolves escapes and merges equal names, so "A=1;A=2" is staged as two pairs but
    // committed as one with the value 2. Names differing in case stay separate.
    project.CommitDefines();
    EXPECT_EQ(project.committedDefines(), c.committed) << c.text;
  }
}

TEST(ProjectDefinesTest, CleansValues) {
  // A backslash is dropped only before the given character or another backslash, in one pass from
  // the left. In \\; the first two characters become one backslash and the semicolon is then
  // plain, giving \; with nothing scanned again. A lone backslash at the end stays.
  struct Case {
    const char* text;
    char c;
    const char* result;
  } cases[] = {
      {"a\\;b", ';', "a;b"},       {"\\\\;", ';', "\\;"},     {"\\\\\\\\", '\\', "\\\\"},
      {"\\\\\\", '\\', "\\\\"},    {"x\\\"", '"', "x\""},     {"\\", ';', "\\"},
      {"\\;\\;", ';', ";;"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    removeEscapes(text, c.c);
    EXPECT_EQ(text, c.result) << c.text;
  }
  EXPECT_EQ(trimBlanks(" \t a b\t "), "a b");
  EXPECT_EQ(trimBlanks("\t"), "");
}

TEST(ProjectDefinesTest, AsksAboutAFaultyTextUnlessTheProgressBoxIsShown) {
  ProjectTestEnv env;
  TVKProject project(env.Path("p.vkp"));
  EXPECT_TRUE(project.CheckDefines("A=1"));
  EXPECT_TRUE(env.ui.boxes.empty());

  env.ui.progressShown = true;
  EXPECT_TRUE(project.CheckDefines("A=1;B C"));
  EXPECT_TRUE(env.ui.boxes.empty());
  env.ui.progressShown = false;

  env.ui.answers = {kAnswerYes, kAnswerNo};
  // The recorder hands out the queued answers in order, so Yes belongs to this call and No to the
  // next.
  EXPECT_FALSE(project.CheckDefines("A=1;B C"));  // Yes: correct the text
  EXPECT_TRUE(project.CheckDefines("A=1;B C"));   // No: take what came before the error
  ASSERT_EQ(env.ui.boxes.size(), 2u);
  EXPECT_EQ(env.ui.boxes[0].text, "Error at \"B C\". Correct it?");
  EXPECT_EQ(env.ui.boxes[0].caption, "Project defines");
  EXPECT_EQ(env.ui.boxes[0].flags, static_cast<unsigned>(kBoxYesNo | kBoxIconError));
  // Several checks have run on this project by now, yet A appears once: a new check replaces the
  // staged pairs instead of adding to them.
  EXPECT_EQ(project.stagedDefines(), (Pairs{"A", "1"}));
}

TEST(ProjectDefinesTest, LoadCommitsWhatCameBeforeAnAcceptedError) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string path = env.Path("d.vkp");
  WriteBytes(path, "[DEFINES]\nDefines=A=1;B C;D=2\n");
  env.ui.answers = {kAnswerNo};
  TVKProject project(path);
  ASSERT_TRUE(project.Load());
  EXPECT_EQ(project.committedDefines(), (Pairs{"A", "1"}));
  // The text is kept whole, including the part that was not committed.
  EXPECT_EQ(project.definesText(), "A=1;B C;D=2");

  env.ui.answers = {kAnswerYes};
  TVKProject refused(path);
  // Yes rejects the defines but does not fail the load, so the result is still true with an empty
  // committed list.
  ASSERT_TRUE(refused.Load());
  EXPECT_TRUE(refused.committedDefines().empty());
  EXPECT_EQ(env.ui.boxes.size(), 2u);
}

TEST(ProjectDefinesTest, SetDefinesCommitsTheCheckedTextAndWritesIt) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string path = env.Path("d.vkp");
  TVKProject project(path);
  ASSERT_TRUE(project.CheckDefines("X = 5 ; Y"));
  // The pairs were staged by the check above. The file gets the text exactly as typed, blanks
  // included, while the committed values are trimmed.
  project.SetDefines("X = 5 ; Y");
  EXPECT_EQ(project.committedDefines(), (Pairs{"X", "5", "Y", ""}));
  IniFile ini;
  ini.Load(path);
  EXPECT_EQ(ini.Find("DEFINES", "Defines"), "X = 5 ; Y");
}

TEST(ProjectDefinesTest, AppliesTheDefinesAndTheDebugKernelMacros) {
  ProjectTestEnv env;
  TVKProject project(env.Path("p.vkp"));
  project.ParseDefines(std::string("A=1;GONE=") + kUndefineMarker + ";B=x\\;y;A=3");
  project.CommitDefines();
  gEnableBreakpoints = 0;
  gEnableAsmSingleStep = 1;
  gEnableWatchExpressions = 7;
  gMaxBreakpoints = 65535;
  gMaxWatchExpressions = 8;
  EXPECT_TRUE(project.ApplyProjectDefines());
  // A keeps its first position but takes its last value, 3. The debug macros follow the project's
  // own defines; switches are reduced to 0 or 1, so 7 becomes 1, while the two maxima keep their
  // numbers.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"A", "3"},
      {"GONE", "<undef>"},
      {"B", "x;y"},
      {"_DK_ENABLE_BREAKPOINTS_", "0"},
      {"_DK_ENABLE_ASMSINGLESTEP_", "1"},
      {"_DK_ENABLE_WATCHEXPRESSIONS_", "1"},
      {"_DK_MAX_BREAKPOINTS_", "65535"},
      {"_DK_MAX_WATCHES_", "8"},
  };
  EXPECT_EQ(env.macros.calls, expected);
}

TEST(ProjectDefinesTest, StagesEveryDefinitionOfALongTextInOrder) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "N" + std::to_string(i) + "=" + std::to_string(i * 3) + ";";
  int count = 0;
  // The count doubles as the expected index, so a definition that is lost, repeated or out of
  // order breaks the comparison. The closing semicolon must not produce an extra call.
  DefinesScanResult result = ScanDefinesText(text, [&](std::string_view name, std::string_view value) {
    EXPECT_EQ(name, "N" + std::to_string(count));
    EXPECT_EQ(value, std::to_string(count * 3));
    ++count;
  });
  EXPECT_EQ(result.errorOffset, -1);
  EXPECT_EQ(count, 500);
}

}  // namespace
