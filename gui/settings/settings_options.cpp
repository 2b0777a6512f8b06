/*
 * Turns a section name into a key path and moves fonts, colours, placements and the editor's group
 * of settings between the store and the global records. The single-item functions open their key
 * for one call, while the group goes through the settings tables with filters. Paths built here
 * take gSettingsVersionText as it stands at the call, so it must be set before settings are read.
 */
#include "gui/settings/settings_options.h"

#include <cstring>

#include "gui/settings/settings_records.h"
#include "gui/settings/settings_tables.h"
#include "gui/settings/setting_values.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"

std::string gSettingsVersionText = "7.25P";

namespace {

constexpr const char* kKeyPrefix = "Software\\Ternwick\\VEK\\Quendle\\";

// The literal repeats the initial value above; change both together, or a reset leads to a
// different key path.
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/settings_options",
                                            [] { gSettingsVersionText = "7.25P"; });

bool IsEditorSection(const SettingSpec& spec) {
  return std::strcmp(spec.section, kSectionEditor) == 0 || std::strcmp(spec.section, kSectionErrorEditor) == 0 ||
         std::strcmp(spec.section, kSectionDebugEditor) == 0;
}

// Meant for kEnvironmentTable, where the three search switches are the kNumber entries.
bool IsSearchSwitch(const SettingSpec& spec) { return spec.type == SettingType::kNumber; }

SettingsIoContext EditorContext(int dpi) {
  SettingsIoContext io;
  io.dpi = dpi;
  return io;
}

}  // namespace

std::string SettingsKeyPath(const char* section) { return std::string(kKeyPrefix) + gSettingsVersionText + "\\" + section; }

PaneDisplayOptions EditorDisplayFor(int accessMode) {
  const DisplaySettings& looks = gDisplaySettings;
  if (accessMode != 1 && accessMode != 2) return looks.editor;
  PaneDisplayOptions d = accessMode == 1 ? looks.errorEditor : looks.debugEditor;
  // Each part falls back by itself: an error set with its own background and a default foreground
  // takes the editor's foreground and keeps its background. The copy changes, not the stored
  // record.
  if (d.foreground.useDefault != 0) d.foreground = looks.editor.foreground;
  if (d.background.useDefault != 0) d.background = looks.editor.background;
  if (d.font.faceName[0] == '\0') d.font = looks.editor.font;
  return d;
}

void ReadFontOption(const char* section, FontOption& font, int dpi) {
  ScopedKey key(SettingsKeyPath(section));
  ReadFontValues(key.get(), font, dpi);
}

void WriteFontOption(const char* section, const FontOption& font, int dpi) {
  ScopedKey key(SettingsKeyPath(section));
  WriteFontValues(key.get(), font, dpi);
}

// Takes a full key path, where WriteColorOption takes a section.
void ReadColorOption(const std::string& keyPath, const char* name, ColorOption& colour) {
  ScopedKey key(keyPath);
  ReadColourValue(key.get(), name, colour);
}

void WriteColorOption(const char* section, const char* name, const ColorOption& colour) {
  ScopedKey key(SettingsKeyPath(section));
  WriteColourValue(key.get(), name, colour);
}

void ReadWindowPlacement(const char* section, WindowPlacementSlot& slot) {
  ScopedKey key(SettingsKeyPath(section));
  ReadPlacementValues(key.get(), slot);
}

void WriteWindowPlacement(const char* section, const WindowPlacementSlot& slot) {
  ScopedKey key(SettingsKeyPath(section));
  WritePlacementValues(key.get(), slot);
}

std::vector<SettingsFallback> ReadEditorOptions(int dpi) {
  std::vector<SettingsFallback> fallbacks;
  SettingsIoContext io = EditorContext(dpi);
  io.fallbacks = &fallbacks;
  ReadSettingsTable(kEditorTable, gEditorSettings, io);
  ReadSettingsTable(kDisplayLookTable, gDisplaySettings, io, IsEditorSection);
  ReadSettingsTable(kEnvironmentTable, gEnvironmentSettings, io, IsSearchSwitch);
  return fallbacks;
}

// Must use the same tables and filters as ReadEditorOptions, or values would be read and not
// written back.
void WriteEditorOptions(int dpi) {
  SettingsIoContext io = EditorContext(dpi);
  WriteSettingsTable(kEditorTable, gEditorSettings, io);
  WriteSettingsTable(kDisplayLookTable, gDisplaySettings, io, IsEditorSection);
  WriteSettingsTable(kEnvironmentTable, gEnvironmentSettings, io, IsSearchSwitch);
}
