/*
 * Works the find, replace and go-to dialogs through their controls, each over its own model, and
 * checks what that model then does to an open pane. The controls are filled first, then a button
 * or accept() closes the dialog, and a separate call of the model's Run does the search, the
 * replacement or the jump. The search and replacement texts and the find history live in globals,
 * so they are checked there after the dialog has closed.
 */
#include "gui/dialogs/search_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/settings/app_settings.h"
#include "gui/shellmodels/search_state.h"
#include "tests/gui_dialogs/dialog_child.h"
#include "tests/gui_shellmodels/search_fixture.h"

namespace {

using SearchDialogViewTest = SearchFixture;

// The find dialog lists the history newest first, keeps OK off without a
// text, and finds through the pane with the options ticked.
TEST_F(SearchDialogViewTest, FindThroughTheDialog) {
  gEnvironmentSettings.findHistory.Add("older");
  gEnvironmentSettings.findHistory.Add("newer");
  auto pane = Open("beta Beta beta\n");
  FindDialogModel model(SearchContextOf(*pane));
  FindDialog dialog(model);
  auto* text = Child<QComboBox>(dialog, "id101");
  auto* ok = Child<QPushButton>(dialog, "id1");
  ASSERT_EQ(text->count(), 2);
  // The history keeps its newest entry at the back, while the list shows it first.
  EXPECT_EQ(text->itemText(0), QStringLiteral("newer"));
  text->setCurrentText(QString());
  EXPECT_FALSE(ok->isEnabled());
  QTest::keyClicks(text->lineEdit(), QStringLiteral("Beta"));
  EXPECT_TRUE(ok->isEnabled());
  Child<QCheckBox>(dialog, "id102")->setChecked(true);  // match case
  Child<QCheckBox>(dialog, "id105")->setChecked(false);  // from the start
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(gFindText, "Beta");
  // Matching case passes over the beta at column 0, so the first hit is the Beta at column 5.
  EXPECT_EQ(model.Run(*pane), PackPosition(0, 5));
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries().back(), "Beta");
}

// Replace all through the dialog, each match confirmed by the prompter; the
// in-selection box is off and disabled without a selection.
TEST_F(SearchDialogViewTest, ReplaceThroughTheDialog) {
  auto pane = Open("one two one\n");
  // One answer for each "one" in the text. The prompter answers cancel once its list runs out, so
  // a shorter list would end the replacing early.
  prompter = ListPrompter({kAnswerYes, kAnswerYes});
  ReplaceDialogModel model(SearchContextOf(*pane));
  ReplaceDialog dialog(model);
  auto* inSelection = Child<QCheckBox>(dialog, "id109");
  EXPECT_FALSE(inSelection->isEnabled());
  EXPECT_FALSE(inSelection->isChecked());
  Child<QComboBox>(dialog, "id101")->setCurrentText(QStringLiteral("one"));
  Child<QComboBox>(dialog, "id102")->setCurrentText(QStringLiteral("1"));
  Child<QCheckBox>(dialog, "id108")->setChecked(false);
  QTest::mouseClick(Child<QPushButton>(dialog, "id107"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), DialogResult::kReplaceAll);
  // Run needs the dialog's result to know which kind of replacement was chosen; it returns the
  // number of matches replaced.
  EXPECT_EQ(model.Run(*pane, dialog.result()), 2);
  EXPECT_EQ(prompter.asked.size(), 2u);
  EXPECT_EQ(pane->edit().LineText(0), "1 two 1");
}

// Cancel keeps both texts; OK without a search text does nothing.
TEST_F(SearchDialogViewTest, CancellingTheReplaceDialogKeepsItsTexts) {
  // This context reports a selection, so the in-selection box starts ticked, unlike in the test
  // above.
  ReplaceDialogModel model(SearchContext{true, ""});
  ReplaceDialog dialog(model);
  EXPECT_TRUE(Child<QCheckBox>(dialog, "id109")->isChecked());
  Child<QComboBox>(dialog, "id101")->setCurrentText(QStringLiteral("kept"));
  Child<QComboBox>(dialog, "id102")->setCurrentText(QStringLiteral("also"));
  QTest::mouseClick(Child<QPushButton>(dialog, "id2"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), DialogResult::kCancel);
  EXPECT_EQ(gFindText, "kept");
  EXPECT_EQ(gReplaceText, "also");
  EXPECT_EQ(gReplaceInSelection, 1);
}

TEST_F(SearchDialogViewTest, GoToThroughTheDialog) {
  auto pane = Open("a\nb\nc\n");
  for (const char* typed : {"2x", "abc"}) {
    GotoDialogModel model;
    GotoDialog dialog(model);
    auto* line = Child<QLineEdit>(dialog, "id101");
    EXPECT_EQ(line->maxLength(), 19);
    QTest::keyClicks(line, QString::fromLatin1(typed));
    dialog.accept();
    EXPECT_EQ(model.text(), typed);
    EXPECT_EQ(model.Run(*pane), std::string(typed) == "2x");
  }
  EXPECT_EQ(pane->GetCaretPosition(), PackPosition(1, 0));
}

}  // namespace
