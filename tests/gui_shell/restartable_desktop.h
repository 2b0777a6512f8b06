// The desktop program in a scratch folder that a test can quit and start
// again over the settings and project the last run left, as a person does:
// its main window shown and active, and helpers that write files, open
// editors, send keys and open menus by their mnemonics.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <fstream>
#include <memory>
#include <string>

#include "gui/app/application.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/desktop.h"
#include "gui/widgets/editor_window.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

// One run of the program: its application and desktop.
struct ProgramRun {
  Application app;
  Desktop desktop{app};
};

class RestartableDesktop : public testing::Test {
 protected:
  RestartableDesktop() { Start(); }
  ~RestartableDesktop() override {
    run_.reset();
    SetUi(nullptr);
    SetSettingsFilePath("");
    ResetCompileSession();
  }

  // A start of the program over the settings and project the last run left.
  void Start() {
    ResetCompileSession();
    SetSettingsFilePath(dir.path() + "/vek.reg");
    SetUi(&boxes);
    run_ = std::make_unique<ProgramRun>();
    run_->desktop.start(DesktopCommandLine(), {dir.path() + "/", dir.path() + "/", dir.path()});
    window().show();
    window().activateWindow();
    Activate();
  }
  // File/Exit from its key; the program's windows go.
  void Quit() {
    Activate();
    QTest::keyClick(&window(), Qt::Key_X, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window().isVisible(); }, 5000));
    End();
  }
  // The program's windows go (after its main window closed).
  void End() { run_.reset(); }

  Application& app() { return run_->app; }
  Desktop& desktop() { return run_->desktop; }
  MainWindow& window() { return *desktop().mainWindow(); }
  QMdiArea& area() { return *window().childArea(); }
  DebugState state() { return app().state().debug; }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  EditorFrame& Open(const std::string& path) {
    EditorFrame* frame = desktop().openEditor(path);
    EXPECT_NE(frame, nullptr) << path;
    return *frame;
  }
  // The main window made the window with the keys again, as the window
  // manager does when a box over it goes (the offscreen platform has none).
  void Activate() {
    window().windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window().windowHandle(); }, 2000));
  }
  // A key to a widget, its main window active and the widget focused (as a
  // click into it leaves it) as shortcuts need.
  void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Activate();
    if (!widget->hasFocus()) widget->setFocus();
    QTest::keyClick(widget, key, modifiers);
  }
  // The menu that Alt and its mnemonic open on the menu bar.
  QMenu* OpenMenu(Qt::Key mnemonic) {
    Activate();
    QTest::keyClick(&window(), mnemonic, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // The frame of a debug window, or null.
  PaneFrame* DebugFrame(DebugWindowKind kind) { return desktop().debug().windowFrame(kind); }

  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  // The program's boxes, from each start on.
  RecordingUi boxes;

 private:
  std::unique_ptr<ProgramRun> run_;
};
