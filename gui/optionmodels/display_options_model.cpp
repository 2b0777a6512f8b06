/*
 * Maps a window number and an item number to a font or colour inside a private copy of the display
 * settings, and converts both to and from the texts a dialog shows. The label list sets which
 * items a window has, and ColourOf uses its length as the bound. Look finds a window's part of the
 * copy, and the setters change only that copy. Commit puts the whole copy in force at once.
 */
#include "gui/optionmodels/display_options_model.h"

#include "gui/optionmodels/option_field.h"
#include "gui/settings/app_settings.h"
#include "gui/settings/setting_values.h"
#include "support/bounded_format.h"

namespace {

// The position here is the window number used throughout. The array in Look and the constants
// below follow the same order, so a window added or moved must change in all of them.
constexpr const char* kWindows[] = {"Editor", "Error Editor", "Debug Editor", "Message", "Watch",         "Stdio",
                                    "Assembly", "Dump",      "Register",     "Stack",   "Library Lookup"};
constexpr int kWindowCount = 11;
constexpr int kDebugEditor = 2;
constexpr int kMessage = 3;
constexpr int kDump = 7;

}  // namespace

std::vector<std::string> DisplayWindowNames() { return {std::begin(kWindows), std::end(kWindows)}; }

std::vector<std::string> DisplayItemLabels(int window) {
  if (window < 0 || window >= kWindowCount) return {};
  // An item's number is its place in this list: 0 is the font, 1 to 4 the pane's own colours, and
  // 5 onward the extras of a window.
  std::vector<std::string> items = {"Font", "Background Color", "Foreground Color"};
  if (window == kDump) return items;
  items.insert(items.end(), {"Selection Bg", "Selection Fg"});
  if (window == kDebugEditor) items.insert(items.end(), {"Execution Bg", "Execution Fg", "Breakpoint Bg", "Breakpoint Fg"});
  if (window == kMessage) items.insert(items.end(), {"Highlight Bg", "Highlight Fg"});
  return items;
}

std::string ColourText(u32 colour) {
  // 0x0080FF has red FF in the low byte, green 80 and blue 00, and gives "255,128,0".
  return std::to_string(colour & 0xFF) + "," + std::to_string((colour >> 8) & 0xFF) + "," +
         std::to_string((colour >> 16) & 0xFF);
}

std::optional<u32> ParseColourText(const std::string& text) {
  u32 colour = 0;
  std::size_t at = 0;
  for (int part = 0; part < 3; ++part) {
    // The first two parts end at a comma and the third takes all the rest, so "1,2,3,4" leaves
    // "3,4" to be parsed as one number.
    const std::size_t comma = part < 2 ? text.find(',', at) : text.size();
    if (comma == std::string::npos) return std::nullopt;
    const std::optional<i32> n = ParseFieldNumber(text.substr(at, comma - at));
    if (!n || *n < 0 || *n > 0xFF) return std::nullopt;
    // Red goes to bits 0 to 7, green to 8 to 15 and blue to 16 to 23, the reverse of ColourText.
    colour |= static_cast<u32>(*n) << (8 * part);
    at = comma + 1;
  }
  return colour;
}

DisplayOptionsModel::DisplayOptionsModel() : copy_(gDisplaySettings) {}

PaneDisplayOptions* DisplayOptionsModel::Look(int window) {
  // These point into copy_, so a change through them reaches the settings in force only with
  // Commit.
  PaneDisplayOptions* looks[] = {&copy_.editor,   &copy_.errorEditor, &copy_.debugEditor, &copy_.message,
                                 &copy_.watch,    &copy_.stdio,       &copy_.assembly,    &copy_.dump,
                                 &copy_.registers, &copy_.stack,      &copy_.libraryLookup};
  return window >= 0 && window < kWindowCount ? looks[window] : nullptr;
}

FontOption* DisplayOptionsModel::FontOf(int window, int item) {
  PaneDisplayOptions* look = Look(window);
  return look != nullptr && item == 0 ? &look->font : nullptr;
}

ColorOption* DisplayOptionsModel::ColourOf(int window, int item) {
  PaneDisplayOptions* look = Look(window);
  // The label count keeps the array indexes below in range: the Dump window ends at item 2, a
  // plain window at 4, Message at 6 and the Debug Editor at 8.
  if (look == nullptr || item <= 0 || item >= static_cast<int>(DisplayItemLabels(window).size())) return nullptr;
  ColorOption* own[] = {&look->background, &look->foreground, &look->selectionBg, &look->selectionFg};
  if (item <= 4) return own[item - 1];
  if (window == kDebugEditor) {
    ColorOption* marks[] = {&copy_.execCursorBg, &copy_.execCursorFg, &copy_.breakpointBg, &copy_.breakpointFg};
    return marks[item - 5];
  }
  // Only the Message window has items past 4 apart from the Debug Editor, so item is 5 or 6 here.
  ColorOption* highlight[] = {&copy_.currentMessageBg, &copy_.currentMessageFg};
  return highlight[item - 5];
}

bool DisplayOptionsModel::SetColour(int window, int item, u32 colour) {
  ColorOption* c = ColourOf(window, item);
  if (c == nullptr) return false;
  *c = {0, colour & 0xFFFFFF};
  return true;
}

int DisplayOptionsModel::FontPoints(int window, int dpi) {
  const FontOption* f = FontOf(window, 0);
  // The leading :: reaches the free function; the plain name would find this member, which takes
  // other arguments.
  return f != nullptr ? ::FontPoints(*f, dpi) : 0;
}

bool DisplayOptionsModel::SetFont(int window, const std::string& face, int points, int dpi) {
  FontOption* f = FontOf(window, 0);
  // Everything is checked before the first write, so a refused font leaves the old one whole.
  if (f == nullptr || face.empty() || points < kMinFontPoints || points > kMaxFontPoints) return false;
  FormatInto(f->faceName, sizeof f->faceName, "%s", face.c_str());
  // The height is kept in pixels, so reading the size back in points needs the same dpi.
  f->height = FontPixelHeight(points, dpi);
  return true;
}

std::string DisplayOptionsModel::SetFontText(int window, const std::string& face, const std::string& points, int dpi) {
  FontOption* f = FontOf(window, 0);
  // An empty answer means no refusal, so a window that does not exist is passed over silently.
  if (f == nullptr) return {};
  if (face.empty()) return "Font must name a font.";
  const FieldCheck size = CheckNumberField(points, {"Size", kMinFontPoints, kMaxFontPoints});
  if (!size.ok) return size.message;
  // What the dialog showed and was left as it was changes nothing.
  if (face == f->faceName && size.value == FontPoints(window, dpi)) return {};
  // The checks above cover all that SetFont tests, so its result needs no look.
  SetFont(window, face, size.value, dpi);
  return {};
}

std::string DisplayOptionsModel::SetColourText(int window, int item, const std::string& text) {
  // The font item and missing items end here too, so the SetColour below has a colour to set.
  if (ColourOf(window, item) == nullptr || text.empty()) return {};
  const std::optional<u32> colour = ParseColourText(text);
  if (!colour) return "A colour is three numbers from 0 to 255: red,green,blue.";
  SetColour(window, item, *colour);
  return {};
}

void DisplayOptionsModel::Commit() const {
  // Replaced first, since ApplyMarkColours is handed no colours of its own.
  gDisplaySettings = copy_;
  ApplyMarkColours();
}
