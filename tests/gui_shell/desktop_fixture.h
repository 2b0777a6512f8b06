// The desktop program in a scratch folder for the shell's tests: its main
// window shown and active, with helpers that write and read files, read the
// status bar and send keys as a person does; and the answering of the next
// modal dialog as a script answers it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gui/app/application.h"
#include "gui/shell/desktop.h"
#include "gui/shell/dialog_answer.h"
#include "gui/shell/status_bar.h"
#include "gui/widgets/editor_window.h"
#include "gui/shell/child_frames.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

// Answers the next modal dialog as a script does, once it opens; records
// its description. It stops looking when it goes.
class DialogAnswerer {
 public:
  DialogAnswerer(std::vector<std::pair<std::string, std::string>> fields, AnswerButton button)
      : fields_(std::move(fields)), button_(button) {
    Poll();
  }
  ~DialogAnswerer() { *alive_ = false; }
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;
  bool answered() const { return answered_; }
  const std::string& description() const { return description_; }

 private:
  void Poll() {
    QTimer::singleShot(10, [this, alive = alive_] {
      if (!*alive) return;
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return Poll();
      description_ = DescribeDialog(*dialog);
      answered_ = AnswerDialog(*dialog, fields_, button_).empty();
      // An answer that failed never leaves the dialog waiting.
      if (!answered_ && QApplication::activeModalWidget() == dialog) dialog->reject();
    });
  }
  std::vector<std::pair<std::string, std::string>> fields_;
  AnswerButton button_;
  bool answered_ = false;
  std::string description_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Every module at its start, the settings in a scratch folder: before the
// desktop installs itself. At the end, after the desktop and its windows
// are gone, every module at its start again and no settings file.
struct FreshSession {
  explicit FreshSession(const std::string& settings) {
    ResetCompileSession();
    SetSettingsFilePath(settings);
  }
  ~FreshSession() {
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  FreshSession(const FreshSession&) = delete;
  FreshSession& operator=(const FreshSession&) = delete;
};

class DesktopTest : public testing::Test {
 protected:
  DesktopTest() {
    desktop.start(DesktopCommandLine(), {dir.path() + "/", dir.path() + "/", dir.path()});
    window().show();
    window().activateWindow();
    QApplication::processEvents();
  }

  MainWindow& window() { return *desktop.mainWindow(); }
  QMdiArea& area() { return *window().childArea(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Status(StatusField field) { return desktop.app().status().Text(field); }
  QString Label(StatusField field) { return window().statusBarWidget()->field(field)->text(); }
  void Type(const char* text) { QTest::keyClicks(&desktop.currentEditor()->editor(), text); }
  // Keys to the current editor, its window active (shortcuts need that).
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&desktop.currentEditor()->editor(), key, modifiers);
  }
  int EditorCount() { return static_cast<int>(desktop.editorFrames().size()); }
  // Closed frames go, as the event loop would let them.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  FreshSession fresh{dir.path() + "/vek.reg"};
  Application app;
  Desktop desktop{app};
};

