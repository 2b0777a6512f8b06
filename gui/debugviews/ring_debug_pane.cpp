#include "gui/debugviews/ring_debug_pane.h"

#include "gui/panes/mark_colours.h"

// The caret goes to the newest line, scrolling or not: a new listing ends
// with the caret (and, once shown, the view) on it.
void RingDebugPane::AppendLine(const char* text) { model_.AppendLine(text); }

void RingDebugPane::Clear() {
  model_.Clear();
  cycles_.clear();
}

void RingDebugPane::MarkExecutionLines(int from, int to) {
  if (from >= to) return;
  model_.AddColorRange(PackPosition(from, 0), PackPosition(to, 0), gExecCursorColors.background,
                       gExecCursorColors.foreground, true);
}
