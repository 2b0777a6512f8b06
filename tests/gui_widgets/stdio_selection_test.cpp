// The selection a mouse drag makes in the stdio window is drawn in the
// Selection Fg and Selection Bg of its settings section (its keys cannot
// select: they go to the program).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "gui/settings/settings_records.h"
#include "gui/widgets/data_windows.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

// A drag with the left button from one point of the pane to another.
void Drag(TextPaneWidget& pane, QPoint from, QPoint to) {
  QTest::mousePress(pane.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QMouseEvent move(QEvent::MouseMove, to, pane.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(pane.viewport(), &move);
  QTest::mouseRelease(pane.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

TEST(StdioSelection, AMouseSelectionTakesTheSectionsSelectionColours) {
  const Colour text = 0x00FFFF;        // yellow
  const Colour background = 0x008000;  // green
  const DisplaySettings saved = gDisplaySettings;
  // Left default, the selection is drawn in other colours.
  for (const bool set : {false, true}) {
    gDisplaySettings = saved;
    if (set) {
      gDisplaySettings.stdio.selectionFg = ColorOption{0, text};
      gDisplaySettings.stdio.selectionBg = ColorOption{0, background};
    }
    TerminalOptions options;
    options.maxRows = 50;
    StdioWindow window(options, [](u8) {});
    window.terminal().Write("first line\r\nsecond line\r\n");
    PaneStyle style = window.displayOptions();
    style.font = TestPaneFont();
    window.applyDisplayOptions(style);
    window.resize(600, 200);
    window.show();
    // From the first line's fourth character to the second line's sixth.
    Drag(window, window.cellCentre(1, 4), window.cellCentre(2, 6));
    QApplication::processEvents();
    const QImage image = GrabPane(window);
    EXPECT_EQ(CellBackground(window, image, 2, 2) == ToQColor(background), set);
    EXPECT_EQ(CellHasColour(window, image, 2, 2, ToQColor(text)), set);
    EXPECT_EQ(CellBackground(window, image, 1, 5) == ToQColor(background), set);
    // Outside the selection the window's own colours stay.
    EXPECT_NE(CellBackground(window, image, 2, 9), ToQColor(background));
    EXPECT_NE(CellBackground(window, image, 1, 2), ToQColor(background));
  }
  gDisplaySettings = saved;
}

}  // namespace
