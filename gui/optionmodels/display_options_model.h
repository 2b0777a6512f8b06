// The display options dialog's model: the eleven kinds of pane and the font
// and colours each offers, over a copy of the display settings that a commit
// (OK or Apply) makes the settings in force.
#pragma once

#include <string>
#include <vector>

#include "gui/settings/settings_records.h"

// The windows as the dialog lists them: Editor, Error Editor, Debug Editor,
// Message, Watch, Stdio, Assembly, Dump, Register, Stack, Library Lookup.
std::vector<std::string> DisplayWindowNames();
// A window's items: "Font", "Background Color", "Foreground Color",
// "Selection Bg", "Selection Fg" (the Dump window the first three only), then
// the Debug Editor's mark colours and the Message window's highlight.
std::vector<std::string> DisplayItemLabels(int window);

class DisplayOptionsModel {
 public:
  DisplayOptionsModel();  // a copy of the settings in force

  // The item's font, or null when the item is a colour.
  FontOption* FontOf(int window, int item);
  // The item's colour, or null when the item is the font.
  ColorOption* ColourOf(int window, int item);
  // Sets a colour item to a fixed colour (0xBBGGRR); false for no such item.
  bool SetColour(int window, int item, u32 colour);
  // Sets the font item's face and size in points; false for no such item.
  bool SetFont(int window, const std::string& face, int points, int dpi);

  // The copy becomes the settings in force; the marks take their colours.
  void Commit() const;
  const DisplaySettings& settings() const { return copy_; }

 private:
  PaneDisplayOptions* Look(int window);

  DisplaySettings copy_;
};
