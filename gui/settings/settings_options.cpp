#include "gui/settings/settings_options.h"

#include <cstdio>
#include <cstring>

#include "gui/settings/editor_options.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"

std::string gSettingsVersionText = "7.25P";
PaneDisplayOptions gEditorDisplay;
PaneDisplayOptions gErrorEditorDisplay;
PaneDisplayOptions gDebugEditorDisplay;

namespace {

constexpr const char* kKeyPrefix = "Software\\Ternwick\\VEK\\Quendle\\";
constexpr int kColourTextSize = 80;
constexpr int kFaceSize = 31;

const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/settings_options", [] {
  gSettingsVersionText = "7.25P";
  gEditorDisplay = PaneDisplayOptions();
  gErrorEditorDisplay = PaneDisplayOptions();
  gDebugEditorDisplay = PaneDisplayOptions();
});

i16 ReadI16(SettingsKey* key, const char* name, i16 def) { return static_cast<i16>(ReadDwordValue(key, name, def)); }

}  // namespace

void ReadDisplayOptions(const char* section, PaneDisplayOptions& d, int dpi) {
  ReadFontOption(section, d.font, dpi);
  std::string path = SettingsKeyPath(section);
  ReadColorOption(path, "Foreground", d.foreground);
  ReadColorOption(path, "Background", d.background);
  ReadColorOption(path, "Selection Fg", d.selectionFg);
  ReadColorOption(path, "Selection Bg", d.selectionBg);
}

void WriteDisplayOptions(const char* section, const PaneDisplayOptions& d, int dpi) {
  WriteFontOption(section, d.font, dpi);
  WriteColorOption(section, "Foreground", d.foreground);
  WriteColorOption(section, "Background", d.background);
  WriteColorOption(section, "Selection Fg", d.selectionFg);
  WriteColorOption(section, "Selection Bg", d.selectionBg);
}

std::string SettingsKeyPath(const char* section) { return std::string(kKeyPrefix) + gSettingsVersionText + "\\" + section; }

PaneDisplayOptions EditorDisplayFor(int accessMode) {
  if (accessMode != 1 && accessMode != 2) return gEditorDisplay;
  PaneDisplayOptions d = accessMode == 1 ? gErrorEditorDisplay : gDebugEditorDisplay;
  if (d.foreground.useDefault != 0) d.foreground = gEditorDisplay.foreground;
  if (d.background.useDefault != 0) d.background = gEditorDisplay.background;
  if (d.font.faceName[0] == '\0') d.font = gEditorDisplay.font;
  return d;
}

void ReadFontOption(const char* section, FontOption& font, int dpi) {
  ScopedKey key(SettingsKeyPath(section));
  font = FontOption();
  i32 points = ReadDwordValue(key.get(), "Font Height", 10);
  font.height = -((points * dpi + 71) / 72);
  ReadStringValue(key.get(), "Font Name", font.faceName, kFaceSize, "Courier New");
  font.weight = ReadDwordValue(key.get(), "Font Weight", 400);
  font.charSet = static_cast<u8>(ReadDwordValue(key.get(), "Character Set", 1));
  font.pitchAndFamily = 1;
}

void WriteFontOption(const char* section, const FontOption& font, int dpi) {
  ScopedKey key(SettingsKeyPath(section));
  WriteDwordValue(key.get(), "Font Height", dpi > 0 ? (-font.height * 72) / dpi : 10);
  WriteStringValue(key.get(), "Font Name", font.faceName, static_cast<int>(std::strlen(font.faceName)) + 1);
  WriteDwordValue(key.get(), "Font Weight", font.weight);
}

void ReadColorOption(const std::string& keyPath, const char* name, ColorOption& colour) {
  ScopedKey key(keyPath);
  char text[kColourTextSize];
  ReadStringValue(key.get(), name, text, sizeof text, "Default");
  int r = 0, g = 0, b = 0;
  if (std::sscanf(text, "%d,%d,%d", &r, &g, &b) == 3) {
    colour.useDefault = 0;
    colour.colour = (static_cast<u32>(r) & 0xFF) | (static_cast<u32>(g) & 0xFF) << 8 | (static_cast<u32>(b) & 0xFF) << 16;
  } else {
    colour.useDefault = 1;
  }
}

void WriteColorOption(const char* section, const char* name, const ColorOption& colour) {
  ScopedKey key(SettingsKeyPath(section));
  char text[kColourTextSize];
  if (colour.useDefault != 0) {
    FormatInto(text, sizeof text, "Default");
  } else {
    FormatInto(text, sizeof text, "%d,%d,%d", static_cast<int>(colour.colour & 0xFF),
               static_cast<int>((colour.colour >> 8) & 0xFF), static_cast<int>((colour.colour >> 16) & 0xFF));
  }
  WriteStringValue(key.get(), name, text, static_cast<int>(std::strlen(text)) + 1);
}

void ReadWindowPlacement(const char* section, WindowPlacementSlot& slot) {
  ScopedKey key(SettingsKeyPath(section));
  i32 left = ReadDwordValue(key.get(), "Left", 0);
  i32 top = ReadDwordValue(key.get(), "Top", 0);
  i32 right = ReadDwordValue(key.get(), "Right", 0);
  i32 bottom = ReadDwordValue(key.get(), "Bottom", 0);
  if (left != right && top != bottom) {
    slot.left = left;
    slot.top = top;
    slot.right = right;
    slot.bottom = bottom;
    slot.state = 1;
  }
  slot.open = ReadDwordValue(key.get(), "Open", slot.open) != 0 ? 1 : 0;
}

void WriteWindowPlacement(const char* section, const WindowPlacementSlot& slot) {
  ScopedKey key(SettingsKeyPath(section));
  WriteDwordValue(key.get(), "Left", slot.left);
  WriteDwordValue(key.get(), "Top", slot.top);
  WriteDwordValue(key.get(), "Right", slot.right);
  WriteDwordValue(key.get(), "Bottom", slot.bottom);
  WriteDwordValue(key.get(), "Open", slot.open);
}

void ReadEditorOptions(int dpi) {
  {
    ScopedKey key(SettingsKeyPath(kSectionEditor));
    i16 tabs = ReadI16(key.get(), "Tabs", 3);
    // A width outside 1..32 would break the tab arithmetic: the old one stays.
    if (tabs >= kMinTabSize && tabs <= kMaxTabSize) gTabSize = tabs;
    gAutoIndent = ReadI16(key.get(), "Auto Indent", gAutoIndent);
    gRemoveTrailingWhitespace = ReadI16(key.get(), "Remove Trailing Whitespace", gRemoveTrailingWhitespace);
  }
  ReadDisplayOptions(kSectionEditor, gEditorDisplay, dpi);
  ReadDisplayOptions(kSectionErrorEditor, gErrorEditorDisplay, dpi);
  ReadDisplayOptions(kSectionDebugEditor, gDebugEditorDisplay, dpi);
  ScopedKey env(SettingsKeyPath(kSectionEnvironment));
  gCaseSensitiveSearch = ReadI16(env.get(), "Case Sensitive Search", gCaseSensitiveSearch);
  gSearchFromCursor = ReadI16(env.get(), "Search From Cursor", gSearchFromCursor);
  gNoPromptReplace = ReadI16(env.get(), "No Prompt Replace", gNoPromptReplace);
}

void WriteEditorOptions(int dpi) {
  {
    ScopedKey key(SettingsKeyPath(kSectionEditor));
    WriteDwordValue(key.get(), "Tabs", gTabSize);
    WriteDwordValue(key.get(), "Auto Indent", gAutoIndent);
    WriteDwordValue(key.get(), "Remove Trailing Whitespace", gRemoveTrailingWhitespace);
  }
  WriteDisplayOptions(kSectionEditor, gEditorDisplay, dpi);
  WriteDisplayOptions(kSectionErrorEditor, gErrorEditorDisplay, dpi);
  WriteDisplayOptions(kSectionDebugEditor, gDebugEditorDisplay, dpi);
  ScopedKey env(SettingsKeyPath(kSectionEnvironment));
  WriteDwordValue(env.get(), "Case Sensitive Search", gCaseSensitiveSearch);
  WriteDwordValue(env.get(), "Search From Cursor", gSearchFromCursor);
  WriteDwordValue(env.get(), "No Prompt Replace", gNoPromptReplace);
}
