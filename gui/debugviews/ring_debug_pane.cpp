#include "gui/debugviews/ring_debug_pane.h"

#include "gui/panes/mark_colours.h"

void RingDebugPane::AppendLine(const char* text) {
  // Without scrolling the caret stays on its text, which moves up when the
  // ring drops its oldest line.
  const i32 caret = model_.GetCaretPosition();
  const bool full = model_.used() >= model_.capacity();
  model_.AppendLine(text);
  if (!autoScroll_) {
    const int line = PositionLine(caret) - (full ? 1 : 0);
    model_.SetCaretPosition(PackPosition(line < 0 ? 0 : line, PositionColumn(caret)));
  }
}

void RingDebugPane::Clear() {
  model_.Clear();
  cycles_.clear();
}

void RingDebugPane::MarkExecutionLines(int from, int to) {
  if (from >= to) return;
  model_.AddColorRange(PackPosition(from, 0), PackPosition(to, 0), gExecCursorColors.background,
                       gExecCursorColors.foreground, true);
}
