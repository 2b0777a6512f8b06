// The desktop program's start-up to its first painted window with a project
// that reopens ten files, and its shut-down (the project, the layout and the
// settings saved, the editors closed), on the offscreen platform. Goal: under
// 300 ms to the first window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <fstream>
#include <memory>
#include <string>

#include "compcore/project/project.h"
#include "gui/settings/app_settings.h"
#include "gui/shell/desktop.h"
#include "gui/widgets/c_number_locale.h"
#include "platform/resource_module.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"

namespace {

class PaintSeen : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

// One process's worth of the program: a scratch folder with ten sources and
// a project that has them open, the settings naming that project.
class DesktopFixture {
 public:
  DesktopFixture() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_desktop_startup";
    static char* argv[] = {name, nullptr};
    // Kept to the process's end: Qt's application object cannot go in the
    // static destructors.
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
    KeepCNumberFormat();
    std::string error;
    module_ = LoadedResourceModule::Open(kDefaultResourceModule, &error);
    gResModule = module_.get();
    paths_ = {dir_.path() + "/", dir_.path() + "/", dir_.path()};
    Fresh();
    Application app;
    Desktop desktop(app);
    desktop.start(DesktopCommandLine(), paths_);
    for (int i = 0; i < 10; ++i) {
      std::string file = dir_.path() + "/file" + std::to_string(i) + ".c";
      std::ofstream out(file);
      for (int line = 0; line < 200; ++line) out << "int value" << line << " = " << line << ";\n";
      desktop.openEditor(file);
    }
    const std::string project = dir_.path() + "/ten.vkp";
    gProject->SetProjectFile(project);
    std::snprintf(gFileLocationSettings.project, sizeof gFileLocationSettings.project, "%s", project.c_str());
    CloseDesktop(desktop);
  }
  ~DesktopFixture() {
    SetSettingsFilePath("");
    gResModule = nullptr;
  }

  void Fresh() {
    ResetCompileSession();
    SetSettingsFilePath(dir_.path() + "/vek.reg");
  }
  // Starts the program and returns once its window has painted.
  void Start(Application& app, std::unique_ptr<Desktop>& desktop) {
    desktop = std::make_unique<Desktop>(app);
    desktop->start(DesktopCommandLine(), paths_);
    PaintSeen seen;
    desktop->mainWindow()->installEventFilter(&seen);
    desktop->mainWindow()->show();
    while (!seen.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    desktop->mainWindow()->removeEventFilter(&seen);
  }
  static std::size_t Editors(Desktop& desktop) { return desktop.editorFrames().size(); }
  // Closes the window as the user does; false when it stayed open.
  static bool Stop(std::unique_ptr<Desktop>& desktop) {
    bool closed = desktop->mainWindow()->close();
    desktop.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed;
  }

 private:
  std::unique_ptr<LoadedResourceModule> module_;
  ScratchFolder dir_;
  DesktopPaths paths_;
};

DesktopFixture& Fixture() {
  static DesktopFixture fixture;
  return fixture;
}

// One start and one shut-down per iteration; the clock runs over the part
// asked for.
enum class Timed { kStart, kShutDown };

void Cycles(benchmark::State& state, Timed timed) {
  DesktopFixture& fixture = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Fresh();
    Application app;
    std::unique_ptr<Desktop> desktop;
    if (timed == Timed::kStart) state.ResumeTiming();
    fixture.Start(app, desktop);
    if (timed == Timed::kStart) state.PauseTiming();
    if (DesktopFixture::Editors(*desktop) != 10) state.SkipWithError("the project did not reopen ten files");
    if (timed == Timed::kShutDown) state.ResumeTiming();
    if (!DesktopFixture::Stop(desktop)) state.SkipWithError("the window did not close");
    if (timed == Timed::kStart) state.ResumeTiming();
  }
}

void BM_StartToFirstPaintTenFiles(benchmark::State& state) { Cycles(state, Timed::kStart); }
BENCHMARK(BM_StartToFirstPaintTenFiles)->Unit(benchmark::kMillisecond);

void BM_ShutDownTenFiles(benchmark::State& state) { Cycles(state, Timed::kShutDown); }
BENCHMARK(BM_ShutDownTenFiles)->Unit(benchmark::kMillisecond);

}  // namespace
