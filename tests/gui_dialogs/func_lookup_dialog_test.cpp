// The lookup and browser dialogs on the offscreen platform, over the small
// library of the model tests: the block shown, the parameter panes while
// stepping, a call inserted from the argument pane and undone in one step,
// and the browser's lists.
#include "gui/dialogs/func_lookup_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "tests/gui_shellmodels/lookup_fixture.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

template <typename W>
W* Child(QWidget& dialog, const char* id) {
  return dialog.findChild<W*>(QString::fromLatin1(id));
}

TEST_F(LookupTest, DialogStepsAndInsertsOneUndoStep) {
  Editor("   f(a, b);\n");
  FuncLookupDialog dialog(OpenAt(0, 3));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Function: f"));
  EXPECT_TRUE(dialog.lookupText().contains(QStringLiteral("SYNTAX: int f(int p1, char *p2);")));
  EXPECT_FALSE(dialog.lookupText().contains(QStringLiteral("END DESCRIPTION")));
  dialog.show();
  Child<QRadioButton>(dialog, "id104")->setChecked(true);
  EXPECT_TRUE(dialog.model().parameterView());
  EXPECT_EQ(Child<QLineEdit>(dialog, "id106")->text(), QStringLiteral("1"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "id108")->text(), QStringLiteral("p1"));
  EXPECT_EQ(dialog.argumentText(), QStringLiteral("a"));
  dialog.setArgumentText(QStringLiteral("x + 1"));
  dialog.next();
  EXPECT_EQ(Child<QLineEdit>(dialog, "id109")->text(), QStringLiteral("char *"));
  EXPECT_EQ(dialog.argumentText(), QStringLiteral(" b"));
  EXPECT_EQ(dialog.insertCall(), "f(x + 1, b)");
  EXPECT_EQ(EditorText(), "   f(x + 1, b);\n");
  editor_->Undo();
  EXPECT_EQ(EditorText(), "   f(a, b);\n");
}

// A selection made by the mouse in the description shows in the look's
// selection colours; left default, in the panes' own.
TEST_F(LookupTest, TheSelectionShowsInTheLooksSelectionColours) {
  Editor("f;\n");
  const QColor highlight(0, 128, 0);
  for (const bool set : {false, true}) {
    FuncLookupDialog dialog(OpenAt(0, 0));
    FuncLookupDialog::Look look;
    look.font = TestPaneFont();
    if (set) {
      look.selectionText = QColor(255, 255, 0);
      look.selectionBackground = highlight;
    }
    dialog.applyLook(look);
    dialog.show();
    auto* pane = Child<QPlainTextEdit>(dialog, "id113");
    ASSERT_NE(pane, nullptr);
    // Across the block's first line.
    const QRect first = pane->cursorRect(QTextCursor(pane->document()));
    const QPoint from(first.left() + 1, first.center().y());
    const QPoint to(from.x() + 120, from.y());
    QTest::mousePress(pane->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, pane->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &move);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(pane->textCursor().hasSelection());
    const QImage image = pane->viewport()->grab().toImage();
    bool shown = false;
    for (int x = from.x(); x < to.x() && !shown; ++x) shown = image.pixelColor(x, from.y()) == highlight;
    EXPECT_EQ(shown, set);
  }
}

TEST_F(LookupTest, DescriptionViewInsertsNothing) {
  Editor("f;\n");
  FuncLookupDialog dialog(OpenAt(0, 0));
  dialog.accept();
  EXPECT_EQ(EditorText(), "f;\n");
}

TEST_F(LookupTest, BrowserDialogLists) {
  FuncBrowserModel model;
  FuncBrowserDialog dialog(model);
  EXPECT_EQ(dialog.entries().size(), 4);
  EXPECT_TRUE(dialog.entries().front().startsWith(QStringLiteral("deep in ")));
  Child<QListWidget>(dialog, "id101")->item(0)->setSelected(false);
  EXPECT_TRUE(dialog.entries().isEmpty());
  Child<QListWidget>(dialog, "id101")->item(0)->setSelected(true);
  EXPECT_EQ(dialog.entries().size(), 4);
  dialog.setLibrary(QStringLiteral("demo"));
  EXPECT_EQ(Child<QComboBox>(dialog, "library")->currentText(), QStringLiteral("demo.lib"));
  EXPECT_EQ(dialog.entries().size(), 3);
  Child<QComboBox>(dialog, "id102")->setCurrentIndex(2);
  dialog.accept();
  EXPECT_TRUE(gBrowseResult.rfind("vf in ", 0) == 0) << gBrowseResult;
}

// Both dialogs' Help buttons open what the shell set, for the function the
// lookup shows and the one the browser has chosen (none when its list is empty).
TEST_F(LookupTest, HelpButtonsOpenTheHelpOfTheirFunction) {
  std::vector<std::string> opened;
  FuncLookupDialog::helpOpener = [&opened](const std::string& function) { opened.push_back(function); };
  Editor("f;\n");
  FuncLookupDialog lookup(OpenAt(0, 0));
  Child<QPushButton>(lookup, "id123")->click();
  FuncBrowserModel model;
  FuncBrowserDialog browser(model);
  Child<QComboBox>(browser, "id102")->setCurrentIndex(3);
  const std::string chosen = model.entries().at(3).name;
  Child<QPushButton>(browser, "id123")->click();
  Child<QListWidget>(browser, "id101")->item(0)->setSelected(false);
  Child<QPushButton>(browser, "id123")->click();
  FuncLookupDialog::helpOpener = nullptr;
  EXPECT_EQ(opened, (std::vector<std::string>{"f", chosen, ""}));
  EXPECT_NE(chosen, "f");
}

}  // namespace
