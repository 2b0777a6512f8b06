/*
 * Holds the debugger marks' colours as globals and registers a session reset that restores their
 * starting values.
 */
#include "gui/panes/mark_colours.h"

#include "support/session_reset.h"

MarkColours gExecCursorColors = {0x0000FF, 0x00FF00};
MarkColours gBreakpointColors = {0xFF0000, 0x0000FF};

namespace {
void ResetMarkColours() {
  // Keep these equal to the initial values above.
  gExecCursorColors = {0x0000FF, 0x00FF00};
  gBreakpointColors = {0xFF0000, 0x0000FF};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDebug, StateLife::kRun, "gui/mark_colours", ResetMarkColours);
}  // namespace
