// The settings' key paths, the records of a pane's look and a window's
// placement, and the editor's group of values (read and written through the
// settings tables).
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// "7.25P" and the configuration name given after -c.
extern std::string gSettingsVersionText;

// The key of a section: "Software\Ternwick\VEK\Quendle\" + version + "\" + section.
std::string SettingsKeyPath(const char* section);

inline constexpr const char* kSectionEditor = "Quillon Editor";
inline constexpr const char* kSectionErrorEditor = "Quillon Error Editor";
inline constexpr const char* kSectionDebugEditor = "Quillon Debug Editor";
inline constexpr const char* kSectionEnvironment = "Quillon Environment";

struct SettingsFallback;

// A colour setting: useDefault, or the colour (red in the low byte).
struct ColorOption {
  i32 useDefault = 1;
  u32 colour = 0;
};

// The font of a pane, as a logical font.
struct FontOption {
  i32 height = 0;  // negative: character height in pixels
  i32 weight = 400;
  u8 charSet = 1;
  u8 pitchAndFamily = 1;
  char faceName[32] = "Courier New";
};

// A window's saved placement: state 1 once a rectangle was read.
struct WindowPlacementSlot {
  i32 state = 0;
  i32 left = 0, top = 0, right = 0, bottom = 0;
  u8 open = 0;
};

// The look of one kind of pane.
struct PaneDisplayOptions {
  FontOption font;
  ColorOption foreground, background, selectionFg, selectionBg;
};

// The look of an editor pane in an access mode (0 editor, 1 error editor, 2
// debug editor): the error and debug sets take the editor's foreground and
// background where theirs is left default, and its font where theirs has no
// face name; their selection colours are their own.
PaneDisplayOptions EditorDisplayFor(int accessMode);

// dpi: dots per inch of the screen (the font's height is kept in points).
void ReadFontOption(const char* section, FontOption& font, int dpi);
void WriteFontOption(const char* section, const FontOption& font, int dpi);
void ReadColorOption(const std::string& keyPath, const char* name, ColorOption& colour);
void WriteColorOption(const char* section, const char* name, const ColorOption& colour);
void ReadWindowPlacement(const char* section, WindowPlacementSlot& slot);
void WriteWindowPlacement(const char* section, const WindowPlacementSlot& slot);

// The editor's group: "Tabs", "Auto Indent", "Remove Trailing Whitespace", the
// fonts and colours of the three editor sections, and the search switches.
std::vector<SettingsFallback> ReadEditorOptions(int dpi);
void WriteEditorOptions(int dpi);
