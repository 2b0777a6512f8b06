// What a text pane model asks of the window that shows it. The desktop
// program's pane widget answers it; without a window the model runs on the
// quiet default, and tests record the calls.
#pragma once

#include <string>

#include "platform/types.h"

struct PixelRect {
  int x;
  int y;
  int width;
  int height;
};

class PaneHost {
 public:
  virtual ~PaneHost() = default;

  virtual bool HasWindow() const { return false; }
  virtual bool HasFocus() const { return false; }
  // Marks pixels for repainting (no erase).
  virtual void Invalidate(const PixelRect&) {}
  // Moves what is shown by (dx, dy) pixels and repaints the uncovered part now.
  virtual void ScrollContents(int /*dx*/, int /*dy*/) {}
  virtual void SetVerticalRange(int /*minimum*/, int /*maximum*/) {}
  virtual void SetVerticalPosition(int /*position*/) {}
  virtual void SetHorizontalRange(int /*minimum*/, int /*maximum*/) {}
  virtual void SetHorizontalPosition(int /*position*/) {}

  // The caret: created with the pane's shape while focused, placed at a pixel
  // (x, y) (parked at (-100, -100) outside the view), hidden while moved.
  virtual void CreateCaret() {}
  virtual void DestroyCaret() {}
  virtual void PlaceCaret(int /*x*/, int /*y*/) {}
  virtual void ShowCaret(bool /*shown*/) {}
  // The caret's screen position (line << 16 | column) while focused; lost focus
  // reports (false, 0).
  virtual void CaretReport(bool /*focused*/, u32 /*screenPosition*/) {}
  // Input-method window follows the caret; (-1, -1) on focus loss.
  virtual void MoveInputMethod(int /*x*/, int /*y*/) {}

  virtual void TakeFocus() {}
  virtual void CaptureMouse(bool /*captured*/) {}
  virtual void StartAutoScrollTimer() {}
  virtual void StopAutoScrollTimer() {}

  // Commands the pane does not support.
  virtual void Beep() {}
  virtual void SetClipboardText(const std::string& /*bytes*/) {}
  virtual void SetWaitCursor(bool /*waiting*/) {}
  // Shows a topic of a help file (see help_topic.h); a missing topic beeps.
  virtual void ShowHelp(const std::string& /*helpFile*/, u32 /*context*/) {}
};
