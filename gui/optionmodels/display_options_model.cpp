#include "gui/optionmodels/display_options_model.h"

#include "gui/settings/app_settings.h"
#include "support/bounded_format.h"

namespace {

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
  std::vector<std::string> items = {"Font", "Background Color", "Foreground Color"};
  if (window == kDump) return items;
  items.insert(items.end(), {"Selection Bg", "Selection Fg"});
  if (window == kDebugEditor) items.insert(items.end(), {"Execution Bg", "Execution Fg", "Breakpoint Bg", "Breakpoint Fg"});
  if (window == kMessage) items.insert(items.end(), {"Highlight Bg", "Highlight Fg"});
  return items;
}

DisplayOptionsModel::DisplayOptionsModel() : copy_(gDisplaySettings) {}

PaneDisplayOptions* DisplayOptionsModel::Look(int window) {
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
  if (look == nullptr || item <= 0 || item >= static_cast<int>(DisplayItemLabels(window).size())) return nullptr;
  ColorOption* own[] = {&look->background, &look->foreground, &look->selectionBg, &look->selectionFg};
  if (item <= 4) return own[item - 1];
  if (window == kDebugEditor) {
    ColorOption* marks[] = {&copy_.execCursorBg, &copy_.execCursorFg, &copy_.breakpointBg, &copy_.breakpointFg};
    return marks[item - 5];
  }
  ColorOption* highlight[] = {&copy_.currentMessageBg, &copy_.currentMessageFg};
  return highlight[item - 5];
}

bool DisplayOptionsModel::SetColour(int window, int item, u32 colour) {
  ColorOption* c = ColourOf(window, item);
  if (c == nullptr) return false;
  *c = {0, colour & 0xFFFFFF};
  return true;
}

bool DisplayOptionsModel::SetFont(int window, const std::string& face, int points, int dpi) {
  FontOption* f = FontOf(window, 0);
  if (f == nullptr || face.empty() || points <= 0) return false;
  FormatInto(f->faceName, sizeof f->faceName, "%s", face.c_str());
  f->height = -((points * dpi + 71) / 72);
  return true;
}

void DisplayOptionsModel::Commit() const {
  gDisplaySettings = copy_;
  ApplyMarkColours();
}
