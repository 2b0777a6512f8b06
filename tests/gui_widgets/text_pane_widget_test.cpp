/*
 * Drives a text pane widget with key, mouse and scroll bar events and checks the result on both
 * sides of it: the caret, selection and scroll position in the model, and the pixels of a grabbed
 * picture. Most tests share a fixture that stacks a text, a viewer model and the widget; the ring
 * test and the glyph test build their own. Pixel checks work because text, selection and colour
 * range have different backgrounds, so a cell's colour tells which of them won. The glyph test
 * instead adds up darkness, to notice ink that was cut off or came from a neighbour.
 */
#include "gui/widgets/text_pane_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "gui/panes/circular_pane.h"
#include "tests/gui_panes/test_panes.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

// Both numbers count from zero, while the cell helpers and SendMouse count lines and columns from
// one: P(0, 2) is the character in cell (1, 3).
i32 P(int line, int byte) { return PackPosition(line, byte); }

// Red is in the lowest byte and blue in the third. The selected text has the same white as the
// plain background, so white in a cell means selected text only once the cell's background is
// known to be the selection's.
constexpr Colour kText = 0x000000;
constexpr Colour kBackground = 0xFFFFFF;
constexpr Colour kSelText = 0xFFFFFF;
constexpr Colour kSelBackground = 0x800000;  // dark blue
constexpr Colour kRangeText = 0x0000FF;      // red
constexpr Colour kRangeBackground = 0x00FF00;

PaneStyle TestOptions() {
  PaneStyle options;
  options.font = TestPaneFont();
  options.foreground = kText;
  options.background = kBackground;
  options.selectionForeground = kSelText;
  options.selectionBackground = kSelBackground;
  return options;
}

// A viewer widget of 40 x 12 cells over some lines.
struct PaneFixture {
  explicit PaneFixture(std::vector<std::string> lines) : text(std::move(lines)), model(text), widget(model) {
    // The options come before any measuring, since the cell size follows from the font.
    widget.applyDisplayOptions(TestOptions());
    QSize cell = widget.cellSize();
    widget.viewport()->resize(cell.width() * 40 + cell.width() / 2, cell.height() * 12);
    // The scroll area lays out its viewport from its own size, so the outer size is worked out
    // from the wanted viewport, with room for both scroll bars and 4 pixels more.
    widget.resize(widget.viewport()->size() + QSize(widget.verticalScrollBar()->sizeHint().width() + 4,
                                                    widget.horizontalScrollBar()->sizeHint().height() + 4));
    widget.show();
  }
  void Focus() {
    // A widget has the keyboard focus only while its window is the active one, so the window is
    // activated first.
    QApplication::setActiveWindow(&widget);
    widget.setFocus(Qt::OtherFocusReason);
  }
  // A press in the left half of a cell puts the caret before its character.
  void SendMouse(QEvent::Type type, int line, int column, Qt::KeyboardModifiers modifiers = {}) {
    QPoint at = widget.cellCentre(line, column) - QPoint(widget.cellSize().width() / 4, 0);
    // These are the buttons still held after the event: none on a release, the left one on a move,
    // which makes the move a drag.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(widget.viewport(), &event);
  }
  // Members are built in this order and destroyed in reverse; the model is made from the text and
  // the widget from the model, so the order must stay.
  VectorText text;
  ViewerPaneModel model;
  TextPaneWidget widget;
};

TEST(TextPaneWidget, PaintsCellsInTheirColours) {
  PaneFixture pane({"abcdefghij", "\tx", "plain"});
  // The range takes in bytes 2 to 5, cells 3 to 6, and the selection byte 4, cell 5. Both ends are
  // exclusive, which is why cell 7 must be plain, and the selection has to win where the two
  // overlap.
  pane.model.AddColorRange(P(0, 2), P(0, 6), kRangeBackground, kRangeText, true);
  pane.model.SetSelection(P(0, 4), P(0, 5));
  QImage image = GrabPane(pane.widget);
  // 'a' in the text colour on the background.
  EXPECT_TRUE(CellHasColour(pane.widget, image, 1, 1, ToQColor(kText)));
  EXPECT_EQ(CellBackground(pane.widget, image, 1, 1), ToQColor(kBackground));
  // 'c' in the range's colours, 'e' selected, 'f' in the range again, 'g' plain.
  EXPECT_EQ(CellBackground(pane.widget, image, 1, 3), ToQColor(kRangeBackground));
  EXPECT_TRUE(CellHasColour(pane.widget, image, 1, 3, ToQColor(kRangeText)));
  EXPECT_EQ(CellBackground(pane.widget, image, 1, 5), ToQColor(kSelBackground));
  EXPECT_TRUE(CellHasColour(pane.widget, image, 1, 5, ToQColor(kSelText)));
  EXPECT_EQ(CellBackground(pane.widget, image, 1, 6), ToQColor(kRangeBackground));
  EXPECT_EQ(CellBackground(pane.widget, image, 1, 7), ToQColor(kBackground));
  // The tab leaves columns 1-3 blank; 'x' stands in column 4.
  EXPECT_FALSE(CellHasColour(pane.widget, image, 2, 2, ToQColor(kText)));
  EXPECT_TRUE(CellHasColour(pane.widget, image, 2, 4, ToQColor(kText)));

  // A range from the first character colours the margin too.
  pane.model.ClearSelection();
  pane.model.AddColorRange(P(2, 0), P(2, 3), kRangeBackground, kRangeText, true);
  image = GrabPane(pane.widget);
  QPoint first = pane.widget.cellCentre(3, 1);
  // The cell gives only the height; x = 1 lies to the left of the first character.
  EXPECT_EQ(image.pixelColor(1, first.y()), ToQColor(kRangeBackground));
}

TEST(TextPaneWidget, KeysMoveTheCaretAndSelect) {
  PaneFixture pane({"0123456789", "abcdefghij"});
  pane.Focus();
  QSignalSpy reports(&pane.widget, &TextPaneWidget::caretReport);
  pane.model.SetCaretPosition(P(0, 2));
  for (int i = 0; i < 3; ++i) QTest::keyClick(&pane.widget, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(pane.model.selection_anchor(), P(0, 2));
  EXPECT_EQ(pane.model.GetCaretPosition(), P(0, 5));
  QImage image = GrabPane(pane.widget);
  EXPECT_EQ(CellBackground(pane.widget, image, 1, 4), ToQColor(kSelBackground));
  // Without Shift the caret steps on from where it is, 5 to 4, and does not jump to the start of
  // the dropped selection.
  QTest::keyClick(&pane.widget, Qt::Key_Left);
  EXPECT_FALSE(pane.model.HasSelection());
  EXPECT_EQ(pane.model.GetCaretPosition(), P(0, 4));
  QTest::keyClick(&pane.widget, Qt::Key_Down);
  EXPECT_EQ(pane.model.GetCaretPosition(), P(1, 4));
  QTest::keyClick(&pane.widget, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(pane.model.GetCaretPosition(), P(1, 10));
  ASSERT_TRUE(pane.widget.hasFocus());
  // takeLast needs a list that is not empty, so the test stops here if nothing was reported.
  ASSERT_FALSE(reports.isEmpty());
  QList<QVariant> last = reports.takeLast();
  EXPECT_TRUE(last.at(0).toBool());
  EXPECT_EQ(last.at(1).toInt(), 2);
  EXPECT_EQ(last.at(2).toInt(), 11);
  EXPECT_TRUE(pane.widget.caretShown());
  EXPECT_EQ(pane.widget.caretRect().topLeft(), QPoint(pane.model.ColumnPixel(11), pane.model.LinePixel(2)));
}

TEST(TextPaneWidget, MouseSelectsAndTheClipboardGetsTheSelection) {
  PaneFixture pane({"first line", "second line", "third"});
  // Column 7 is byte 6, the l of line; the move below ends before the space after second. The
  // copied text joins the two lines with CR LF.
  pane.SendMouse(QEvent::MouseButtonPress, 1, 7);
  pane.SendMouse(QEvent::MouseMove, 2, 7);
  pane.SendMouse(QEvent::MouseButtonRelease, 2, 7);
  EXPECT_EQ(pane.model.selection_anchor(), P(0, 6));
  EXPECT_EQ(pane.model.GetCaretPosition(), P(1, 6));
  QTest::keyClick(&pane.widget, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line\r\nsecond"));

  // A double click selects the word under the mouse.
  pane.SendMouse(QEvent::MouseButtonPress, 3, 2);
  pane.SendMouse(QEvent::MouseButtonRelease, 3, 2);
  pane.SendMouse(QEvent::MouseButtonDblClick, 3, 2);
  pane.SendMouse(QEvent::MouseButtonRelease, 3, 2);
  EXPECT_EQ(pane.model.SelectionText(), "third");

  // Commands the pane does not support beep.
  QTest::keyClick(&pane.widget, Qt::Key_V, Qt::ControlModifier);
  // The count is for the widget's whole life, so it also shows that the copy above did not beep.
  EXPECT_EQ(pane.widget.beepCount(), 1);
}

TEST(TextPaneWidget, DraggingBelowThePaneScrollsOnEachTick) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("line " + std::to_string(i));
  PaneFixture pane(lines);
  pane.SendMouse(QEvent::MouseButtonPress, 2, 1);
  pane.SendMouse(QEvent::MouseMove, 40, 1);  // far below the pane
  // The tick is called by hand, so the test does not wait for a timer. One tick moves the view by
  // four lines, as the step from 5 to 9 shows.
  pane.widget.autoScrollTick();
  EXPECT_EQ(pane.model.top_line(), 5);
  pane.widget.autoScrollTick();
  EXPECT_EQ(pane.model.top_line(), 9);
  pane.SendMouse(QEvent::MouseButtonRelease, 40, 1);
  EXPECT_FALSE(pane.model.dragging());
  EXPECT_EQ(pane.widget.verticalScrollBar()->value(), 9);
}

TEST(TextPaneWidget, ScrollBarActionsMoveTheView) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("row " + std::to_string(i));
  PaneFixture pane(lines);
  QScrollBar* bar = pane.widget.verticalScrollBar();
  // The maximum is the number of lines, so even the last line can be scrolled to the top.
  EXPECT_EQ(bar->maximum(), 100);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(pane.model.top_line(), 2);
  EXPECT_EQ(bar->value(), 2);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(pane.model.top_line(), 100);
  int visible = pane.model.bottom_line() - pane.model.top_line();
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  // A page keeps two lines of the old view: if the difference above were 12, the view would go
  // back 10 lines, from 100 to 90.
  int top = 100 - (visible - 2);
  EXPECT_EQ(pane.model.top_line(), top);
  // The first visible line is painted at the top.
  QImage image = GrabPane(pane.widget);
  EXPECT_TRUE(CellHasColour(pane.widget, image, top, 1, ToQColor(kText)));
  EXPECT_EQ(pane.widget.cellCentre(top, 1).y(), pane.widget.cellSize().height() / 2);
  // The view is already at the left edge, so a step to the left must leave it at 0.
  pane.widget.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(pane.model.left_column(), 0);
}

TEST(TextPaneWidget, RingPaneWrapsWithItsColours) {
  CircularPaneModel ring(4, 20, 0);
  TextPaneWidget widget(ring);
  widget.applyDisplayOptions(TestOptions());
  widget.resize(400, 300);
  widget.show();
  for (const char* text : {"a", "b", "c", "d"}) ring.AppendLine(text);
  // The ring is full with four lines, and the range covers b, the second. Appending e pushes a
  // out, so b and its colours move up to the first line while c stays plain.
  ring.AddColorRange(P(1, 0), P(2, 0), kRangeBackground, kRangeText, true);
  ring.AppendLine("e");
  QImage image = GrabPane(widget);
  EXPECT_EQ(CellBackground(widget, image, 1, 1), ToQColor(kRangeBackground));
  EXPECT_TRUE(CellHasColour(widget, image, 1, 1, ToQColor(kRangeText)));
  EXPECT_EQ(CellBackground(widget, image, 2, 1), ToQColor(kBackground));
  EXPECT_EQ(ring.GetCaretPosition(), P(3, 0));
}

// The darkness of an image's pixels in a rectangle (0 for white).
long Ink(const QImage& image, const QRect& area) {
  long ink = 0;
  // bottom and right of a QRect are the last row and column inside it, hence the <=. Pixels
  // outside the image are skipped.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.valid(x, y)) ink += 255 - qGray(image.pixel(x, y));
  return ink;
}

// A character drawn alone in a font, black on white, far from any edge.
long InkAlone(const QFont& font, char c) {
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(80, 100), QString::fromLatin1(&c, 1));
  // The painter is closed before the pixels are read.
  painter.end();
  return Ink(image, image.rect());
}

// Every character is drawn whole inside its line's cell: the ink in its cell
// (and the blank cells beside it) is the ink it has drawn alone, for the
// characters that reach furthest below and above the baseline (the
// underscore first: `rb_count`), in the default font and the fixed font at
// several sizes, smoothed and not.
TEST(TextPaneWidget, GlyphsAreDrawnWholeInTheirCells) {
  auto fixed = [](int pixels, bool smooth) {
    QFont font = TestPaneFont();
    font.setPixelSize(pixels);
    font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
  };
  const QFont fonts[] = {DefaultPaneFont(), fixed(11, true), fixed(13, true), fixed(14, false),
                         fixed(15, true),   fixed(17, true), fixed(20, false)};
  const std::string glyphs = "_gjypQ|()\xC9\xC5\xC7\xE7";
  std::string line = " ";
  for (char c : glyphs) line += std::string(1, c) + "  ";
  for (const QFont& font : fonts) {
    PaneStyle style = TestOptions();
    style.font = font;
    // Text above and below would show up as extra ink if it reached into the middle line, and as
    // missing ink if its background were painted over the glyphs.
    VectorText text({"int rb_count(ring_t *r)", line, "int rb_count(ring_t *r)"});
    ViewerPaneModel model(text);
    TextPaneWidget widget(model);
    widget.applyDisplayOptions(style);
    widget.resize(900, 300);
    widget.show();
    const QImage image = GrabPane(widget);
    const QSize cell = widget.cellSize();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      // The line starts with a blank and gives each glyph three cells, so glyph 0 is in column 2
      // and glyph 1 in column 5.
      const int column = 2 + 3 * static_cast<int>(i);
      const QPoint centre = widget.cellCentre(2, column);
      const QRect around(centre.x() - cell.width() / 2 - cell.width(), centre.y() - cell.height() / 2,
                         3 * cell.width(), cell.height());
      // The font is the one the widget holds after applying the options, so both drawings use the
      // same one.
      const long alone = InkAlone(widget.displayOptions().font, glyphs[i]);
      // Without this check a glyph that draws nothing would pass the comparison below as 0 against
      // 0.
      EXPECT_GT(alone, 0) << font.toString().toStdString() << " '" << glyphs[i] << "'";
      EXPECT_EQ(Ink(image, around), alone) << font.toString().toStdString() << " '" << glyphs[i] << "'";
    }
  }
}

}  // namespace
