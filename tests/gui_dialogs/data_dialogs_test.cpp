#include "gui/dialogs/data_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "debug/target_memory.h"
#include "gui/settings/app_settings.h"
#include "gui/shellmodels/progress_box.h"
#include "platform/ui_facade.h"
#include "support/xerr.h"
#include "tests/gui_dialogs/dialog_child.h"
#include "tests/gui_widgets/fake_debug_session.h"
#include "tests/platform/temp_dir.h"

namespace {

class WatchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUi(&ui_);
    lists_.cbWatches = {"older"};
    watches_.CompileAll(0, 2);
    ports_.log.clear();
  }
  void TearDown() override { SetUi(nullptr); }

  RecordingUi ui_;
  FakeSession ports_;
  cDebugInfo& lists_ = ports_.lists;
  WatchWindowModel watches_{lists_, ports_, ports_, ports_, 0xCC00, 0xCCFF};
};

TEST_F(WatchDialogTest, AddsUpToTheLimitNewestFirstAndDeletesTheNewest) {
  WatchDialog dialog(watches_, 2, 0, "a", nullptr);
  auto* text = Child<QComboBox>(dialog, "id101");
  auto* list = Child<QListWidget>(dialog, "id102");
  auto* add = Child<QPushButton>(dialog, "id103");
  auto* del = Child<QPushButton>(dialog, "id104");
  EXPECT_EQ(text->lineEdit()->maxLength(), 255);
  EXPECT_EQ(text->currentText(), QStringLiteral("a"));
  EXPECT_EQ(text->count(), 1);
  EXPECT_FALSE(del->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  text->setCurrentText(QStringLiteral("nothing"));
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "Unknown name 'nothing'.");
  text->setCurrentText(QStringLiteral("b"));
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("b"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("a"));
  // The history's combo shows the new texts at its top.
  EXPECT_EQ(text->itemText(0), QStringLiteral("b"));
  EXPECT_EQ(lists_.cbWatches, (std::vector<std::string>{"older", "a", "nothing", "b"}));
  text->setCurrentText(QStringLiteral("c"));
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(ui_.boxes.size(), 2u);
  EXPECT_EQ(ui_.boxes[1].caption, "error");
  EXPECT_EQ(ui_.boxes[1].text.rfind("Cannot add any more watches.", 0), 0u);
  EXPECT_EQ(watches_.Count(), 2);
  // OK with a text at the limit keeps the dialog open.
  dialog.accept();
  EXPECT_EQ(ui_.boxes.size(), 3u);
  QTest::mouseClick(del, Qt::LeftButton);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("a"));
  EXPECT_EQ(ports_.log, (std::vector<std::string>{"add 52224", "add 52230", "delete 1"}));
  QTest::mouseClick(del, Qt::LeftButton);
  EXPECT_FALSE(del->isEnabled());
  EXPECT_EQ(watches_.Count(), 0);
}

// A link that fails as Add or Delete asks the board closes the dialog as
// cancelled, without a box of its own (the session ends once it is closed).
TEST_F(WatchDialogTest, ALinkThatFailsOnAddOrDeleteClosesTheDialog) {
  const BoardRequest request = [this](const std::function<void()>& work) { return ports_.Request(work); };
  int count = 0;
  for (const char* button : {"id103", "id104"}) {
    // A watch for Delete to take away, then the text Add would add.
    WatchDialog dialog(watches_, 4, 0, button, nullptr, {}, request);
    dialog.show();
    QTest::mouseClick(Child<QPushButton>(dialog, "id103"), Qt::LeftButton);
    Child<QComboBox>(dialog, "id101")->setCurrentText(QStringLiteral("b"));
    ASSERT_EQ(watches_.Count(), ++count) << button;
    ports_.linkFails = true;
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
    ports_.linkFails = false;
    EXPECT_FALSE(dialog.isVisible()) << button;
    EXPECT_EQ(dialog.result(), WatchDialog::kCancelled) << button;
    EXPECT_TRUE(ui_.boxes.empty()) << button;
  }
  EXPECT_EQ(ports_.linkFailures, 2);
}

// Typed text stays as typed though the history holds a longer text that
// begins with it; Add keeps it (again, it says the text is watched already)
// and leaves the keys in the text field.
TEST_F(WatchDialogTest, TypedTextIsAddedAsTypedAndTheKeysStayInTheField) {
  lists_.cbWatches = {"older", "ab"};
  WatchDialog dialog(watches_, 4, 0, "", nullptr);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* text = Child<QComboBox>(dialog, "id101");
  auto* list = Child<QListWidget>(dialog, "id102");
  auto* add = Child<QPushButton>(dialog, "id103");
  QTest::keyClicks(text->lineEdit(), "a");
  EXPECT_EQ(text->currentText(), QStringLiteral("a"));
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("a"));
  EXPECT_TRUE(ui_.boxes.empty());
  // The combo box takes the focus for its text field.
  EXPECT_TRUE(QApplication::focusWidget() == text || QApplication::focusWidget() == text->lineEdit());
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "a is watched already.");
  EXPECT_EQ(list->count(), 1);
  QTest::keyClicks(QApplication::focusWidget(), "b");
  EXPECT_EQ(text->currentText(), QStringLiteral("b"));
}

// Runs the dialog with the text given, closed by OK or Cancel.
void RunWith(WatchWindowModel& watches, const QString& text, bool ok, int* runs) {
  QTimer::singleShot(0, [text, ok] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Child<QComboBox>(*dialog, "id101")->setCurrentText(text);
    if (ok) dialog->accept();
    else dialog->reject();
  });
  WatchDialog::Run(nullptr, watches, 4, 0, "", [runs] { ++*runs; });
}

TEST_F(WatchDialogTest, OkEvaluatesANewTextOnceAndRunsTheWatchesElse) {
  int runs = 0;
  watches_.Add("x", 0);
  ports_.log.clear();
  RunWith(watches_, QStringLiteral("y"), true, &runs);
  // Compiled as the newest watch, run at once, and gone after the results.
  EXPECT_EQ(ports_.log, (std::vector<std::string>{"add 52230", "run"}));
  EXPECT_EQ(lists_.cbWatches.front(), "y");
  EXPECT_EQ(watches_.Count(), 2);
  watches_.ResultLines(0);
  EXPECT_EQ(watches_.Count(), 1);
  EXPECT_EQ(runs, 0);
  RunWith(watches_, QStringLiteral("x"), true, &runs);
  RunWith(watches_, QString(), true, &runs);
  EXPECT_EQ(runs, 2);
  RunWith(watches_, QStringLiteral("z"), false, &runs);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(watches_.Count(), 1);
}

// At the limit, OK with the text of a watch in the list adds nothing: it
// closes the dialog and runs the watches, as it does below the limit; a new
// text is still refused there.
TEST_F(WatchDialogTest, OkWithAWatchsTextAtTheLimitRunsTheWatches) {
  watches_.Add("x", 0);
  watches_.Add("y", 0);
  for (const char* text : {"y", "z"}) {
    int runs = 0;
    bool stayed = false;
    QTimer::singleShot(0, [text, &stayed] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      Child<QComboBox>(*dialog, "id101")->setCurrentText(QString::fromLatin1(text));
      dialog->accept();
      stayed = dialog->isVisible();
      if (stayed) dialog->reject();
    });
    ui_.boxes.clear();
    EXPECT_FALSE(WatchDialog::Run(nullptr, watches_, 2, 0, "", [&runs] { ++runs; }));
    const bool known = std::string(text) == "y";
    EXPECT_EQ(stayed, !known) << text;
    EXPECT_EQ(runs, known ? 1 : 0) << text;
    EXPECT_EQ(ui_.boxes.size(), known ? 0u : 1u) << text;
    EXPECT_EQ(watches_.Count(), 2);
  }
}

class DumpDialogViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUi(&ui_);
    gEnvironmentSettings.dumpHistory.Clear();
    gEnvironmentSettings.dumpHistory.Add("100");
    gEnvironmentSettings.dumpHistory.Add("2000");
    TheDumpDialogMemory() = DumpDialogMemory{};
    gDumpState = DumpState{};
  }
  void TearDown() override {
    SetUi(nullptr);
    gDumpState = DumpState{};
  }
  RecordingUi ui_;
  FakeSession memory_;
  ProgressBox progress_;
  std::vector<u32> shown_;
  DumpDialogServices services_{memory_, progress_, [this](u32 at) { shown_.push_back(at); }};
};

TEST_F(DumpDialogViewTest, FieldsFollowTheButtonsAndOkShowsTheWindow) {
  DumpDialogModel model(0x20000);
  DumpDialog dialog(model, services_);
  auto* address = Child<QComboBox>(dialog, "id102");
  auto* toFile = Child<QCheckBox>(dialog, "id103");
  auto* count = Child<QLineEdit>(dialog, "id105");
  auto* file = Child<QComboBox>(dialog, "id104");
  auto* physical = Child<QRadioButton>(dialog, "id109");
  auto* flash = Child<QRadioButton>(dialog, "id111");
  EXPECT_EQ(address->itemText(0), QStringLiteral("2000"));
  EXPECT_TRUE(Child<QRadioButton>(dialog, "id108")->isChecked());
  EXPECT_FALSE(file->isEnabled());
  EXPECT_FALSE(count->isEnabled());
  QTest::mouseClick(toFile, Qt::LeftButton);
  EXPECT_EQ(count->text(), QStringLiteral("128"));
  EXPECT_TRUE(file->isEnabled());
  QTest::mouseClick(flash, Qt::LeftButton);
  EXPECT_EQ(count->text(), QStringLiteral("131072"));
  EXPECT_FALSE(address->isEnabled());
  EXPECT_FALSE(count->isEnabled());
  QTest::mouseClick(physical, Qt::LeftButton);
  EXPECT_FALSE(toFile->isChecked());
  EXPECT_TRUE(address->isEnabled());
  EXPECT_EQ(count->text(), QString());
  // An address error keeps the dialog open.
  address->setCurrentText(QStringLiteral("1234567"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].caption, "Address Error");
  address->setCurrentText(QStringLiteral("12345"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(shown_, std::vector<u32>{0x12345});
  EXPECT_TRUE(gDumpState.physical);
}

// A link that fails as OK reads the board closes the dialog without the dump
// and without a box of its own (the session ends once it is closed).
TEST_F(DumpDialogViewTest, ALinkThatFailsOnOkClosesTheDialogWithoutTheFile) {
  TempDir dir;
  services_.request = [this](const std::function<void()>& work) { return memory_.Request(work); };
  DumpDialogModel model(0x20000);
  DumpDialog dialog(model, services_);
  dialog.show();
  QTest::mouseClick(Child<QCheckBox>(dialog, "id103"), Qt::LeftButton);
  Child<QComboBox>(dialog, "id104")->setCurrentText(QString::fromStdString(dir / "dump.txt"));
  Child<QComboBox>(dialog, "id102")->setCurrentText(QStringLiteral("2000"));
  memory_.linkFails = true;
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(memory_.linkFailures, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "dump.txt"));
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
