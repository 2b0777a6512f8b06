#include "gui/datamodels/terminal_options.h"

#include "gui/settings/app_settings.h"

namespace {
Colour SettingColour(const ColorOption& option, Colour fallback) {
  return option.useDefault != 0 ? fallback : option.colour;
}
}  // namespace

TerminalOptions TerminalOptionsFromSettings() {
  TerminalOptions o;
  o.ansiEscapes = gAnsiEscapes != 0;
  o.dosColours = gDosColors != 0;
  o.ansiArrows = gAnsiArrows != 0;
  o.dosArrows = gDosArrows != 0;
  o.halfDuplex = gHalfDuplex != 0;
  o.cursorChar = gStdioCursor;
  o.maxRows = gStdioMaxRows;
  o.maxCols = gStdioMaxCols;
  o.foreground = SettingColour(gStdioDisplay.foreground, 0x000000);
  o.background = SettingColour(gStdioDisplay.background, 0xFFFFFF);
  return o;
}
