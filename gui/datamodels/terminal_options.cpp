/*
 * Builds the terminal pane's options from the global stdio and display settings. The result is a
 * snapshot, so changed settings need another call.
 */
#include "gui/datamodels/terminal_options.h"

#include "gui/settings/app_settings.h"

namespace {
// A nonzero useDefault makes the stored colour count for nothing.
Colour SettingColour(const ColorOption& option, Colour fallback) {
  return option.useDefault != 0 ? fallback : option.colour;
}
}  // namespace

TerminalOptions TerminalOptionsFromSettings() {
  TerminalOptions o;
  o.ansiEscapes = gStdioSettings.ansiEscapes != 0;
  o.dosColours = gStdioSettings.dosColors != 0;
  o.ansiArrows = gStdioSettings.ansiArrows != 0;
  o.dosArrows = gStdioSettings.dosArrows != 0;
  o.halfDuplex = gStdioSettings.halfDuplex != 0;
  o.cursorChar = gStdioSettings.cursor;
  o.maxRows = gStdioSettings.maxRows;
  o.maxCols = gStdioSettings.maxCols;
  // The defaults give black text on a white background.
  o.foreground = SettingColour(gDisplaySettings.stdio.foreground, 0x000000);
  o.background = SettingColour(gDisplaySettings.stdio.background, 0xFFFFFF);
  return o;
}
