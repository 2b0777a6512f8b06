// The conversions of the composite settings over an open key: a colour
// ("Default" or "r,g,b"), a pane's font, a window's placement.
#pragma once

#include "gui/settings/settings_options.h"

class SettingsKey;

// Reads a colour: three numbers give a fixed colour (each cut to 8 bits), any
// other text or none gives useDefault with the colour unchanged. Answers false
// when a stored value was neither "Default" nor three numbers.
bool ReadColourValue(SettingsKey* key, const char* name, ColorOption& colour);
void WriteColourValue(SettingsKey* key, const char* name, const ColorOption& colour);

// Reads "Font Height" (points, to a pixel height at dpi), "Font Name",
// "Font Weight" and "Character Set". Answers false when a stored face name did
// not fit and the default face was taken.
bool ReadFontValues(SettingsKey* key, FontOption& font, int dpi);
void WriteFontValues(SettingsKey* key, const FontOption& font, int dpi);
// A font's size in points at dpi, as "Font Height" keeps it, and back to the
// character height in pixels the panes take (negative).
i32 FontPoints(const FontOption& font, int dpi);
i32 FontPixelHeight(i32 points, int dpi);

// The rectangle is taken (state 1) only when it is not empty; "Open" always.
void ReadPlacementValues(SettingsKey* key, WindowPlacementSlot& slot);
void WritePlacementValues(SettingsKey* key, const WindowPlacementSlot& slot);
