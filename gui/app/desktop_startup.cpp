/*
 * Starts the desktop program, saves its settings and closes it, working on global settings records
 * and reaching the windows through the port. UseSettingsOf has to run before StartDesktop, because
 * it picks the settings file that the options are read from. StartDesktop then goes from options
 * to main window, projects, command state, editors and status bar, later steps using what earlier
 * ones left in the globals. Saving runs the other way: the port puts the layout into the settings,
 * then WriteOptions stores them. SettingsProjectStore gives the project code access to the project
 * paths in those same records.
 */
#include "gui/app/desktop_startup.h"

#include <strings.h>

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_startup.h"
#include "compcore/project/targetless_board.h"
#include "driver/build_options.h"
#include "driver/compile_entry.h"
#include "gui/optionmodels/tips_model.h"
#include "gui/settings/app_settings.h"
#include "gui/settings/settings_options.h"
#include "gui/shellmodels/comm_status.h"
#include "gui/shellmodels/link_settings_record.h"
#include "gui/shellmodels/recent_files.h"
#include "platform/file_attributes.h"
#include "platform/settings_store.h"
#include "resources/message_names.h"
#include "support/app_state.h"
#include "support/bounded_format.h"
#include "support/file_utils.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

void CopyInto(SettingsPath& home, std::string_view value) {
  FormatInto(home, kSettingsPathSize, "%.*s", static_cast<int>(value.size()), value.data());
}

// The lengths are compared first because strncasecmp takes a single count and the views need not
// be terminated; without that test a mere prefix would match.
bool SameName(std::string_view name, std::string_view other) {
  return name.size() == other.size() && strncasecmp(name.data(), other.data(), name.size()) == 0;
}

// Gives a writable pointer into the global settings, or null for a name it does not know;
// GetString then falls back to its default and SetString drops the value.
char* HomeOf(std::string_view name) {
  if (SameName(name, kStoreFactoryProject)) return gPersonalitySettings.factoryProject;
  if (SameName(name, kStoreDefaultProject)) return gPersonalitySettings.defaultProject;
  if (SameName(name, kStoreProject)) return gFileLocationSettings.project;
  return nullptr;
}

}  // namespace

// An empty home counts as not set and gives def, so a caller cannot tell a cleared path from one
// never stored.
std::string SettingsProjectStore::GetString(std::string_view name, std::string_view def) {
  const char* home = HomeOf(name);
  return home != nullptr && *home != '\0' ? std::string(home) : std::string(def);
}

void SettingsProjectStore::SetString(std::string_view name, std::string_view value) {
  if (char* home = HomeOf(name)) FormatInto(home, kSettingsPathSize, "%.*s", static_cast<int>(value.size()), value.data());
}

std::string ProgramTitle() {
  char title[160];
  // At most 127 characters of the title leave 32 for the version and one for the terminator. Minor
  // and revision run together: 4, 2 and 1 give 4.21.
  FormatInto(title, sizeof title, "%.127s %d.%d%d", LoadResString(kMsgProgramTitle), GetVersionMajor(), GetVersionMinor(),
             GetVersionRevision());
  return title;
}

std::string AboutText() {
  constexpr int kLineLimit = 129;
  const std::string version = FormatString(kLineLimit, " %d.%d%d", GetVersionMajor(), GetVersionMinor(), GetVersionRevision());
  return ProgramTitle() + "\n" + FormatString(kLineLimit, LoadResString(kMsgAboutVersion), version.c_str()) + "\n" +
         FormatString(kLineLimit, LoadResString(kMsgAboutNotice), GetLegalNoticeText());
}

std::string MainWindowCaption() {
  if (gProject == nullptr || IsDefaultProject()) return gPersonalitySettings.distribution;
  return GetPathBaseName(gFileLocationSettings.project) + " - " + gPersonalitySettings.distribution;
}

void UpdateTitle(DesktopPort& port, StatusBarModel& status) {
  status.SetProject("");
  status.SetProject(GetPathBaseName(gFileLocationSettings.project));
  port.SetCaption(MainWindowCaption());
}

void SyncStateWithOptions(AppState& state) {
  state.toolBarOn = gMainSettings.toolBarOn != 0;
  state.show32BitRegs = gMainSettings.show32BitRegs != 0;
  state.verboseDisassembly = gMainSettings.verboseDisassembly != 0;
  state.assumeQuendleCpu = gMainSettings.assumeQuendleCpu != 0;
  state.includeRst28 = gIncludeRst28 != 0;
  state.includeBios = gIncludeBios != 0;
  // A board is chosen once its record's first word is not zero.
  state.boardChosen = gTargetlessBoard.boardType != 0;
  state.projectIsDefault = gProject != nullptr && IsDefaultProject();
  state.projectIsFactory = gProject != nullptr && IsFactoryProject();
}

void UseSettingsOf(const DesktopCommandLine& line) {
  if (!line.settingsFile.empty()) SetSettingsFilePath(line.settingsFile);
  // Appended, not assigned, so a second call would add the name twice.
  gSettingsVersionText += line.configName;
}

void StartDesktop(const DesktopCommandLine& line, const DesktopPaths& paths, DesktopPort& port, AppState& state,
                  StatusBarModel& status) {
  // What the start writes to the settings is written once, at its end.
  SettingsWriteBatch settingsWrites;
  // /debug: error boxes name where they were raised and what was raised before.
  gDebugFlag = line.debug;
  CommandLineFiles files =
      SortCommandLineFiles(line.files, paths.currentDir, [](const std::string& f) { return FileExists(f); });
  // SettingsProjectStore serves this field under kStoreProject, so it is filled before the
  // projects open below.
  CopyInto(gFileLocationSettings.project, files.project);
  CopyInto(gMainSettings.programDir, paths.programDir);
  ReadOptions(port.ScreenDpi(), paths.currentDir.c_str());
  // The installed files a build takes where the project names none.
  gBuildOptions.defaultHeader = gPersonalitySettings.defaultHeader;
  gBuildOptions.libraryDirectory = gFileLocationSettings.defaultLibDir;
  gBuildOptions.biosName = gFileLocationSettings.defaultBios;

  port.CreateMainWindow();
  // An empty or inverted rectangle, such as 0, 0, 0, 0, is not applied, and the window stays where
  // CreateMainWindow put it.
  if (gMainSettings.left < gMainSettings.right && gMainSettings.top < gMainSettings.bottom)
    port.PlaceMainWindow(gMainSettings.left, gMainSettings.top, gMainSettings.right, gMainSettings.bottom,
                         gMainSettings.zoomed != 0);
  state.debug = DebugState::kIdle;
  port.ShowToolBar(gMainSettings.toolBarOn != 0);

  // The projects; a failure is reported and start-up goes on with what loaded.
  try {
    SettingsProjectStore store;
    OpenStartupProjects(paths.projectDir, store);
  } catch (...) {
    ReportCurrentException();
    port.ShowMessageWindow();
  }
  // The project carries the recent files; without any the settings' copy.
  if (GetRecentFileCount() == 0) ReadRecentFiles();
  CleanRecentFileOrder();
  ReadSerialDevice();
  // Has to follow the opening of the projects, because the default and factory flags depend on
  // gProject; when none was loaded, both are false.
  SyncStateWithOptions(state);
  for (const std::string& file : files.editors) port.OpenEditor(file);

  status.EnableUpdates(true);
  status.SetActivity(static_cast<int>(state.debug));
  status.SetEditMode(true);
  UpdateTitle(port, status);
  ShowCommStatus();
  // The tip of the day when the tips file asks for it; a script's start
  // shows no dialog (nobody could answer it yet).
  if (line.scriptFile.empty() && TipsModel(TipsFilePath()).showAtStartup()) port.ShowTipOfTheDay();
}

void SaveLayout(DesktopPort& port) {
  SettingsWriteBatch settingsWrites;
  // The window's place must reach the settings before WriteOptions stores them, or the old place
  // would be saved.
  port.CaptureLayout();
  WriteOptions(port.ScreenDpi());
}

void SaveOptions(DesktopPort& port) {
  SettingsWriteBatch settingsWrites;
  WriteCompilerConfigFile();
  SaveLayout(port);
}

bool CloseDesktop(DesktopPort& port) {
  SettingsWriteBatch settingsWrites;
  if (gProject != nullptr) gProject->Save();
  SaveLayout(port);
  // A refusal comes after the project and layout were saved, and they stay saved; only the recent
  // files and the serial device are left unwritten.
  if (!port.CloseEditors()) return false;
  // The editors closed last are in the list now.
  WriteRecentFiles();
  WriteSerialDevice();
  return true;
}
