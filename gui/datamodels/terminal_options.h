// The settings a stdio terminal pane works with, as plain values: the window
// fills them from the stored settings when it builds the pane.
#pragma once

#include <array>
#include <functional>

#include "gui/panes/range_tree.h"
#include "platform/types.h"

// The sixteen colours of the escape sequences and of the DOS default colours.
inline constexpr std::array<Colour, 16> kTerminalPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x0056AA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct TerminalOptions {
  bool ansiEscapes = true;  // ESC [ sequences are interpreted
  bool dosColours = false;  // default colours light grey on black instead of the window's
  bool ansiArrows = false;  // arrow keys as ESC [ A/B/C/D
  bool dosArrows = false;   // arrow keys as 0 and a scan code
  bool halfDuplex = false;  // a key handed to the board is also shown
  u8 cursorChar = 0;        // drawn in the cursor's cell; 0 draws none
  long maxRows = 10000;
  long maxCols = 80;
  Colour foreground = 0x000000;  // the window's own colours
  Colour background = 0xFFFFFF;
  // The first byte of a double-byte character; none with the default.
  std::function<bool(u8)> isLeadByte;
};

// The options as the settings store holds them.
TerminalOptions TerminalOptionsFromSettings();
