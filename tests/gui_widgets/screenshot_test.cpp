// A picture of a pane with a selection and colour ranges, kept as an artefact
// of the test run (VEK_SCREENSHOT_DIR) for people to look at. Under an X server
// it is a real screenshot of the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "gui/panes/mark_colours.h"
#include "gui/widgets/text_pane_widget.h"
#include "tests/gui_panes/test_panes.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

TEST(PaneScreenshot, ViewerWithSelectionAndColourRanges) {
  VectorText text({"#use \"default.lib\"", "", "int counter;", "", "void main(void)", "{",
                   "\tint i;", "\tfor (i = 0; i < 10; ++i) {", "\t\tcounter += i;", "\t}", "}"});
  ViewerPaneModel model(text);
  TextPaneWidget widget(model);
  PaneStyle options;
  options.font = DefaultPaneFont();
  widget.applyDisplayOptions(options);
  widget.resize(480, 260);
  widget.setWindowTitle(QStringLiteral("main.c"));
  widget.show();
  model.AddColorRange(PackPosition(7, 1), PackPosition(7, 4), gExecCursorColors.background,
                      gExecCursorColors.foreground, true);
  model.AddColorRange(PackPosition(8, 2), PackPosition(9, 0), gBreakpointColors.background,
                      gBreakpointColors.foreground, true);
  model.SetSelection(PackPosition(4, 5), PackPosition(4, 15));

  QImage image;
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    // A screen grab copies what the display shows, so the window must be exposed first; elsewhere
    // the widget is rendered straight into the picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    image = widget.screen()->grabWindow(widget.winId()).toImage();
  } else {
    image = widget.grab().toImage();
  }
  ASSERT_FALSE(image.isNull());
  image = image.convertToFormat(QImage::Format_RGB32);
  QPoint offset = widget.viewport()->mapTo(&widget, QPoint(0, 0));
  // Cells count from one, so (5, 8) is the i of main, inside the selection. The probe moves up to
  // the cell's top edge, to meet background and not the letter.
  QPoint selected = widget.cellCentre(5, 8) + offset;
  QPoint selectedTop(selected.x(), selected.y() - widget.cellSize().height() / 2);
  EXPECT_EQ(image.pixelColor(selectedTop), ToQColor(model.selection_background_colour()));

  QString dir = qEnvironmentVariable("VEK_SCREENSHOT_DIR");
  // The directory is removed with this object, so it must live until the save is done; with the
  // variable unset the picture is dropped at the end.
  QTemporaryDir scratch;
  if (dir.isEmpty()) dir = scratch.path();
  QDir().mkpath(dir);
  EXPECT_TRUE(image.save(dir + QStringLiteral("/text_pane.png")));
}

}  // namespace
