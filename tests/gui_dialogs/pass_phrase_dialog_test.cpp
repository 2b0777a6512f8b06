/*
 * Drives the pass phrase dialog by key events and checks its answer: accepting gives the digest of
 * the typed text with the remember flag, cancelling gives no answer. Either way both the shown
 * masks and the entry behind them are empty afterwards.
 */
#include "gui/dialogs/pass_phrase_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTest>
#include <cstring>

namespace {

Md5Digest DigestOf(const char* text) { return PassPhraseDigest(std::span<const char>(text, std::strlen(text))); }

// The field shows masks only and the dialog gives the digest of what was
// typed; paste and other editing keys do nothing.
TEST(PassPhraseDialog, ShowsMasksAndGivesOnlyTheDigest) {
  PassPhraseDialog dialog;
  auto* edit = dialog.findChild<SecretLineEdit*>(QStringLiteral("id103"));
  auto* remember = dialog.findChild<QCheckBox*>(QStringLiteral("id101"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(remember, nullptr);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  QTest::keyClicks(edit, QStringLiteral("abx"));
  // Backspace takes the x off abx. Ctrl+V adds nothing and Left does not move the insertion point,
  // so the c lands at the end: abc, shown as three masks.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClicks(edit, QStringLiteral("c"));
  EXPECT_EQ(edit->text(), QStringLiteral("***"));
  remember->setChecked(true);
  dialog.accept();
  ASSERT_TRUE(dialog.answer().has_value());
  EXPECT_EQ(dialog.answer()->digest, DigestOf("abc"));
  EXPECT_TRUE(dialog.answer()->remember);
  // The digest was taken before the wipe, so the answer stays usable while the field is empty.
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(edit->entry().length(), 0u);
}

TEST(PassPhraseDialog, CancelGivesNothingAndWipesTheField) {
  PassPhraseDialog dialog;
  auto* edit = dialog.findChild<SecretLineEdit*>(QStringLiteral("id103"));
  QTest::keyClicks(edit, QStringLiteral("secret"));
  dialog.reject();
  EXPECT_FALSE(dialog.answer().has_value());
  EXPECT_EQ(edit->entry().length(), 0u);
  EXPECT_EQ(edit->text(), QString());
}

}  // namespace
