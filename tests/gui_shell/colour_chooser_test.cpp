// The colour chooser of Options/Display as a person uses it: a colour added
// to its custom colours is kept in the settings when the program ends, and
// the chooser of the next start offers it again.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "gui/settings/settings_records.h"
#include "tests/gui_shell/modal_steps.h"
#include "tests/gui_shell/restartable_desktop.h"

namespace {

using ColourChooser = RestartableDesktop;

// The display dialog with a colour item chosen by keys, then its Choose
// button by its letter (Alt+H): the chooser opens.
void ChooseAColourItem(QWidget& dialog) {
  auto* item = dialog.findChild<QComboBox*>(QStringLiteral("item"));
  ASSERT_NE(item, nullptr);
  item->setFocus();
  QTest::keyClick(item, Qt::Key_Down);  // Background Color
  PressKey(dialog, Qt::Key_H, Qt::AltModifier);
}

// The custom colours the open chooser shows, as "r,g,b" texts.
std::vector<std::string> CustomColours() {
  std::vector<std::string> shown;
  for (int i = 0; i < QColorDialog::customCount(); ++i) {
    const QColor c = QColorDialog::customColor(i);
    shown.push_back(std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()));
  }
  return shown;
}

TEST_F(ColourChooser, ACustomColourAddedIsKeptAndOfferedAtTheNextStart) {
  Open(Write("p.c", "main()\n{\n}\n"));
  ModalSteps add({ChooseAColourItem,
                  [](QWidget& chooser) {
                    // The colour typed as its HTML text, then added to the custom colours.
                    QLineEdit* html = nullptr;
                    for (auto* field : chooser.findChildren<QLineEdit*>())
                      if (field->text().startsWith(QLatin1Char('#'))) html = field;
                    ASSERT_NE(html, nullptr);
                    QTest::mouseClick(html, Qt::LeftButton);
                    QTest::keyClick(html, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(html, QStringLiteral("#0a141e"));
                    QTest::keyClick(html, Qt::Key_Tab);
                    for (auto* button : chooser.findChildren<QPushButton*>())
                      if (button->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Add to Custom")))
                        QTest::mouseClick(button, Qt::LeftButton);
                    PressKey(chooser, Qt::Key_Escape);
                  },
                  [](QWidget& dialog) { PressKey(dialog, Qt::Key_Escape); }});
  ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return add.done(); }, 20000));
  EXPECT_EQ(gEnvironmentSettings.customColors[0], 0x1E140Au);
  Quit();
  EXPECT_NE(ReadFile(dir.path() + "/vek.reg").find("\"CustomColor0\"=\"10,20,30\""), std::string::npos);

  // A new process would start with white custom colours: only the settings bring it back.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  Start();
  Open(dir.path() + "/p.c");
  std::vector<std::string> offered;
  ModalSteps look({ChooseAColourItem,
                   [&](QWidget& chooser) {
                     offered = CustomColours();
                     PressKey(chooser, Qt::Key_Escape);
                   },
                   [](QWidget& dialog) { PressKey(dialog, Qt::Key_Escape); }});
  ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return look.done(); }, 20000));
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "10,20,30");
  EXPECT_EQ(offered[1], "255,255,255");
}

}  // namespace
