// A project test's surroundings: in-memory compiler options, link settings,
// shell and settings store behind the project's seams, a recording message
// box, a small text catalogue and a temporary program folder.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compcore/project/project.h"
#include "compcore/project/project_seams.h"
#include "platform/ui_facade.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

class RecordingMacroSink : public ProjectMacroSink {
 public:
  void DefineMacro(std::string_view name, std::string_view body) override {
    calls.emplace_back(std::string(name), std::string(body));
  }
  void UndefineMacro(std::string_view name) override { calls.emplace_back(std::string(name), "<undef>"); }
  std::vector<std::pair<std::string, std::string>> calls;
};

class MemoryCompilerOptions : public ProjectCompilerOptions {
 public:
  CompileOptionValues GetCompilerOptions() override { return options; }
  void SetCompilerOptions(const CompileOptionValues& o) override {
    options = o;
    options.romOption = 0;
  }
  i16 GetMaxErrorsShown() override { return maxErrors; }
  void SetMaxErrorsShown(i16 n) override { maxErrors = n; }
  void GetMaxWarningsShown(i16& a, i16& b) override { a = warnings[0], b = warnings[1]; }
  void SetMaxWarningsShown(i16 a, i16 b) override { warnings[0] = a, warnings[1] = b; }

  CompileOptionValues options;
  i16 maxErrors = 0;
  i16 warnings[2] = {0, 0};
};

class MemoryLinkSettings : public ProjectLinkSettings {
 public:
  CommSettings GetCommSettings() override { return comm; }
  void SetCommSettings(const CommSettings& s) override { comm = s; }
  BaudRates GetBaudRates() override { return rates; }
  void SetBaudRates(const BaudRates& r) override { rates = r; }
  void GetLoaderTimingOptions(bool& usb, i32& pause) override { usb = usbSerial, pause = pauseMs; }
  void SetLoaderTimingOptions(bool usb, i32 pause) override { usbSerial = usb, pauseMs = pause; }

  CommSettings comm;
  BaudRates rates;
  bool usbSerial = false;
  i32 pauseMs = 0;
};

class RecordingShell : public ProjectShell {
 public:
  std::vector<EditorFrameState> EditorFrames() override { return frames; }
  void OpenEditWindowAt(const RecentFileRecord& record) override { opened.push_back(record); }

  std::vector<EditorFrameState> frames;
  std::vector<RecentFileRecord> opened;
};

// A recording message box that also logs how the progress box is shown and closed.
class ProgressRecordingUi : public RecordingUi {
 public:
  void ShowProgressBox(const std::string& caption, const std::string& text) override {
    RecordingUi::ShowProgressBox(caption, text);
    progressEvents.push_back("show '" + caption + "' '" + text + "'");
  }
  void CloseProgressBox() override {
    RecordingUi::CloseProgressBox();
    progressEvents.push_back("close");
  }
  std::vector<std::string> progressEvents;
};

class MemorySettingsStore : public ProjectSettingsStore {
 public:
  std::string GetString(std::string_view name, std::string_view def) override {
    auto it = values.find(std::string(name));
    return it == values.end() ? std::string(def) : it->second;
  }
  void SetString(std::string_view name, std::string_view value) override {
    values[std::string(name)] = std::string(value);
  }
  std::map<std::string, std::string> values;
};

// Installs everything for one test and resets the project's global state
// before and after it.
class ProjectTestEnv {
 public:
  ProjectTestEnv();
  ~ProjectTestEnv();

  std::string Path(const std::string& name) const { return dir / name; }
  // The factory and default paths as start-up sets them, in the temporary folder.
  void SetSpecialPaths();

  TempDir dir;
  RecordingMacroSink macros;
  MemoryCompilerOptions compiler;
  MemoryLinkSettings link;
  RecordingShell shell;
  MemorySettingsStore store;
  ProgressRecordingUi ui;

 private:
  ScopedResourceModule texts_;
};

// The factory defaults as the project file holds them.
extern const char kFactoryProjectText[];
