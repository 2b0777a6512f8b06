// The desktop program in a scratch folder that a test can quit and start
// again over the settings and project the last run left, as a person does:
// its main window shown and active, and helpers that write files, open
// editors, send keys and open menus by their mnemonics.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/app/application.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/desktop.h"
#include "gui/shell/script_runner.h"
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
  // Alt and the menu's mnemonic, then the item's: the item whose text
  // (without its ampersand) starts with `item`.
  void ChooseFromMenu(Qt::Key menuKey, const QString& item) {
    QMenu* menu = OpenMenu(menuKey);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      QString text = action->text();
      const int amp = text.indexOf(QLatin1Char('&'));
      if (!text.remove(QLatin1Char('&')).startsWith(item)) continue;
      ASSERT_GE(amp, 0) << item.toStdString() << " has no mnemonic";
      const QChar letter = action->text().at(amp + 1).toUpper();
      QTest::keyClick(menu, static_cast<Qt::Key>(letter.unicode()));
      return;
    }
    ADD_FAILURE() << "no menu item " << item.toStdString();
    menu->close();
  }
  // A script's lines run by the desktop (vek --script); what they printed.
  std::string RunScript(const std::vector<std::string>& lines) {
    const std::string path = dir.path() + "/script.out";
    std::FILE* out = std::fopen(path.c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return {};
    ScriptRunner runner(desktop(), "test.vks", lines, out);
    runner.start();
    EXPECT_EQ(QApplication::exec(), 0) << testing::PrintToString(lines);
    std::fclose(out);
    return ReadFile(path);
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
