// vek [/debug] [-c NAME] [--settings FILE] [--script FILE] [--platform NAME] [FILE...]
// The desktop program: the main window with the files given, or a script of
// user actions carried out in it.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>

#include "compcore/project/project_keys.h"
#include "gui/app/desktop_startup.h"
#include "gui/editor/file_buffer.h"
#include "gui/settings/app_settings.h"
#include "gui/settings/settings_file_report.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/desktop.h"
#include "gui/shell/guarded_application.h"
#include "gui/shell/qt_ui.h"
#include "gui/shell/script_runner.h"
#include "gui/shell/stop_signal_close.h"
#include "gui/shellmodels/own_file_lock.h"
#include "gui/widgets/c_number_locale.h"
#include "platform/file_size_limit.h"
#include "gui/shell/qt_link_host.h"
#include "platform/file_read.h"
#include "platform/resource_module.h"
#include "platform/safe_file_write.h"
#include "platform/stop_signals.h"
#include "platform/settings_store.h"
#include "support/file_utils.h"
#include "support/kx_string.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

constexpr int kUsage = 2;
constexpr int kNoInput = 3;

void PrintHelp() {
  std::printf(
      "usage: vek [/debug] [-c NAME] [--settings FILE] [--script FILE] [--platform NAME] [FILE...]\n"
      "  FILE...            source files to edit; a project file (.vkp) becomes the project\n"
      "  -c NAME            a separate set of settings named NAME\n"
      "  --settings FILE    the settings file to use instead of the user's\n"
      "  --script FILE      carry out the user actions of FILE, then end (status 0, 1 at a failed line,\n"
      "                     128 + N at signal N)\n"
      "  --platform NAME    Qt's window system (offscreen: no display needed)\n");
}

bool HasArgument(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<LoadedResourceModule> OpenLanguageModule() {
  ReadResourceModuleName();
  std::string error;
  auto module = LoadedResourceModule::Open(std::filesystem::path(gMainSettings.resourceModule).filename().string(), &error);
  if (module == nullptr && std::strcmp(gMainSettings.resourceModule, kDefaultResourceModule) != 0) {
    std::fprintf(stderr, "vek: cannot load the language module %s: %s; trying %s\n", gMainSettings.resourceModule, error.c_str(),
                 kDefaultResourceModule);
    module = LoadedResourceModule::Open(kDefaultResourceModule, &error);
  }
  if (module == nullptr) std::fprintf(stderr, "vek: cannot load the language module: %s\n", error.c_str());
  return module;
}

// A script is a text typed and clicked by hand: 16 MB is far beyond any, and
// an endless file (/dev/zero) ends there.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// The script's lines; false, with why, when the file cannot be read as one.
bool ReadScriptLines(const std::string& file, std::vector<std::string>* lines, std::string* why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  std::string text;
  int error = 0;
  const BoundedReadStatus status = ReadToEndBounded(fd, kMaxScriptBytes, &text, &error);
  ::close(fd);
  if (status == BoundedReadStatus::kTooLong) *why = "longer than " + std::to_string(kMaxScriptBytes) + " bytes";
  if (status == BoundedReadStatus::kFailed) *why = std::strerror(error);
  if (status != BoundedReadStatus::kRead) return false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines->push_back(line);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked in every thread for the whole run: the watch below takes them.
  BlockStopSignals();
  if (HasArgument(argc, argv, "--help") || HasArgument(argc, argv, "-h")) {
    PrintHelp();
    return 0;
  }
  if (HasArgument(argc, argv, "--version")) {
    std::printf("vek (VEK) %s\n", VEK_VERSION);
    return 0;
  }
  const bool platformGiven = HasArgument(argc, argv, "--platform") || HasArgument(argc, argv, "-platform") ||
                             std::getenv("QT_QPA_PLATFORM") != nullptr;
  if (!HasDisplay() && !platformGiven) {
    if (!HasArgument(argc, argv, "--script")) {
      std::fprintf(stderr, "vek: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); a script runs with "
                           "--platform offscreen\n");
      return kUsage;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Blocked before Qt starts its threads: a signal ends the event loop, and
  // the program then cleans up as at a close (the debugger's scratch folder).
  std::function<void()> onSignal;
  StopSignalWatch stopSignals([&onSignal] {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [&onSignal] { if (onSignal) onSignal(); }, Qt::QueuedConnection);
  });
  TakeFileSizeLimitAsFailedWrite();
  GuardedApplication qt(argc, argv);
  KeepCNumberFormat();
  DesktopCommandLine line = ParseDesktopCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::fprintf(stderr, "vek: %s (see vek --help)\n", line.error.c_str());
    return kUsage;
  }
  std::vector<std::string> script;
  std::string why;
  if (!line.scriptFile.empty() && !ReadScriptLines(line.scriptFile, &script, &why)) {
    std::fprintf(stderr, "vek: %s: cannot read: %s\n", line.scriptFile.c_str(), why.c_str());
    return kNoInput;
  }

  ResetCompileSession();
  // The interned strings are the program's: its compiles keep their library
  // index from one to the next.
  KxStringInit();
  UseSettingsOf(line);
  std::unique_ptr<LoadedResourceModule> module = OpenLanguageModule();
  if (module == nullptr) return kNoInput;
  gResModule = module.get();
  QtUi ui;
  SetUi(&ui);
  // Until its lines run, nobody answers a script's boxes: none waits.
  const bool scripted = !line.scriptFile.empty();
  ui.SetUnattended(scripted);
  // The program holds its own file while it runs; when it cannot, it says so
  // and runs on without the lock.
  try {
    LockOwnExecutable();
  } catch (...) {
    ReportCurrentException();
  }

  // The factory and default projects live beside the settings file.
  std::error_code error;
  std::filesystem::path settingsDir = std::filesystem::absolute(SettingsFilePath(), error).parent_path();
  std::filesystem::create_directories(settingsDir, error);
  DesktopPaths paths{ProgramDirectory(), settingsDir.string() + "/", CurrentDirectory()};
  // What saves of its own files killed part way left behind goes; a journal
  // that cannot be finished is said once the window shows.
  std::vector<JournalNote> journalNotes;
  RemoveStaleTemporaries(SettingsFilePath(), &journalNotes);
  for (ProjectKey project : {kKeyFactoryProject, kKeyDefaultProject})
    RemoveStaleTemporaries(paths.projectDir + kProjectKeyNames[project], &journalNotes);

  int status = 0;
  {
    Application application;
    Desktop desktop(application);
    std::unique_ptr<ScriptRunner> runner;
    // A signal's close: begun, and done (perhaps in a box's loop at the
    // start, before the program's loop runs, which then must not).
    bool closingForSignal = false;
    bool closedForSignal = false;
    // A signal in any state ends the program: a box open at start-up too.
    onSignal = [&] {
      // Every wait of the link ends, then every event loop.
      if (desktop.mainWindow() != nullptr) desktop.debug().linkHost().RequestQuit();
      if (runner != nullptr) {
        runner->interrupt(stopSignals.signal(), stopSignals.name());
      } else if (!closingForSignal) {
        // As a close does, with nobody to answer: a box open now declines.
        closingForSignal = true;
        ui.Stop();
        const int status = kSignalStatusBase + stopSignals.signal();
        CloseForStopSignal(desktop, &qt, stderr, [status, &closedForSignal] {
          closedForSignal = true;
          QCoreApplication::exit(status);
        });
      }
    };
    desktop.start(line, paths);
    desktop.mainWindow()->show();
    // A settings file that was none was kept aside: said on standard error,
    // and in a box unless a script runs (nobody would answer it).
    for (const SettingsFileReport& kept : TakeSettingsFileReports()) {
      const std::string report = SettingsFileReportText(kept);
      std::fprintf(stderr, "vek: %s\n", report.c_str());
      if (!scripted) ui.MessageBox(report, "vek", kBoxOk | kBoxIconWarning);
    }
    for (const JournalNote& note : journalNotes) {
      const std::string report = JournalNoteText(note);
      std::fprintf(stderr, "vek: %s\n", report.c_str());
      if (!scripted) ui.MessageBox(report, "vek", kBoxOk | kBoxIconWarning);
    }
    if (scripted && stopSignals.signal() == 0) {
      runner = std::make_unique<ScriptRunner>(desktop, line.scriptFile, std::move(script), stdout);
      ui.SetUnattended(false);
      runner->start();
    }
    // A signal during the start ends the program as a close does once the
    // loop runs (an exit asked before would be lost); one that came before
    // the application was there asked for nothing yet.
    if (stopSignals.signal() != 0 && runner == nullptr)
      QMetaObject::invokeMethod(&qt, [&onSignal] { if (onSignal) onSignal(); }, Qt::QueuedConnection);
    if (!closedForSignal) status = qt.exec();
    // What the end may ask, nobody answers after a script.
    ui.SetUnattended(scripted);
    onSignal = nullptr;
    if (runner != nullptr && runner->status()) status = *runner->status();
  }
  if (stopSignals.signal() != 0) {
    std::fprintf(stderr, "vek: stopped by %s\n", stopSignals.name());
    status = kSignalStatusBase + stopSignals.signal();
  }
  UnlockOwnExecutable();
  SetUi(nullptr);
  // What the compiles of the run kept goes with the program.
  ResetCompileSession();
  KxStringTerm();
  gResModule = nullptr;
  return status;
}
