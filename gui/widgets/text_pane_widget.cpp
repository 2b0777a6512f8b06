/*
 * Connects a pane model to a Qt scroll area, with control flowing both ways. Input handlers and
 * scroll bar actions call the model inside Guarded, which keeps an xErr from unwinding through
 * Qt's event loop, and the model answers through the PaneHost methods, which move the bars, the
 * caret and the areas to repaint. Painting asks the model for the segments and glyphs of the
 * exposed lines and draws them on cells whose size applyDisplayOptions derived from the font. The
 * widget attaches itself as host in its constructor and detaches in its destructor, since the
 * model outlives it.
 */
#include "gui/widgets/text_pane_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/settings/settings_records.h"
#include "gui/widgets/help_opener.h"
#include "gui/panes/help_topic.h"


namespace {
constexpr int kAutoScrollMs = 50;

// A cell of the grid for a font: as wide as its characters, and as high as
// the font's full ascent and descent, raised to the ink of every character a
// pane draws (Latin-1) above and below the baseline, so that no glyph reaches
// into the next line's cell, whose background would hide its edge.
struct CellMetrics {
  int width;
  int height;
  int ascent;  // from the cell's top to the baseline
};

CellMetrics CellMetricsOf(const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal above = metrics.ascent();
  qreal below = metrics.descent();
  // Ink rectangles are relative to the baseline with y growing downwards, so -top is the reach
  // above it and bottom the reach below.
  for (int code = 0x20; code <= 0xFF; ++code) {
    // 0x7F to 0x9F are control codes, which have no glyph to measure.
    if (code >= 0x7F && code < 0xA0) continue;
    const QRectF ink = metrics.boundingRect(QChar(code));
    above = std::max(above, -ink.top());
    below = std::max(below, ink.bottom());
  }
  CellMetrics cell;
  // The division is in whole pixels: a total advance of 33 gives a cell 8 wide.
  cell.width = QFontMetrics(font).horizontalAdvance(QStringLiteral("AAAA")) / 4;
  // Each part is rounded up by itself, so that the baseline lies on a whole pixel and neither side
  // is cut: 11.2 above and 2.4 below give ascent 12 and height 15.
  cell.ascent = static_cast<int>(std::ceil(above));
  cell.height = cell.ascent + static_cast<int>(std::ceil(below));
  return cell;
}

}  // namespace

// Red is the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128 and blue 255.
// Bits above the lower 24 are ignored.
QColor ToQColor(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// The inverse of ToQColor for the lower 24 bits; the alpha of the QColor is dropped.
Colour FromQColor(const QColor& colour) {
  return static_cast<Colour>(colour.red()) | (static_cast<Colour>(colour.green()) << 8) |
         (static_cast<Colour>(colour.blue()) << 16);
}

QFont DefaultPaneFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSize(10);
  return font;
}

PaneStyle PaneStyleFrom(const PaneDisplayOptions& settings) {
  PaneStyle style;
  style.font = DefaultPaneFont();
  if (settings.font.faceName[0] != '\0') style.font.setFamily(QString::fromLatin1(settings.font.faceName));
  // Either sign gives a size in pixels, so -13 and 13 both mean 13; zero keeps the default font's
  // 10 points.
  if (settings.font.height < 0) style.font.setPixelSize(-settings.font.height);
  else if (settings.font.height > 0) style.font.setPixelSize(settings.font.height);
  // QFont takes weights from 1 to 1000, so a stored 0 becomes 1.
  style.font.setWeight(QFont::Weight(std::clamp(settings.font.weight, 1, 1000)));
  // An empty result leaves the choice to applyDisplayOptions, which falls back on the palette or
  // on the other colours.
  auto colour = [](const ColorOption& option) -> std::optional<Colour> {
    if (option.useDefault != 0) return std::nullopt;
    return option.colour;
  };
  style.foreground = colour(settings.foreground);
  style.background = colour(settings.background);
  style.selectionForeground = colour(settings.selectionFg);
  style.selectionBackground = colour(settings.selectionBg);
  return style;
}

TextPaneWidget::TextPaneWidget(PaneModel& model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // paintEvent fills the whole exposed area itself, so Qt need not clear it first.
  viewport()->setAutoFillBackground(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setRange(1, kPaneHorizontalRangeEnd);
  horizontalScrollBar()->setPageStep(8);
  verticalScrollBar()->setPageStep(8);
  // actionTriggered arrives before the bar takes its new value, which lets the handlers put the
  // model's position in place of the one Qt worked out.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TextPaneWidget::onVerticalAction);
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, &TextPaneWidget::onHorizontalAction);
  // Moves during a drag are sent as thumb tracking, so the release has to send the final position.
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
          [this] { Guarded([&] { model_.VScroll(kScrollThumbPosition, verticalScrollBar()->sliderPosition()); }); });
  autoScroll_.setInterval(kAutoScrollMs);
  connect(&autoScroll_, &QTimer::timeout, this, &TextPaneWidget::autoScrollTick);
  int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time covers one visible and one hidden phase, so the timer runs at half of it: 1200
  // gives 600 ms. Zero or less falls back to 500 ms.
  blink_.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&blink_, &QTimer::timeout, this, [this] {
    blinkOn_ = !blinkOn_;
    UpdateCaretArea();
  });
  // The host is set before the style and the scroll range, so that requests the model makes during
  // those calls can reach this widget.
  model_.SetHost(this);
  PaneStyle defaults;
  defaults.font = DefaultPaneFont();
  applyDisplayOptions(defaults);
  model_.UpdateScrollRange();
}

TextPaneWidget::~TextPaneWidget() {
  // Override cursors are stacked for the whole application, so one pushed by SetWaitCursor would
  // otherwise outlast the widget.
  if (waitCursor_) QGuiApplication::restoreOverrideCursor();
  model_.SetHost(nullptr);
}

void TextPaneWidget::applyDisplayOptions(const PaneStyle& options) {
  // options may be options_ itself (see changeEvent), so no member of options_ may change before
  // this copy. Colours left unset are stored unset, which lets a later palette change resolve them
  // again.
  options_ = options;
  QFont font = options.font;
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  font.setKerning(false);
  options_.font = font;
  const CellMetrics cell = CellMetricsOf(font);
  // The ascent stays here for the baseline in PaintLine; the model is given only the cell's width
  // and height.
  ascent_ = cell.ascent;
  viewport()->setFont(font);
  Colour text = options.foreground.value_or(FromQColor(palette().color(QPalette::Text)));
  Colour background = options.background.value_or(FromQColor(palette().color(QPalette::Base)));
  // Without colours of its own the selection swaps text and background: black on white is selected
  // as white on black.
  Colour selText = options.selectionForeground.value_or(background);
  Colour selBackground = options.selectionBackground.value_or(text);
  model_.SetColours(text, background, selText, selBackground);
  // One tab width for every pane: the editor's setting.
  model_.set_tab_size(gEditorSettings.tabSize);
  model_.SetCellSize(cell.width, cell.height);
  model_.SetClientSize(viewport()->width(), viewport()->height());
  viewport()->update();
}

void TextPaneWidget::followLook(std::function<PaneStyle()> look) {
  look_ = std::move(look);
  reapplyLook();
}

void TextPaneWidget::reapplyLook() {
  // look_ is called anew each time, so the result replaces a style set directly through
  // applyDisplayOptions. While no look is stored, nothing happens.
  if (look_) applyDisplayOptions(look_());
}

QPoint TextPaneWidget::cellCentre(int screenLine, int screenColumn) const {
  return {model_.ColumnPixel(screenColumn) + model_.cell_width() / 2,
          model_.LinePixel(screenLine) + model_.cell_height() / 2};
}

QRect TextPaneWidget::caretRect() const {
  // The insert caret is a bar 2 pixels wide, the other one a block over the whole cell. The
  // minimum of 1 keeps the rectangle from being empty while the cell size is zero.
  int width = model_.insert_caret() ? 2 : std::max(model_.cell_width(), 1);
  return {caretPos_.x(), caretPos_.y(), width, std::max(model_.cell_height(), 1)};
}

// --- PaneHost ---

void TextPaneWidget::Invalidate(const PixelRect& rect) {
  viewport()->update(QRect(rect.x, rect.y, rect.width, rect.height));
}

void TextPaneWidget::ScrollContents(int dx, int dy) { viewport()->scroll(dx, dy); }

void TextPaneWidget::SetVerticalRange(int minimum, int maximum) {
  // The model already knows the values it sets, so the bar's signals are blocked in these four
  // setters to keep them from coming back as a user's scroll.
  QSignalBlocker block(verticalScrollBar());
  verticalScrollBar()->setRange(minimum, maximum);
}

void TextPaneWidget::SetVerticalPosition(int position) {
  QSignalBlocker block(verticalScrollBar());
  verticalScrollBar()->setValue(position);
}

void TextPaneWidget::SetHorizontalRange(int minimum, int maximum) {
  QSignalBlocker block(horizontalScrollBar());
  horizontalScrollBar()->setRange(minimum, maximum);
}

void TextPaneWidget::SetHorizontalPosition(int position) {
  QSignalBlocker block(horizontalScrollBar());
  horizontalScrollBar()->setValue(position);
}

void TextPaneWidget::CreateCaret() {
  // paintEvent needs both caret flags, so a caret created after DestroyCaret stays unseen until
  // ShowCaret(true).
  caretExists_ = true;
  blinkOn_ = true;
  blink_.start();
  UpdateCaretArea();
}

void TextPaneWidget::DestroyCaret() {
  // This only schedules a repaint, which runs after the flags below are cleared and so erases the
  // caret.
  UpdateCaretArea();
  caretExists_ = false;
  caretShown_ = false;
  blink_.stop();
}

void TextPaneWidget::PlaceCaret(int x, int y) {
  // The area is invalidated at the old place and again at the new one; without the first call the
  // old caret would stay on the screen.
  UpdateCaretArea();
  caretPos_ = QPoint(x, y);
  // A caret that moves starts in its visible phase, so it can be followed while a key repeats.
  blinkOn_ = true;
  UpdateCaretArea();
}

void TextPaneWidget::ShowCaret(bool shown) {
  caretShown_ = shown;
  UpdateCaretArea();
}

void TextPaneWidget::UpdateCaretArea() { viewport()->update(caretRect()); }

void TextPaneWidget::CaretReport(bool focused, u32 screenPosition) {
  emit caretReport(focused, static_cast<int>(screenPosition >> 16), static_cast<int>(screenPosition & 0xFFFF));
}

void TextPaneWidget::MoveInputMethod(int, int) {
  // The coordinates are not needed: Qt asks back through inputMethodQuery, which answers with
  // caretRect, the place of the last PlaceCaret.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TextPaneWidget::TakeFocus() { setFocus(Qt::MouseFocusReason); }

void TextPaneWidget::StartAutoScrollTimer() { autoScroll_.start(); }

void TextPaneWidget::StopAutoScrollTimer() { autoScroll_.stop(); }

void TextPaneWidget::Beep() {
  ++beeps_;
  QApplication::beep();
}

void TextPaneWidget::SetClipboardText(const std::string& bytes) {
  // The explicit size keeps text after a zero byte, and Latin-1 maps each byte to one character.
  QGuiApplication::clipboard()->setText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void TextPaneWidget::ShowHelp(const std::string& helpFile, u32 context) {
  std::string page = HelpTopicPage(helpFile, context);
  QString name = QString::fromLocal8Bit(page.data(), static_cast<qsizetype>(page.size()));
  // A missing page and a viewer that fails to open end alike, in a beep.
  if (!QFileInfo(name).isFile() || !openHelpPage(QUrl::fromLocalFile(name))) Beep();
}

bool TextPaneWidget::openHelpPage(const QUrl& page) { return OpenHelpUrl(page); }

void TextPaneWidget::SetWaitCursor(bool waiting) {
  // Pushes and pops must pair up on the application's cursor stack, so a repeated request for the
  // same state is dropped.
  if (waiting == waitCursor_) return;
  waitCursor_ = waiting;
  if (waiting) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

// --- Painting ---

void TextPaneWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(options_.font);
  QRect area = event->rect();
  painter.fillRect(area, ToQColor(model_.background_colour()));
  if (model_.cell_width() > 0 && model_.cell_height() > 0) {
    // Columns and lines count from 1; pixels in the margin can map below that and are raised to
    // the first cell.
    int firstColumn = std::max(model_.PixelColumn(area.left()), 1);
    int lastColumn = std::max(model_.PixelColumn(area.right()), 1);
    int firstLine = std::max(model_.PixelLine(area.top()), 1);
    int lastLine = std::max(model_.PixelLine(area.bottom()), 1);
    // PaintLine takes an exclusive end column, hence the + 1 to include the last exposed one.
    for (int line = firstLine; line <= lastLine; ++line) PaintLine(painter, line, firstColumn, lastColumn + 1);
  }
  if (caretExists_ && caretShown_ && blinkOn_ && hasFocus()) {
    QColor colour = model_.grey_caret() ? QColor(128, 128, 128) : ToQColor(model_.text_colour());
    if (model_.insert_caret()) {
      painter.fillRect(caretRect(), colour);
    } else {
      // XOR with white inverts the pixels under the block, so the character stays readable. It
      // relies on the line having been painted afresh above, as a second XOR would undo the first.
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.fillRect(caretRect(), Qt::white);
    }
  }
}

void TextPaneWidget::PaintLine(QPainter& painter, int line, int firstColumn, int endColumn) {
  std::vector<PaneSegment> segments = model_.LineSegments(line, firstColumn, endColumn);
  std::vector<std::vector<PaneGlyph>> glyphs;
  glyphs.reserve(segments.size());
  // The glyphs of all segments are fetched before the lease is taken, so SegmentGlyphs does not
  // run while it is held.
  for (const PaneSegment& s : segments) glyphs.push_back(model_.SegmentGlyphs(line, s));
  int y = model_.LinePixel(line);
  int height = model_.cell_height();
  // The lease counts lines from 0, the grid from 1. It has to live until the last use of text
  // below.
  LineLease lease(model_, line - 1);
  const char* text = lease.text();
  for (size_t k = 0; k < segments.size(); ++k) {
    const PaneSegment& s = segments[k];
    int x1 = model_.ColumnPixel(s.firstColumn);
    int x2 = model_.ColumnPixel(s.endColumn);
    QColor background = ToQColor(s.background);
    painter.fillRect(QRect(x1, y, x2 - x1, height), background);
    // The margin takes the background of the line's first segment.
    if (s.firstColumn == 1) painter.fillRect(QRect(0, y, x1, height), background);
    // Without text the backgrounds are still painted, and only the glyphs are left out.
    if (text == nullptr) continue;
    painter.setPen(ToQColor(s.text));
    for (const PaneGlyph& g : glyphs[k]) {
      // Each character on its own cell, so that runs never drift off the grid.
      QString character = QString::fromLatin1(text + g.byte, g.length);
      painter.drawText(QPoint(model_.ColumnPixel(g.column), y + ascent_), character);
    }
  }
}

void TextPaneWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  model_.SetClientSize(viewport()->width(), viewport()->height());
}

void TextPaneWidget::scrollContentsBy(int, int) {
  // The model moves the view itself (see the scroll bars' actions).
}

// --- Input ---

void TextPaneWidget::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  Guarded([&] {
    // The standard shortcuts are tested before the plain key codes, so a platform binding that
    // uses a navigation key wins over the movement.
    if (event->matches(QKeySequence::Copy)) {
      model_.CopySelection();
      handled = true;
    } else if (event->matches(QKeySequence::Cut)) {
      model_.CutSelection();
      handled = true;
    } else if (event->matches(QKeySequence::Paste)) {
      model_.PasteClipboard();
      handled = true;
    } else if (event->matches(QKeySequence::Undo)) {
      model_.Undo();
      handled = true;
    } else if (event->matches(QKeySequence::Redo)) {
      model_.Redo();
      handled = true;
    } else if (event->key() == Qt::Key_F1) {
      handled = model_.Help();
    } else {
      std::optional<PaneKey> key;
      switch (event->key()) {
        case Qt::Key_Home: key = PaneKey::kHome; break;
        case Qt::Key_End: key = PaneKey::kEnd; break;
        case Qt::Key_Left: key = PaneKey::kLeft; break;
        case Qt::Key_Right: key = PaneKey::kRight; break;
        case Qt::Key_Up: key = PaneKey::kUp; break;
        case Qt::Key_Down: key = PaneKey::kDown; break;
        case Qt::Key_PageUp: key = PaneKey::kPageUp; break;
        case Qt::Key_PageDown: key = PaneKey::kPageDown; break;
        default: break;
      }
      if (key) {
        Qt::KeyboardModifiers m = event->modifiers();
        // The model decides whether it used the key. One it declines goes to the base class, which
        // scrolls by the arrow and page keys or passes the event on.
        handled = model_.HandleKey(*key, (m & Qt::ControlModifier) != 0, (m & Qt::ShiftModifier) != 0);
      }
    }
  });
  if (handled) {
    event->accept();
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void TextPaneWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // Scroll areas deliver mouse events in viewport coordinates, which the model expects. The point
  // is also kept for autoScrollTick.
  lastMouse_ = event->position().toPoint();
  Guarded([&] {
    model_.MouseDown(lastMouse_.x(), lastMouse_.y(), (event->modifiers() & Qt::ShiftModifier) != 0);
  });
}

void TextPaneWidget::mouseMoveEvent(QMouseEvent* event) {
  lastMouse_ = event->position().toPoint();
  Guarded([&] { model_.MouseMove(lastMouse_.x(), lastMouse_.y()); });
}

void TextPaneWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  // Qt sends a release after a double click as well, so MouseUp also follows DoubleClick.
  Guarded([&] { model_.MouseUp(); });
}

void TextPaneWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(event);
  lastMouse_ = event->position().toPoint();
  Guarded([&] { model_.DoubleClick(lastMouse_.x(), lastMouse_.y()); });
}

void TextPaneWidget::autoScrollTick() {
  // A mouse held still sends no move events, so each tick repeats the last known position to keep
  // the scrolling going.
  Guarded([&] { model_.AutoScrollTick(lastMouse_.x(), lastMouse_.y()); });
}

void TextPaneWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  Guarded([&] { model_.FocusIn(); });
}

void TextPaneWidget::focusOutEvent(QFocusEvent* event) {
  Guarded([&] { model_.FocusOut(); });
  QAbstractScrollArea::focusOutEvent(event);
}

void TextPaneWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Colours left unset come from the palette and must be worked out again; those set explicitly
  // stay as they are.
  if (event->type() == QEvent::PaletteChange) applyDisplayOptions(options_);
}

QVariant TextPaneWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle: return caretRect();
    case Qt::ImFont: return options_.font;
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TextPaneWidget::onVerticalAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  // Only a starting value: each case below replaces it or returns.
  int code = kScrollEnd;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
    case QAbstractSlider::SliderToMaximum: code = kScrollBottom; break;
    // A move with the slider held is a drag in progress; any other move, such as by the wheel, is
    // a final position.
    case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? kScrollThumbTrack : kScrollThumbPosition; break;
    default: return;
  }
  int position = bar->sliderPosition();
  Guarded([&] { model_.VScroll(code, position); });
  // Qt copies the slider position into the value after this handler, so the model's line must be
  // put there. If a page step moved the slider from 10 to 18 but the model's top line is now 40,
  // the bar ends at 40.
  bar->setSliderPosition(model_.top_line());
}

void TextPaneWidget::onHorizontalAction(int action) {
  QScrollBar* bar = horizontalScrollBar();
  int code = kScrollEnd;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
    case QAbstractSlider::SliderMove: code = bar->isSliderDown() ? kScrollThumbTrack : kScrollThumbPosition; break;
    default: return;
  }
  int position = bar->sliderPosition();
  Guarded([&] { model_.HScroll(code, position); });
  // The bar's range starts at 1, so a smaller left column is shown as 1.
  bar->setSliderPosition(std::max(model_.left_column(), 1));
}
