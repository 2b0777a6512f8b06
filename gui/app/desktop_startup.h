// The desktop program's start-up and shut-down, free of any window: the
// settings, the main window's place and tool bar, the projects, the files of
// the command line, the status bar's first texts and the caption; and at the
// end the project and the layout saved and the editors asked to close. The
// windows are reached through a port, which tests replace with a fake.
#pragma once

#include <string>

#include "compcore/project/project_seams.h"
#include "gui/app/app_state.h"
#include "gui/app/command_line.h"
#include "gui/app/status_fields.h"

// What start-up and shut-down ask of the windows.
class DesktopPort {
 public:
  virtual ~DesktopPort() = default;
  // Dots per inch of the screen (the settings' font sizes).
  virtual int ScreenDpi() = 0;
  virtual void CreateMainWindow() = 0;
  // The main window's saved normal rectangle, and whether it was maximised.
  virtual void PlaceMainWindow(int left, int top, int right, int bottom, bool maximised) = 0;
  virtual void ShowToolBar(bool shown) = 0;
  // Opens a file in an editor; reports its own failures.
  virtual void OpenEditor(const std::string& file) = 0;
  virtual void ShowMessageWindow() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // The main window's place into the settings (the frame rectangle and Zoomed).
  virtual void CaptureLayout() = 0;
  // Closes every editor, asking to save a modified one; false when the user
  // kept one open.
  virtual bool CloseEditors() = 0;
  // The tip of the day, once the main window shows.
  virtual void ShowTipOfTheDay() = 0;
};

// Where start-up finds things. The factory and default projects are made in
// projectDir (a folder the user can write).
struct DesktopPaths {
  std::string programDir;  // with a trailing '/'
  std::string projectDir;  // with a trailing '/'
  std::string currentDir;
};

// The settings the command line chooses: another settings file, and the set
// of settings of a configuration name. Runs once, before anything reads them.
void UseSettingsOf(const DesktopCommandLine& line);

void StartDesktop(const DesktopCommandLine& line, const DesktopPaths& paths, DesktopPort& port, AppState& state,
                  StatusBarModel& status);

// The close: the windows' placements and every setting written.
void SaveLayout(DesktopPort& port);
// Save Options: the compiler parameter file too.
void SaveOptions(DesktopPort& port);

// The close of the main window: the project and the layout saved, then the
// editors asked. False: the close is refused.
bool CloseDesktop(DesktopPort& port);

// The program's name and version (the About box).
std::string ProgramTitle();
// The About box's text: the title, the version and the legal notice, a line
// each.
std::string AboutText();

// The caption: the distribution name, after the project's base name unless
// the project is the default project.
std::string MainWindowCaption();
// The caption and the status bar's project field after the project changed.
void UpdateTitle(DesktopPort& port, StatusBarModel& status);

// The project and the option switches into the state the command table reads.
void SyncStateWithOptions(AppState& state);

// The settings store's project names, over the settings' homes.
class SettingsProjectStore : public ProjectSettingsStore {
 public:
  std::string GetString(std::string_view name, std::string_view def) override;
  void SetString(std::string_view name, std::string_view value) override;
};
