// The window of a text pane: paints a pane model on a fixed character grid,
// draws the caret, maps the scroll bars, keys, mouse and focus to the model and
// answers the model's requests (PaneHost).
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "gui/panes/pane_model.h"
#include "gui/settings/settings_options.h"
#include "support/xerr.h"

QColor ToQColor(Colour colour);
Colour FromQColor(const QColor& colour);

// A pane section's display options: a font and four colours, each either set
// or left to the window system's defaults.
struct PaneStyle {
  QFont font;
  std::optional<Colour> foreground;
  std::optional<Colour> background;
  std::optional<Colour> selectionForeground;
  std::optional<Colour> selectionBackground;
};

// The font every pane starts with: fixed pitch, 10 points.
QFont DefaultPaneFont();

// A pane section's display settings as the window applies them: a font with a
// face name and a negative (pixel) height, colours unless left default.
PaneStyle PaneStyleFrom(const PaneDisplayOptions& settings);

class TextPaneWidget : public QAbstractScrollArea, public PaneHost {
  Q_OBJECT

 public:
  // The model is not owned and must outlive the widget.
  explicit TextPaneWidget(PaneModel& model, QWidget* parent = nullptr);
  ~TextPaneWidget() override;

  PaneModel& model() { return model_; }
  void applyDisplayOptions(const PaneStyle& options);
  const PaneStyle& displayOptions() const { return options_; }
  // The settings the pane's look comes from: applied now, and again by
  // reapplyLook once the display options changed.
  void followLook(std::function<PaneStyle()> look);
  void reapplyLook();

  // Geometry of the grid in viewport pixels.
  QSize cellSize() const { return {model_.cell_width(), model_.cell_height()}; }
  QPoint cellCentre(int screenLine, int screenColumn) const;
  QRect caretRect() const;
  bool caretShown() const { return caretExists_ && caretShown_; }
  int beepCount() const { return beeps_; }

  // One tick of the auto-scroll timer at the last mouse position.
  void autoScrollTick();

  // PaneHost
  bool HasWindow() const override { return true; }
  bool HasFocus() const override { return hasFocus(); }
  void Invalidate(const PixelRect& rect) override;
  void ScrollContents(int dx, int dy) override;
  void SetVerticalRange(int minimum, int maximum) override;
  void SetVerticalPosition(int position) override;
  void SetHorizontalRange(int minimum, int maximum) override;
  void SetHorizontalPosition(int position) override;
  void CreateCaret() override;
  void DestroyCaret() override;
  void PlaceCaret(int x, int y) override;
  void ShowCaret(bool shown) override;
  void CaretReport(bool focused, u32 screenPosition) override;
  void MoveInputMethod(int x, int y) override;
  void TakeFocus() override;
  void StartAutoScrollTimer() override;
  void StopAutoScrollTimer() override;
  void Beep() override;
  void SetClipboardText(const std::string& bytes) override;
  void SetWaitCursor(bool waiting) override;
  void ShowHelp(const std::string& helpFile, u32 context) override;

 signals:
  // The caret's screen line and column while focused; (false, 0, 0) when the
  // focus goes.
  void caretReport(bool focused, int line, int column);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // Opens an existing help page in the desktop's viewer; false when it could not.
  virtual bool openHelpPage(const QUrl& page);
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // Runs a handler; an error it raises is reported and counts as handled.
  template <typename F>
  void Guarded(F&& handler) {
    try {
      handler();
    } catch (xErr& err) {
      err.Report();
    }
  }

 private:
  void onVerticalAction(int action);
  void onHorizontalAction(int action);
  void PaintLine(QPainter& painter, int line, int firstColumn, int endColumn);
  void UpdateCaretArea();

  PaneModel& model_;
  PaneStyle options_;
  std::function<PaneStyle()> look_;
  int ascent_ = 0;
  QTimer autoScroll_;
  QTimer blink_;
  QPoint lastMouse_;
  QPoint caretPos_{-100, -100};
  bool caretExists_ = false;
  bool caretShown_ = false;
  bool blinkOn_ = true;
  int beeps_ = 0;
  bool waitCursor_ = false;
};
