#include "gui/dialogs/progress_box_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "support/xerr.h"

namespace {

QLabel* TextOf(ProgressBoxWindow& window) { return window.box()->findChild<QLabel*>(QStringLiteral("id101")); }

// The box shows the fixed text and the last line; its Cancel stops the
// operation at its next step, and the box goes away.
TEST(ProgressBoxWindow, CancelStopsALongOperationAtItsNextStep) {
  QWidget main;
  ProgressBox model;
  ProgressBoxWindow window(model, &main);
  int linkCancels = 0;
  model.SetCancelHook([&] { ++linkCancels; });
  model.Show(true, "Loading", "T");
  ASSERT_NE(window.box(), nullptr);
  EXPECT_TRUE(window.box()->isVisible());
  EXPECT_EQ(window.box()->windowTitle(), QStringLiteral("Loading"));
  EXPECT_EQ(window.box()->windowModality(), Qt::ApplicationModal);
  model.AppendLine("a");
  model.AppendLine("b");
  EXPECT_EQ(TextOf(window)->text(), QStringLiteral("T\nb"));
  auto* cancel = window.box()->findChild<QPushButton*>(QStringLiteral("id2"));
  ASSERT_NE(cancel, nullptr);

  int steps = 0;
  bool stopped = false;
  try {
    for (; steps < 1000; ++steps) {
      if (steps == 5) QTest::mouseClick(cancel, Qt::LeftButton);
      model.Pump();
    }
  } catch (const xUserCancel&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(steps, 5);
  EXPECT_GE(linkCancels, 1);
  EXPECT_EQ(window.box(), nullptr);
  model.Close();
}

// Escape cancels a box without a Cancel button; closing it does too, and the
// box stays until the operation ends.
TEST(ProgressBoxWindow, EscapeAndClosingCancelABoxWithoutCancel) {
  for (bool escape : {true, false}) {
    ProgressBox model;
    ProgressBoxWindow window(model, nullptr);
    model.Show(false, "Project", "");
    ASSERT_NE(window.box(), nullptr);
    EXPECT_EQ(window.box()->findChild<QPushButton*>(), nullptr);
    if (escape) QTest::keyClick(window.box(), Qt::Key_Escape);
    else window.box()->close();
    EXPECT_TRUE(model.cancelled()) << escape;
    EXPECT_NE(window.box(), nullptr);
    EXPECT_THROW(model.Pump(), xUserCancel);
    EXPECT_EQ(window.box(), nullptr);
    model.Close();
  }
}

}  // namespace
