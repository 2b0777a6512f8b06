/*
 * Holds the program's settings records and moves them between memory and the settings store by way
 * of the settings tables. The Stored and Store pairs present values that live in the compiler's
 * own state as plain i32 numbers. Reading goes in stages: the resource module name can be read
 * alone, ReadPersonalityOptions reads it again with the basic tables, and ReadOptions builds on
 * that with the project, editor and display settings. Later stages use values from earlier ones,
 * so their order matters.
 */
#include "gui/settings/app_settings.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "codegen/branch_emit.h"
#include "compcore/project/project.h"
#include "driver/build_options.h"
#include "driver/project_default_seams.h"
#include "frontend/call_prototypes.h"
#include "frontend/front_end_state.h"
#include "frontend/literal_text.h"
#include "gui/panes/mark_colours.h"
#include "gui/settings/settings_tables.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"

MainSettings gMainSettings;
EditorSettings gEditorSettings;
CommunicationsSettings gCommunicationsSettings;
CompilerSettings gCompilerSettings;
StdioSettings gStdioSettings;
EnvironmentSettings gEnvironmentSettings;
PersonalitySettings gPersonalitySettings;
DownloadLayoutSettings gDownloadLayoutSettings;
FileLocationSettings gFileLocationSettings;
DisplaySettings gDisplaySettings;

i32 StoredMaxErrors() { return DefaultProjectCompiler().GetMaxErrorsShown(); }
// The project compiler takes an i16, so value must fit in 16 bits; the cast does not clamp it.
void StoreMaxErrors(i32 value) { DefaultProjectCompiler().SetMaxErrorsShown(static_cast<i16>(value)); }

namespace {

struct WarningLimits {
  i16 serious = 0;
  i16 trivial = 0;
};

// The compiler hands out both limits in one call, so each accessor below picks its half from this
// pair.
WarningLimits WarningLimitsNow() {
  WarningLimits w;
  DefaultProjectCompiler().GetMaxWarningsShown(w.serious, w.trivial);
  return w;
}

}  // namespace

i32 StoredMaxSeriousWarnings() { return WarningLimitsNow().serious; }
void StoreMaxSeriousWarnings(i32 value) {
  // The setter takes both limits, so the trivial one is read back and passed on unchanged.
  DefaultProjectCompiler().SetMaxWarningsShown(static_cast<i16>(value), WarningLimitsNow().trivial);
}
i32 StoredMaxTrivialWarnings() { return WarningLimitsNow().trivial; }
void StoreMaxTrivialWarnings(i32 value) {
  DefaultProjectCompiler().SetMaxWarningsShown(WarningLimitsNow().serious, static_cast<i16>(value));
}
i32 StoredNoBouncers() { return NoBouncers() ? 1 : 0; }
void StoreNoBouncers(i32 value) { SetNoBouncers(value != 0); }
i32 StoredStringLiteralOpt() { return gMergeStrings; }
void StoreStringLiteralOpt(i32 value) { gMergeStrings = value != 0 ? 1 : 0; }
i32 StoredStorageClassWarning() { return gDecl.storageClassWarning; }
void StoreStorageClassWarning(i32 value) { gDecl.storageClassWarning = value != 0 ? 1 : 0; }
i32 StoredZeroPadBinFile() { return gBuildOptions.zeroPadBinFile ? 1 : 0; }
void StoreZeroPadBinFile(i32 value) { gBuildOptions.zeroPadBinFile = value != 0; }
i32 StoredIncludeTimeStamp() { return gBuildOptions.includeTimeStamp ? 1 : 0; }
void StoreIncludeTimeStamp(i32 value) { gBuildOptions.includeTimeStamp = value != 0; }
i32 StoredFuncProtoTableSize() { return gFuncProtoTableSize; }
void StoreFuncProtoTableSize(i32 value) { gFuncProtoTableSize = static_cast<i16>(value); }

namespace {

// Copies dpi and the main settings' state at the time of the call; a later change to
// gMainSettings.zoomed does not reach a context already built. fallbacks may be null when the
// caller wants no list of them.
SettingsIoContext Context(int dpi, std::vector<SettingsFallback>* fallbacks) {
  SettingsIoContext io;
  io.dpi = dpi;
  io.programDir = gMainSettings.programDir;
  io.version = gSettingsVersionText;
  io.frameZoomed = gMainSettings.zoomed != 0;
  io.fallbacks = fallbacks;
  return io;
}

bool IsResourceModule(const SettingSpec& spec) { return std::strcmp(spec.key, "Resource Module") == 0; }
// Recognises the project entry by its flag, not by its key. Together with its opposite below it
// lets ReadOptions treat the project apart from the other file locations.
bool IsProject(const SettingSpec& spec) { return (spec.flags & kReadWhenEmpty) != 0; }
bool IsNotProject(const SettingSpec& spec) { return !IsProject(spec); }

// Constructed before main runs, which ties ResetSettingsRecords to the session reset.
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/app_settings", ResetSettingsRecords);

}  // namespace

void ResetSettingsRecords() {
  gMainSettings = MainSettings();
  gPersonalitySettings = PersonalitySettings();
  gFileLocationSettings = FileLocationSettings();
  gDownloadLayoutSettings = DownloadLayoutSettings();
  gCommunicationsSettings = CommunicationsSettings();
  gCompilerSettings = CompilerSettings();
  gEditorSettings = EditorSettings();
  gDisplaySettings = DisplaySettings();
  gStdioSettings = StdioSettings();
  gEnvironmentSettings = EnvironmentSettings();
  // Built after the records are renewed, so the tables see the fresh main settings. The table pass
  // comes last; otherwise the assignments above would wipe out what it sets.
  SettingsIoContext io = Context(96, nullptr);
  ForEachSettingsTable([&io](const auto& table, auto& record) { ResetSettingsTable(table, record, io); });
}

// Compares section and key without regard to case and returns a pointer into the table, or null
// when nothing matches. The walk has no early exit, so the test for a null found keeps the first
// match.
const SettingSpec* FindSettingSpec(const char* section, const char* key) {
  const SettingSpec* found = nullptr;
  ForEachSettingsTable([&](const auto& table, auto&) {
    for (const auto& f : table)
      if (found == nullptr && strcasecmp(f.spec.section, section) == 0 && strcasecmp(f.spec.key, key) == 0)
        found = &f.spec;
  });
  return found;
}

// Overrides each colour separately: one marked as default leaves the current mark colour
// untouched, so an own foreground can go with the standard background.
void ApplyMarkColours() {
  const DisplaySettings& d = gDisplaySettings;
  if (d.execCursorFg.useDefault == 0) gExecCursorColors.foreground = d.execCursorFg.colour;
  if (d.execCursorBg.useDefault == 0) gExecCursorColors.background = d.execCursorBg.colour;
  if (d.breakpointFg.useDefault == 0) gBreakpointColors.foreground = d.breakpointFg.colour;
  if (d.breakpointBg.useDefault == 0) gBreakpointColors.background = d.breakpointBg.colour;
}

// Reads a single entry, so that the language module can be chosen before the other options are
// read.
void ReadResourceModuleName() {
  SettingsIoContext io = Context(96, nullptr);
  ReadSettingsTable(kMainTable, gMainSettings, io, IsResourceModule);
}

std::vector<SettingsFallback> ReadPersonalityOptions() {
  std::vector<SettingsFallback> fallbacks;
  ReadResourceModuleName();
  SettingsIoContext io = Context(96, &fallbacks);
  ReadSettingsTable(kPersonalityTable, gPersonalitySettings, io);
  ReadSettingsTable(kCommunicationsTable, gCommunicationsSettings, io);
  ReadSettingsTable(kCompilerTable, gCompilerSettings, io);
  ReadSettingsTable(kStdioTable, gStdioSettings, io);
  // The project entry is left out, so a project already named in memory survives until ReadOptions
  // decides on it.
  ReadSettingsTable(kFileLocationTable, gFileLocationSettings, io, IsNotProject);
  return fallbacks;
}

std::vector<SettingsFallback> ReadOptions(int dpi, const char* cwd) {
  // Comes first because the port override and the default project's name used below are read
  // there.
  std::vector<SettingsFallback> fallbacks = ReadPersonalityOptions();
  // A serial port the store keeps replaces the next project load's own.
  gProjectSettings.comm.port = gCommunicationsSettings.portOverride;
  SettingsIoContext io = Context(dpi, &fallbacks);
  // A project named earlier wins over the stored one. The fallback path is joined without a
  // separator, so programDir has to end in one.
  if (gFileLocationSettings.project[0] == '\0') {
    // No project named before: the stored one, else the default project beside the program.
    std::string fallback = std::string(gMainSettings.programDir) + gPersonalitySettings.defaultProject;
    ReadSettingsTable(kFileLocationTable, gFileLocationSettings, io, IsProject);
    if (gFileLocationSettings.project[0] == '\0')
      FormatInto(gFileLocationSettings.project, kSettingsPathSize, "%s", fallback.c_str());
  }
  // Reads the whole main table, including the resource module entry already read on its own.
  ReadSettingsTable(kMainTable, gMainSettings, io);
  ReadSettingsTable(kEditorTable, gEditorSettings, io);
  ReadSettingsTable(kDownloadLayoutTable, gDownloadLayoutSettings, io);
  ReadSettingsTable(kDisplayLookTable, gDisplaySettings, io);
  // Needs the colours that the display table has just read.
  ApplyMarkColours();
  ReadSettingsTable(kEnvironmentTable, gEnvironmentSettings, io);
  // Runs after the environment table so that the caller's folder replaces whatever was read for
  // it; a null cwd gives an empty location.
  FormatInto(gEnvironmentSettings.startLocation, kSettingsPathSize, "%s", cwd != nullptr ? cwd : "");
  ReadSettingsTable(kPlacementTable, gDisplaySettings, io);
  return fallbacks;
}

void WriteOptions(int dpi) {
  // Stays in scope until every table has been written, so all the writes fall within one batch.
  SettingsWriteBatch once;
  SettingsIoContext io = Context(dpi, nullptr);
  ForEachSettingsTable([&io](const auto& table, auto& record) { WriteSettingsTable(table, record, io); });
}
