#include "gui/app/desktop_startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "compcore/project/project.h"
#include "gui/settings/app_settings.h"
#include "compcore/project/comm_settings.h"
#include "platform/file_attributes.h"
#include "platform/ini_file.h"
#include "platform/safe_file_write.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

// Records what start-up and shut-down ask of the windows.
class FakePort : public DesktopPort {
 public:
  int ScreenDpi() override { return 96; }
  void CreateMainWindow() override { calls.push_back("create"); }
  void PlaceMainWindow(int l, int t, int r, int b, bool max) override {
    calls.push_back("place " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                    std::to_string(b) + (max ? " maximised" : ""));
  }
  void ShowToolBar(bool shown) override { calls.push_back(shown ? "toolbar on" : "toolbar off"); }
  void OpenEditor(const std::string& file) override { calls.push_back("edit " + file); }
  void ShowMessageWindow() override { calls.push_back("messages"); }
  void SetCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
  void CaptureLayout() override {
    calls.push_back("capture");
    gMainSettings.left = 10;
    gMainSettings.top = 20;
    gMainSettings.right = 410;
    gMainSettings.bottom = 320;
    gMainSettings.zoomed = 0;
  }
  bool CloseEditors() override {
    calls.push_back("close editors");
    return editorsAgree;
  }
  void ShowTipOfTheDay() override { calls.push_back("tip"); }

  std::vector<std::string> calls;
  bool editorsAgree = true;
};

class DesktopStartupTest : public testing::Test {
 protected:
  DesktopStartupTest() {
    ResetCompileSession();
    SetSettingsFilePath(dir.path() + "/vek.reg");
    paths = {dir.path() + "/program/", dir.path() + "/", dir.path()};
  }
  ~DesktopStartupTest() override {
    ResetCompileSession();
    SetSettingsFilePath("");
  }
  // A run of the program: the process's state as a new one finds it.
  void Start(const std::vector<std::string>& args) {
    ResetCompileSession();
    port = FakePort();
    state = AppState();
    status = StatusBarModel();
    DesktopCommandLine line = ParseDesktopCommandLine(args);
    UseSettingsOf(line);
    StartDesktop(line, paths, port, state, status);
  }

  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  DesktopPaths paths;
  FakePort port;
  AppState state;
  StatusBarModel status;
};

// A first start: the settings' defaults place the window, the factory and
// default projects are made beside the settings, the default project is the
// project and the caption is the distribution's name alone.
TEST_F(DesktopStartupTest, FirstStartMakesTheProjectsAndShowsTheDefaults) {
  Start({});
  EXPECT_EQ(port.calls, (std::vector<std::string>{"create", "place 0,0,640,480 maximised", "toolbar on",
                                                  "caption Quillon Dist. 7.25P"}));
  EXPECT_TRUE(FileExists(dir.path() + "/factory.vkp"));
  EXPECT_TRUE(FileExists(dir.path() + "/default.vkp"));
  EXPECT_EQ(gProject->path(), dir.path() + "/default.vkp");
  EXPECT_TRUE(state.projectIsDefault);
  EXPECT_EQ(state.debug, DebugState::kIdle);
  EXPECT_EQ(status.Text(StatusField::kProject), "default");
  EXPECT_EQ(status.Text(StatusField::kActivity), "Idle");
  EXPECT_EQ(status.Text(StatusField::kEditMode), "Insert");
}

// The tip of the day comes at the start when the tips file beside the
// program asks for it, after the window and its caption; never at a
// script's start, where nobody could answer it.
TEST_F(DesktopStartupTest, TheTipComesAtTheStartWhenTheTipsFileAsks) {
  struct Case {
    const char* tips;  // the tips file's text; null: no file
    std::vector<std::string> args;
    bool shown;
  } const cases[] = {
      {"[TipOfTheDay]\nStartup=1\n[Tips]\n0=a^b\n", {}, true},
      {"[TipOfTheDay]\nStartup=7\n", {}, true},
      {"[TipOfTheDay]\nStartup=1\n", {"--script", dir.path() + "/s.vks"}, false},
      {"[TipOfTheDay]\nStartup=0\n[Tips]\n0=a^b\n", {}, false},
      {"[TipOfTheDay]\nPos=3\n", {}, false},
      {nullptr, {}, false},
  };
  std::filesystem::create_directories(paths.programDir);
  for (const Case& c : cases) {
    std::filesystem::remove(paths.programDir + "vek.tip");
    if (c.tips != nullptr) std::ofstream(paths.programDir + "vek.tip", std::ios::binary) << c.tips;
    Start(c.args);
    const bool shown = std::find(port.calls.begin(), port.calls.end(), "tip") != port.calls.end();
    EXPECT_EQ(shown, c.shown) << (c.tips != nullptr ? c.tips : "no file") << testing::PrintToString(c.args);
    if (shown) {
      EXPECT_EQ(port.calls.back(), "tip");
    }
  }
}

// The serial port of the project the start loads: a project without the
// key takes port 1 and is saved with it; a port the settings store keeps
// replaces the project's own.
TEST_F(DesktopStartupTest, TheStartsProjectTakesItsPortOrTheStoredOne) {
  struct Case {
    i32 stored;  // -1: the store keeps none
    const char* text;
    i32 port;
  } const cases[] = {{-1, "[COMM]\nbios baud=9600\n", 1}, {-1, "[COMM]\nport=4\n", 4}, {3, "[COMM]\nport=4\n", 3}};
  for (const Case& c : cases) {
    const std::string project = dir.path() + "/p.vkp";
    std::ofstream(project, std::ios::binary) << c.text;
    {
      SettingsWriteBatch batch;
      ScopedKey key(SettingsKeyPath("Quillon Communications"));
      WriteDwordValue(key.get(), "Port", c.stored);
    }
    Start({project});
    EXPECT_EQ(gCommSettings.port, c.port) << c.text;
    ASSERT_TRUE(CloseDesktop(port));
    IniFile saved;
    saved.Load(project);
    EXPECT_EQ(saved.GetInt("COMM", "port", -99), c.port) << c.text;
  }
}

// A project named on the command line (without its extension) is the
// project; the other files open in editors; the caption names the project.
TEST_F(DesktopStartupTest, CommandLineProjectAndFiles) {
  Start({});
  const std::string project = dir.path() + "/demo.vkp";
  gProject->SetProjectFile(project);
  Start({"demo", "notes.c", "/elsewhere/b.c"});
  EXPECT_EQ(port.calls, (std::vector<std::string>{"create", "place 0,0,640,480 maximised", "toolbar on",
                                                  "edit " + dir.path() + "/notes.c", "edit /elsewhere/b.c",
                                                  "caption demo - Quillon Dist. 7.25P"}));
  EXPECT_EQ(gProject->path(), project);
  EXPECT_EQ(std::string(gFileLocationSettings.project), project);
  EXPECT_FALSE(state.projectIsDefault);
  EXPECT_EQ(status.Text(StatusField::kProject), "demo");
}

// Shut-down saves the layout with the settings before it asks the editors;
// the next start finds the saved place, the tool bar switched off and the
// project of the last run. A refusing editor keeps the program open.
TEST_F(DesktopStartupTest, ShutDownSavesWhatTheNextStartFinds) {
  Start({});
  const std::string project = dir.path() + "/kept.vkp";
  gProject->SetProjectFile(project);
  std::snprintf(gFileLocationSettings.project, sizeof gFileLocationSettings.project, "%s", project.c_str());
  gMainSettings.toolBarOn = 0;
  port.calls.clear();
  port.editorsAgree = false;
  EXPECT_FALSE(CloseDesktop(port));
  port.editorsAgree = true;
  EXPECT_TRUE(CloseDesktop(port));
  EXPECT_EQ(port.calls, (std::vector<std::string>{"capture", "close editors", "capture", "close editors"}));

  Start({});
  EXPECT_EQ(port.calls, (std::vector<std::string>{"create", "place 10,20,410,320", "toolbar off",
                                                  "caption kept - Quillon Dist. 7.25P"}));
  EXPECT_FALSE(state.toolBarOn);
  EXPECT_EQ(gProject->path(), project);
}

// Counts the replacements of one file while it lives.
class ScopedSettingsWrites {
 public:
  explicit ScopedSettingsWrites(std::string file) {
    gFile = std::move(file);
    gCount = 0;
    SetFileRenameCall(&Rename);
  }
  ~ScopedSettingsWrites() { SetFileRenameCall(nullptr); }
  ScopedSettingsWrites(const ScopedSettingsWrites&) = delete;
  ScopedSettingsWrites& operator=(const ScopedSettingsWrites&) = delete;
  int TakeCount() { return std::exchange(gCount, 0); }

 private:
  static int Rename(const char* from, const char* to) {
    if (gFile == to) ++gCount;
    return std::rename(from, to);
  }
  static inline std::string gFile;
  static inline int gCount = 0;
};

// A start and a shut-down each write the settings file at most once, in one
// replacement, however many keys they write.
TEST_F(DesktopStartupTest, StartAndShutDownWriteTheSettingsOnceEach) {
  ScopedSettingsWrites writes(dir.path() + "/vek.reg");
  for (int run = 0; run < 2; ++run) {
    Start({});
    EXPECT_LE(writes.TakeCount(), 1) << "start " << run;
    EXPECT_TRUE(CloseDesktop(port));
    EXPECT_EQ(writes.TakeCount(), run == 0 ? 1 : 0) << "shut-down " << run;
  }
}

// A configuration name keeps its own settings and shows in the caption; a
// project that cannot be loaded gives way to the default project.
TEST_F(DesktopStartupTest, ConfigurationNameAndMissingProject) {
  Start({"-c", "lab"});
  EXPECT_EQ(port.calls.back(), "caption Quillon Dist. 7.25Plab");
  std::snprintf(gFileLocationSettings.project, sizeof gFileLocationSettings.project, "%s", (dir.path() + "/gone.vkp").c_str());
  CloseDesktop(port);
  Start({"-c", "lab"});
  EXPECT_EQ(gProject->path(), dir.path() + "/default.vkp");
  EXPECT_EQ(std::string(gFileLocationSettings.project), dir.path() + "/default.vkp");
  EXPECT_EQ(port.calls.back(), "caption Quillon Dist. 7.25Plab");
}

}  // namespace
