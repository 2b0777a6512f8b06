#include "gui/shellmodels/search_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/settings/app_settings.h"
#include "gui/settings/settings_tables.h"
#include "gui/shellmodels/search_state.h"
#include "tests/gui_shellmodels/search_fixture.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

// The first two lines, joined by '|'.
std::string Lines(EditorPaneModel& pane) { return pane.edit().LineText(0) + "|" + pane.edit().LineText(1); }

using SearchDialogsTest = SearchFixture;

// OK adds a text the history lacks, once; a longer text listed does not count.
// A dialog closed without OK changes nothing.
TEST_F(SearchDialogsTest, TheFindHistoryTakesNewTextsOnce) {
  gEnvironmentSettings.findHistory.Add("abcd");
  for (int round = 0; round < 2; ++round) {
    FindDialogModel find;
    find.text = "abc";
    find.matchCase = true;
    find.Accept();
  }
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries(), (std::vector<std::string>{"abcd", "abc"}));
  EXPECT_EQ(FindDialogModel().history(), (std::vector<std::string>{"abc", "abcd"}));
  EXPECT_EQ(gFindText, "abc");
  EXPECT_EQ(gEnvironmentSettings.caseSensitiveSearch, 1);
  {
    FindDialogModel cancelled;
    EXPECT_EQ(cancelled.text, "abc");
    EXPECT_TRUE(cancelled.matchCase);
    cancelled.text = "zzz";
    cancelled.matchCase = false;
  }
  EXPECT_EQ(gFindText, "abc");
  EXPECT_EQ(gEnvironmentSettings.caseSensitiveSearch, 1);
  EXPECT_EQ(gEnvironmentSettings.findHistory.count(), 2);
  // Sixteen texts: the fifteen newest stay.
  for (int i = 0; i < 16; ++i) {
    FindDialogModel find;
    find.text = "t" + std::to_string(i);
    find.Accept();
  }
  EXPECT_EQ(gEnvironmentSettings.findHistory.count(), HistoryList::kBound);
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries().front(), "t1");
  // No text: OK stays disabled.
  FindDialogModel empty;
  empty.text.clear();
  EXPECT_FALSE(empty.CanAccept());
}

// The find text starts as a selection within a line, else the last text.
TEST_F(SearchDialogsTest, FindStartsFromTheSelectionWithinALine) {
  auto pane = Open("int alpha;\nint beta;\n");
  gFindText = "last";
  struct Case {
    i32 from, to;
    const char* text;
    bool selection;
  } cases[] = {{P(0, 4), P(0, 9), "alpha", true},
               {P(0, 9), P(0, 4), "alpha", true},
               {P(0, 4), P(1, 2), "last", true},
               {P(0, 4), P(0, 4), "last", false}};
  for (const Case& c : cases) {
    pane->SetSelection(c.from, c.to);
    SearchContext context = SearchContextOf(*pane);
    EXPECT_EQ(context.hasSelection, c.selection);
    EXPECT_EQ(FindDialogModel(context).text, c.text);
    EXPECT_EQ(ReplaceDialogModel(context).find, "last");
  }
}

// The options of the dialog choose the match: case, whole words, direction,
// from the caret.
TEST_F(SearchDialogsTest, FindRunsWithTheDialogsOptions) {
  auto pane = Open("Ab ab_x xab ab AB\n");
  struct Case {
    bool matchCase, wholeWord, backward, fromCaret;
    i32 caret;
    i32 found;
  } cases[] = {
      {false, false, false, false, P(0, 9), P(0, 0)},  // from the start
      {true, false, false, false, P(0, 0), P(0, 3)},
      {false, true, false, true, P(0, 1), P(0, 12)},   // ab_x and xab are no words
      {true, true, false, false, P(0, 0), P(0, 12)},
      {false, false, true, true, P(0, 14), P(0, 12)},  // back from the caret
      {false, true, true, true, P(0, 12), P(0, 0)},
      {true, false, false, true, P(0, 13), -1},
  };
  for (const Case& c : cases) {
    pane->SetCaretPosition(c.caret);
    FindDialogModel find;
    find.text = "ab";
    find.matchCase = c.matchCase;
    find.wholeWord = c.wholeWord;
    find.backward = c.backward;
    find.fromCaret = c.fromCaret;
    find.Accept();
    EXPECT_EQ(find.Run(*pane), c.found) << c.matchCase << c.wholeWord << c.backward << c.fromCaret;
    if (c.found >= 0) {
      EXPECT_EQ(pane->SelectionStart(), c.found);
      EXPECT_EQ(pane->SelectionStop(), c.found + 2);
    }
  }
  // Nothing found: the message names the text.
  EXPECT_EQ(prompter.asked.back(), "not found: ab");
}

// Every close keeps the texts and the options; in-selection is off and
// fixed without a selection.
TEST_F(SearchDialogsTest, TheReplaceDialogKeepsItsInputAtEveryClose) {
  ReplaceDialogModel replace(SearchContext{});
  EXPECT_FALSE(replace.inSelectionEnabled());
  EXPECT_FALSE(replace.inSelection);
  replace.find = "old";
  replace.replacement = "new";
  replace.noPrompt = true;
  replace.backward = true;
  replace.inSelection = true;  // not available: stays off
  replace.Close(DialogResult::kCancel);
  EXPECT_EQ(gFindText, "old");
  EXPECT_EQ(gReplaceText, "new");
  EXPECT_EQ(gEnvironmentSettings.noPromptReplace, 1);
  EXPECT_EQ(gSearchBackward, 1);
  EXPECT_EQ(gReplaceInSelection, 0);
  EXPECT_EQ(gLastSearchWasReplace, 1);
  EXPECT_EQ(gEnvironmentSettings.replaceHistory.entries(), std::vector<std::string>{"new"});
  ReplaceDialogModel again(SearchContext{true, ""});
  EXPECT_EQ(again.find, "old");
  EXPECT_EQ(again.replacement, "new");
  EXPECT_TRUE(again.inSelectionEnabled());
  EXPECT_TRUE(again.inSelection);
  EXPECT_TRUE(again.noPrompt);
  EXPECT_EQ(again.Run(*Open("old\n"), DialogResult::kCancel), 0);
}

// Each match is confirmed (yes, no, cancel); replace all is one undo step.
TEST_F(SearchDialogsTest, ReplaceAllConfirmsEachMatchAndUndoesAsOneStep) {
  auto pane = Open("x = old + old;\nold(old);\n");
  prompter = ListPrompter({kAnswerYes, kAnswerNo, kAnswerYes, kAnswerYes});
  ReplaceDialogModel replace(SearchContextOf(*pane));
  replace.find = "old";
  replace.replacement = "value";
  replace.fromCaret = false;
  replace.Close(DialogResult::kReplaceAll);
  EXPECT_EQ(replace.Run(*pane, DialogResult::kReplaceAll), 3);
  EXPECT_EQ(prompter.asked.size(), 4u);
  EXPECT_EQ(Lines(*pane), "x = value + old;|value(value);");
  pane->Undo();
  EXPECT_EQ(Lines(*pane), "x = old + old;|old(old);");

  // With no prompt nothing is asked; OK replaces the first match only.
  prompter.asked.clear();
  ReplaceDialogModel once(SearchContextOf(*pane));
  once.noPrompt = true;
  once.Close(DialogResult::kOk);
  EXPECT_EQ(once.Run(*pane, DialogResult::kOk), 1);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(Lines(*pane), "x = value + old;|old(old);");
}

// Search again after the replace dialog offers the match for replacement.
TEST_F(SearchDialogsTest, SearchAgainAfterReplaceOffersTheMatch) {
  auto pane = Open("ab ab ab\n");
  ReplaceDialogModel replace(SearchContextOf(*pane));
  replace.find = "ab";
  replace.replacement = "Z";
  replace.fromCaret = true;
  replace.noPrompt = true;
  replace.Close(DialogResult::kOk);
  pane->SetCaretPosition(P(0, 0));
  EXPECT_EQ(replace.Run(*pane, DialogResult::kOk), 1);
  prompter = ListPrompter({kAnswerOk, kAnswerCancel});
  EXPECT_EQ(RunSearchAgain(*pane), P(0, 2));
  EXPECT_EQ(RunSearchAgain(*pane), P(0, 4));
  EXPECT_EQ(pane->edit().LineText(0), "Z Z ab");
  EXPECT_EQ(prompter.asked, (std::vector<std::string>{"replace?", "replace?"}));
  // After the find dialog it only selects.
  FindDialogModel find;
  find.text = "Z";
  find.fromCaret = false;
  find.Accept();
  EXPECT_EQ(find.Run(*pane), P(0, 0));
  EXPECT_EQ(RunSearchAgain(*pane), P(0, 2));
  EXPECT_EQ(prompter.asked.size(), 2u);
}

// The line number is the text's leading number; lines outside the text beep.
TEST_F(SearchDialogsTest, GoToTakesTheLeadingNumber) {
  auto pane = Open("a\nb\nc\n");
  struct Case {
    const char* text;
    long line;
    bool moved;
  } cases[] = {{"12abc", 12, false}, {"abc", 0, false}, {"2", 2, true}, {" 3", 3, true}, {"-1", -1, false}};
  for (const Case& c : cases) {
    GotoDialogModel go;
    go.SetText(c.text);
    EXPECT_EQ(go.LineNumber(), c.line) << c.text;
    EXPECT_EQ(go.Run(*pane), c.moved) << c.text;
    if (c.moved) {
      EXPECT_EQ(pane->GetCaretPosition(), P(static_cast<int>(c.line) - 1, 0));
    }
  }
  GotoDialogModel longer;
  longer.SetText(std::string(30, '1'));
  EXPECT_EQ(longer.text().size(), GotoDialogModel::kMaxText);
}

}  // namespace
