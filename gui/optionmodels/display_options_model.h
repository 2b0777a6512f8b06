// The display options dialog's model: the eleven kinds of pane and the font
// and colours each offers, over a copy of the display settings that a commit
// (OK or Apply) makes the settings in force.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/settings/setting_values.h"
#include "gui/settings/settings_records.h"

// The windows as the dialog lists them: Editor, Error Editor, Debug Editor,
// Message, Watch, Stdio, Assembly, Dump, Register, Stack, Library Lookup.
std::vector<std::string> DisplayWindowNames();
// A window's items: "Font", "Background Color", "Foreground Color",
// "Selection Bg", "Selection Fg" (the Dump window the first three only), then
// the Debug Editor's mark colours and the Message window's highlight.
std::vector<std::string> DisplayItemLabels(int window);

// A font's size as the dialog takes it, in points (at most kMaxFontPoints,
// the settings' own bound).
inline constexpr int kMinFontPoints = 1;

// A colour as the dialog shows it: "r,g,b" (red in the low byte of 0xBBGGRR).
std::string ColourText(u32 colour);
// The colour of a text "r,g,b", each part a number from 0 to 255 (blanks
// around it allowed); none for any other text.
std::optional<u32> ParseColourText(const std::string& text);

class DisplayOptionsModel {
 public:
  DisplayOptionsModel();  // a copy of the settings in force

  // The item's font, or null when the item is a colour.
  FontOption* FontOf(int window, int item);
  // The item's colour, or null when the item is the font.
  ColorOption* ColourOf(int window, int item);
  // Sets a colour item to a fixed colour (0xBBGGRR); false for no such item.
  bool SetColour(int window, int item, u32 colour);
  // The font item's size in points at dpi (0 for no such window).
  int FontPoints(int window, int dpi);
  // Sets the font item's face and size in points; false for no such item, an
  // empty face or a size outside kMinFontPoints ... kMaxFontPoints.
  bool SetFont(int window, const std::string& face, int points, int dpi);

  // The refusal of the texts a person typed for an item, else empty: a font
  // with its face and size, a colour as "r,g,b" (empty: left as it is).
  std::string SetFontText(int window, const std::string& face, const std::string& points, int dpi);
  std::string SetColourText(int window, int item, const std::string& text);

  // The copy becomes the settings in force; the marks take their colours.
  void Commit() const;
  const DisplaySettings& settings() const { return copy_; }

 private:
  PaneDisplayOptions* Look(int window);

  DisplaySettings copy_;
};
