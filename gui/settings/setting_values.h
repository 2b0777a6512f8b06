// The conversions of the composite settings over an open key: a colour
// ("Default" or "r,g,b"), a pane's font, a window's placement.
#pragma once

#include <vector>

#include "gui/settings/settings_options.h"

class SettingsKey;

// Reads a colour: three numbers give a fixed colour (each cut to 8 bits), any
// other text or none gives useDefault with the colour unchanged. Answers false
// when a stored value was neither "Default" nor three numbers.
bool ReadColourValue(SettingsKey* key, const char* name, ColorOption& colour);
void WriteColourValue(SettingsKey* key, const char* name, const ColorOption& colour);

// The largest font size in points a pane takes.
inline constexpr i32 kMaxFontPoints = 72;

// What a font's reading refused: a face name too long, numbers out of range
// (each then its default).
struct FontRefusals {
  bool face = false;
  std::vector<const char*> numbers;
};

// Reads "Font Height" (points, 0 to kMaxFontPoints, to a pixel height at
// dpi), "Font Name", "Font Weight" (0 to 1000) and "Character Set" (0 to
// 255); what is refused gives its default and is listed in *refused.
void ReadFontValues(SettingsKey* key, FontOption& font, int dpi, FontRefusals* refused = nullptr);
void WriteFontValues(SettingsKey* key, const FontOption& font, int dpi);
// A font's size in points at dpi, as "Font Height" keeps it, and back to the
// character height in pixels the panes take (negative).
i32 FontPoints(const FontOption& font, int dpi);
i32 FontPixelHeight(i32 points, int dpi);

// The rectangle is taken (state 1) only when it is not empty and every
// coordinate lies within an i16 (false when one did not); "Open" always.
bool ReadPlacementValues(SettingsKey* key, WindowPlacementSlot& slot);
void WritePlacementValues(SettingsKey* key, const WindowPlacementSlot& slot);
