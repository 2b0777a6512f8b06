// Colours of the marks the debugger puts into source panes: the execution
// point and breakpoints. The settings store may replace them at start-up.
#pragma once

#include "gui/panes/range_tree.h"

struct MarkColours {
  Colour foreground;
  Colour background;
};

extern MarkColours gExecCursorColors;   // red text on green
extern MarkColours gBreakpointColors;   // blue text on red
