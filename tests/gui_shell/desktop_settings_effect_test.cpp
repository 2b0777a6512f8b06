// Options set as a person sets them, with keys and the mouse, and what they
// change at the next compile: an own library directory file or BIOS switched
// on in Compiler Options with no name builds nothing and says which; a
// library the directory file lists but that is missing is named; /debug adds
// where an error was raised to its box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "compcore/project/project_live_options.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/main_window.h"
#include "gui/shell/qt_ui.h"
#include "platform/ui_facade.h"
#include "support/app_state.h"
#include "tests/gui_shell/desktop_fixture.h"
#include "tests/gui_shell/modal_steps.h"

namespace {

class DesktopSettingsEffectTest : public DesktopTest {
 protected:
  DesktopSettingsEffectTest() { SetUi(&ui); }
  ~DesktopSettingsEffectTest() override { SetUi(nullptr); }

  // Alt+O, C: the compiler options; each step then runs in the dialog.
  void InCompilerOptions(const std::function<void(QWidget&)>& change) {
    ModalSteps steps({[&](QWidget& dialog) {
      change(dialog);
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }});
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 20000));
  }
  // A compile key in the editor of file (F9 into the board, Ctrl+F9 to
  // files); the boxes it shows, each answered OK.
  std::vector<std::string> Compile(const std::string& file, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    EXPECT_NE(desktop.openEditor(file), nullptr);
    std::vector<std::string> boxes;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      boxes.push_back(box->text().toStdString());
      box->accept();
    });
    timer.start(10);
    Key(Qt::Key_F9, modifiers);
    QTest::qWait(50);
    return boxes;
  }

  QtUi ui;
};

// Use Lib File or Use BIOS File ticked with its name emptied: F9 shows a box
// naming the option, starts no debugging and writes nothing; the standard
// files are no stand-in.
TEST_F(DesktopSettingsEffectTest, AnOwnFileSwitchedOnWithNoNameBuildsNothing) {
  const std::string program = Write("p.c", "main()\n{\n}\n");
  for (const char* option : {"useLibFile", "useBiosFile"}) {
    InCompilerOptions([&](QWidget& dialog) {
      auto* box = dialog.findChild<QCheckBox*>(QLatin1String(option));
      ASSERT_NE(box, nullptr) << option;
      if (!box->isChecked()) Click(dialog, option);
      Retype(dialog, std::string(option) == "useLibFile" ? "libFile" : "biosFile", "");
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Delete);
    });
    const std::vector<std::string> boxes = Compile(program);
    const std::string named = std::string(option) == "useLibFile" ? "LIB File is empty" : "BIOS File is empty";
    ASSERT_EQ(boxes.size(), 1u) << option;
    EXPECT_NE(boxes.front().find(named), std::string::npos) << boxes.front();
    EXPECT_EQ(app.state().debug, DebugState::kIdle) << option;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/p.map")) << option;
    // Off again: the standard files build it.
    InCompilerOptions([&](QWidget& dialog) { Click(dialog, option); });
  }
  EXPECT_EQ(gUseLibFile, 0);
  EXPECT_EQ(gUseBiosFile, 0);
}

// A library that the project's library directory file lists but that is not
// there is named in a box by F9's compile into the simulated board (the BIOS
// loaded or kept) as by Ctrl+F9's compile to files, whether the program
// builds or not, though the BIOS's compile read the file first with its
// status lines silenced.
TEST_F(DesktopSettingsEffectTest, AMissingLibraryIsNamedByEveryCompile) {
  std::string list;
  {
    std::ifstream in(std::string(VEK_SOURCE_DIR) + "/target/Lib.dir");
    std::stringstream text;
    text << in.rdbuf();
    list = text.str();
  }
  const std::string listed = Write("own.dir", list + "nothere.lib\n");
  const std::string good = Write("good.c", "main()\n{\n}\n");
  const std::string bad = Write("bad.c", "main()\n{\n   undeclared = 1;\n}\n");
  InCompilerOptions([&](QWidget& dialog) {
    if (!dialog.findChild<QCheckBox*>(QLatin1String("useLibFile"))->isChecked()) Click(dialog, "useLibFile");
    Retype(dialog, "libFile", listed);
  });
  const struct {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    const std::string& program;
    DebugState after;
  } cases[] = {
      // A failed load leaves no BIOS to keep: the next F9 compiles it again.
      {"F9, failed", Qt::NoModifier, bad, DebugState::kIdle},
      {"F9, built", Qt::NoModifier, good, DebugState::kStopped},
      {"F9 again, the BIOS kept", Qt::NoModifier, good, DebugState::kStopped},
      {"Ctrl+F9, built", Qt::ControlModifier, good, DebugState::kIdle},
      {"Ctrl+F9, failed", Qt::ControlModifier, bad, DebugState::kIdle},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> boxes = Compile(c.program, c.modifiers);
    std::vector<std::string> named;
    for (const std::string& text : boxes)
      if (text.find("nothere.lib") != std::string::npos) named.push_back(text);
    EXPECT_EQ(named.size(), 1u) << c.what << ": " << testing::PrintToString(boxes);
    EXPECT_EQ(app.state().debug, c.after) << c.what;
    if (app.state().debug != DebugState::kIdle) window().action(30)->trigger();
  }
  // The message window goes while its diagnostics are still there.
  area().closeAllSubWindows();
  Settle();
}

// Started with /debug or without: a file of the recent-file list that has
// gone since, opened by Alt+F and its digit, shows a box that names where
// the failure was raised only with /debug.
class DebugSwitchTest : public testing::TestWithParam<bool> {
 protected:
  ~DebugSwitchTest() override { SetUi(nullptr); }
  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  FreshSession fresh{dir.path() + "/vek.reg"};
  Application app;
  Desktop desktop{app};
  QtUi ui;
};

TEST_P(DebugSwitchTest, ErrorBoxesNameTheirRaisePointOnlyWithTheSwitch) {
  DesktopCommandLine line;
  line.debug = GetParam();
  desktop.start(line, {dir.path() + "/", dir.path() + "/", dir.path()});
  MainWindow& window = *desktop.mainWindow();
  window.show();
  SetUi(&ui);
  const std::string file = dir.path() + "/gone.c";
  std::ofstream(file) << "main()\n{\n}\n";
  EditorFrame* frame = desktop.openEditor(file);
  ASSERT_NE(frame, nullptr);
  frame->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::filesystem::remove(file);

  std::vector<std::string> boxes;
  ModalSteps steps({[&](QWidget& box) {
    boxes.push_back(static_cast<QMessageBox&>(box).text().toStdString());
    static_cast<QMessageBox&>(box).accept();
  }});
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 20000));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.front().find("gone.c"), std::string::npos) << boxes.front();
  EXPECT_EQ(boxes.front().find("\nFile: ") != std::string::npos, GetParam()) << boxes.front();
  EXPECT_EQ(gDebugFlag, GetParam());
}
INSTANTIATE_TEST_SUITE_P(WithAndWithout, DebugSwitchTest, testing::Bool());

}  // namespace
