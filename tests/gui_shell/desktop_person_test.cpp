// The desktop program driven as a person drives it: keys and mouse on the
// real windows, no command run between them by a script or by hand.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "gui/app/debug_window_text.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/dialog_answer.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/qt_ui.h"
#include "gui/widgets/text_pane_widget.h"
#include "platform/ui_facade.h"
#include "tests/gui_shell/desktop_fixture.h"

// A rectangle as a failed expectation shows it.
static void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

class DesktopPersonTest : public DesktopTest {
 protected:
  // The main window active and the editor given the focus by a click on
  // its first character.
  EditorWindow& ClickIntoEditor() {
    EditorWindow& editor = desktop.currentEditor()->editor();
    window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    const QPoint first = editor.cellCentre(1, 1) - QPoint(editor.cellSize().width() / 4, 0);
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, first);
    return editor;
  }
};

// Typed text then Ctrl+S saves it, at every edit, with no menu opened
// between the keys; once the events are handled the Save command and its
// tool-bar button are enabled by an edit and disabled by the save.
TEST_F(DesktopPersonTest, TypingThenCtrlSSaves) {
  const std::string file = Write("hello.c", "main()\n{\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  EditorWindow& editor = ClickIntoEditor();
  QAction* save = window().action(24333);
  QWidget* button = window().toolBar()->widgetForAction(save);
  ASSERT_NE(button, nullptr);
  std::string expected = Read(file);
  for (const char* line : {"int a;", "int b;", "int c;"}) {
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&editor, line);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
    expected = std::string(line) + "\n" + expected;
    EXPECT_EQ(Read(file), expected) << line;
    QCoreApplication::processEvents();
    EXPECT_FALSE(save->isEnabled()) << line;
    EXPECT_FALSE(button->isEnabled()) << line;
    QTest::keyClick(&editor, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_TRUE(save->isEnabled()) << line;
    EXPECT_TRUE(button->isEnabled()) << line;
    QTest::keyClick(&editor, Qt::Key_Backspace);
  }
}

// Tab in the editor types a tab, which the editor options' tab width
// places: the column of the line's end follows the width set in the dialog.
TEST_F(DesktopPersonTest, TabTypesATabThatTheTabWidthPlaces) {
  const std::string file = Write("tab.c", "y\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  EditorWindow& editor = ClickIntoEditor();
  QTest::keyClick(&editor, Qt::Key_Tab);
  QTest::keyClicks(&editor, "x");
  QTest::keyClick(&editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(file), "\txy\n");
  for (const int tabs : {8, 3, 5}) {
    DialogAnswerer answer({{"tabs", std::to_string(tabs)}}, AnswerButton::kOk);
    window().action(90)->trigger();
    ASSERT_TRUE(answer.answered());
    // The tab reaches the next stop, x and y follow it.
    ClickIntoEditor();
    QTest::keyClick(&editor, Qt::Key_End);
    EXPECT_EQ(Status(StatusField::kColumn), "Col " + std::to_string(tabs + 3)) << tabs;
  }
}

// The program started anew, as its own process starts: every module at its
// start over the settings and projects of a folder, the main window shown
// and active.
class DesktopRun {
 public:
  explicit DesktopRun(const std::string& folder, std::vector<std::string> files = {}) {
    ResetCompileSession();
    SetSettingsFilePath(folder + "/vek.reg");
    desktop_ = std::make_unique<Desktop>(app_);
    DesktopCommandLine line;
    line.files = std::move(files);
    desktop_->start(line, {folder + "/", folder + "/", folder});
    window().show();
    window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
  }
  ~DesktopRun() {
    desktop_.reset();
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  DesktopRun(const DesktopRun&) = delete;
  DesktopRun& operator=(const DesktopRun&) = delete;

  Desktop& desktop() { return *desktop_; }
  MainWindow& window() { return *desktop_->mainWindow(); }

 private:
  Application app_;
  std::unique_ptr<Desktop> desktop_;
};

// Quit with two editors open, start again: the project brings both back at
// the places and sizes they had, with their text in view.
TEST(DesktopRestart, EditorsComeBackAtTheirSizeWithTheirText) {
  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  struct Editor {
    std::string name;
    std::string text;
    QRect place;
  } const editors[] = {{"ring.c", "int rb_count(ring_t *r)\n{\n   return r->n;\n}\n", QRect(24, 16, 430, 260)},
                       {"main.c", "main()\n{\n   rb_count(0);\n}\n", QRect(210, 140, 380, 230)}};
  for (const Editor& e : editors) std::ofstream(dir.path() + "/" + e.name, std::ios::binary) << e.text;
  {
    DesktopRun first(dir.path());
    for (const Editor& e : editors) {
      EditorFrame* frame = first.desktop().openEditor(dir.path() + "/" + e.name);
      ASSERT_NE(frame, nullptr);
      frame->setGeometry(e.place);
    }
    first.window().close();
    ASSERT_FALSE(first.window().isVisible());
  }
  DesktopRun second(dir.path());
  ASSERT_EQ(second.desktop().editorFrames().size(), std::size(editors));
  for (const Editor& e : editors) {
    EditorFrame* frame = second.desktop().editorOf(dir.path() + "/" + e.name);
    ASSERT_NE(frame, nullptr) << e.name;
    EXPECT_EQ(frame->geometry(), e.place) << e.name;
    EditorWindow& editor = frame->editor();
    EXPECT_EQ(editor.editor().edit().LineText(0) + "\n", e.text.substr(0, e.text.find('\n') + 1)) << e.name;
    // Every line of the file has room in the window.
    const int lines = static_cast<int>(std::count(e.text.begin(), e.text.end(), '\n'));
    EXPECT_GE(editor.viewport()->height(), lines * editor.cellSize().height()) << e.name;
  }
}

// The first start with a file on the command line: the main window,
// restored from its maximised state, fills most of the screen (the factory's
// rectangle is 640x480); the editor, opened before the window is
// laid out, shows a page of the text inside the area.
TEST(DesktopFirstStart, MostOfTheScreenAndAPageOfTheFile) {
  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  const std::string file = dir.path() + "/first.c";
  std::ofstream(file, std::ios::binary) << "int rb_count;\n";
  DesktopRun run(dir.path(), {file});
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  run.window().showNormal();
  QApplication::processEvents();
  const QRect normal = run.window().geometry();
  EXPECT_TRUE(screen.contains(normal)) << testing::PrintToString(normal);
  EXPECT_GE(normal.width(), screen.width() * 85 / 100) << testing::PrintToString(normal);
  EXPECT_GE(normal.height(), screen.height() * 85 / 100) << testing::PrintToString(normal);

  EditorFrame* frame = run.desktop().editorOf(file);
  ASSERT_NE(frame, nullptr);
  QApplication::processEvents();
  QMdiArea& area = *run.window().childArea();
  EXPECT_TRUE(QRect(QPoint(0, 0), area.viewport()->size()).contains(frame->geometry())) << testing::PrintToString(frame->geometry());
  const EditorWindow& editor = frame->editor();
  EXPECT_GE(editor.viewport()->width(), 60 * editor.cellSize().width()) << testing::PrintToString(frame->geometry());
  EXPECT_GE(editor.viewport()->height(), 20 * editor.cellSize().height()) << testing::PrintToString(frame->geometry());
}

// The message boxes a command opens: each one's text, answered OK.
class BoxCatcher {
 public:
  BoxCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      texts.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      box->accept();
    });
    timer_.start(10);
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

// A board that cannot start says why, in a box naming the loader file that
// is missing, whether Compile (F9) or Reload BIOS asked for it and whether
// the program compiles or not.
TEST_F(DesktopPersonTest, ABoardThatCannotStartSaysWhy) {
  const std::string good = Write("good.c", "main()\n{\n}\n");
  const std::string bad = Write("bad.c", "main()\n{\n   x = ;\n}\n");
  const std::string missing = dir.path() + "/bios/missing.bin";
  struct Case {
    SettingsPath FileLocationSettings::*loader;
    std::string file;
    std::optional<Qt::Key> key;  // none: the Reload BIOS menu entry
  } const cases[] = {{&FileLocationSettings::coldloader, good, Qt::Key_F9},
                     {&FileLocationSettings::coldloader, bad, Qt::Key_F9},
                     {&FileLocationSettings::coldloader, good, std::nullopt},
                     {&FileLocationSettings::pilotBios, good, Qt::Key_F9}};
  QtUi ui;
  SetUi(&ui);
  for (const Case& c : cases) {
    const FileLocationSettings saved = gFileLocationSettings;
    std::snprintf(gFileLocationSettings.*c.loader, sizeof(gFileLocationSettings.*c.loader), "%s", missing.c_str());
    ASSERT_NE(desktop.openEditor(c.file), nullptr);
    EditorWindow& editor = ClickIntoEditor();
    BoxCatcher boxes;
    if (c.key) {
      QTest::keyClick(&editor, *c.key);
    } else {
      window().action(55)->trigger();
    }
    gFileLocationSettings = saved;
    EXPECT_EQ(app.state().debug, DebugState::kIdle) << c.file;
    ASSERT_EQ(boxes.texts.size(), 1u) << c.file;
    EXPECT_NE(boxes.texts.front().find(missing), std::string::npos) << boxes.texts.front();
    desktop.currentEditor()->close();
    Settle();
  }
  SetUi(nullptr);
}

// A stop shows its line in the editor of the file it lies in, not in the
// editor of another file whose name differs only in letter case (F9 in a.c,
// A.c open beside it with the same text).
TEST_F(DesktopPersonTest, TheExecutionLineShowsOnlyInTheFileOfTheStop) {
  const std::string text = "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n}\n";
  const std::string other = Write("A.c", text);
  const std::string file = Write("a.c", text);
  ASSERT_NE(desktop.openEditor(other), nullptr);
  ASSERT_NE(desktop.openEditor(file), nullptr);
  ClickIntoEditor();
  QTest::keyClick(&desktop.currentEditor()->editor(), Qt::Key_F9);
  ASSERT_EQ(app.state().debug, DebugState::kStopped) << testing::PrintToString(desktop.debug().notices());
  EXPECT_EQ(desktop.editorOf(file)->editor().editor().execution_line(), 3);
  EXPECT_EQ(desktop.editorOf(other)->editor().editor().execution_line(), -1);
}

// The assembly window's cycle sum, written into the window: the lines from
// the selection's upper end to the line above its lower end, at least two
// of them, whether the keys (Ctrl+Home, Shift+Down) or the mouse made it.
TEST_F(DesktopPersonTest, TheCycleSumCoversTheSelectedLines) {
  const std::string file = Write("p.c", "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n   n = n * 3;\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  ClickIntoEditor();
  QTest::keyClick(&desktop.currentEditor()->editor(), Qt::Key_F9);
  ASSERT_EQ(app.state().debug, DebugState::kStopped) << testing::PrintToString(desktop.debug().notices());
  window().action(106)->trigger();
  auto* pane = static_cast<TextPaneWidget*>(desktop.debug().windowFrame(DebugWindowKind::kAssembly)->widget());
  DebugWindowText& code = *desktop.debug().debugger().Window(DebugWindowKind::kAssembly);
  const std::vector<std::string> shown = code.Lines();
  ASSERT_GE(shown.size(), 8u);
  // The sum of lines as their cycle columns show them: "  *" leads when one
  // of them has no fixed count.
  auto sumOf = [&shown](int first, int last) {
    long sum = 0;
    bool unfixed = false;
    for (int line = first; line <= last; ++line) {
      const std::string column = shown[static_cast<std::size_t>(line)].substr(40, 4);
      const bool fixed = column.find_first_not_of(" 0123456789") == std::string::npos;
      unfixed = unfixed || !fixed || std::stoi(column) == 0;
      if (fixed) sum += std::stoi(column);
    }
    return (unfixed ? "  *" : "") + std::to_string(sum);
  };
  struct Case {
    const char* how;
    std::function<void()> select;
    int first, last;  // the lines counted; last < first: none
  } const cases[] = {
      {"Shift+Down x4",
       [&] {
         QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
         for (int i = 0; i < 4; ++i) QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
       },
       0, 3},
      {"Shift+Down once",
       [&] {
         QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
         QTest::keyClick(pane, Qt::Key_Down, Qt::ShiftModifier);
       },
       0, -1},
      {"drag from line 3 to line 7",
       [&] {
         const QPoint to = pane->cellCentre(7, 9);
         QTest::mousePress(pane->viewport(), Qt::LeftButton, Qt::NoModifier, pane->cellCentre(3, 5));
         QMouseEvent move(QEvent::MouseMove, to, pane->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
         QApplication::sendEvent(pane->viewport(), &move);
         QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, to);
       },
       2, 5},
      {"a click", [&] { QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, pane->cellCentre(2, 3)); },
       0, -1},
  };
  for (const Case& c : cases) {
    c.select();
    const std::vector<std::string> now = code.Lines();
    ASSERT_EQ(now.size(), shown.size()) << c.how;
    for (std::size_t line = 0; line < now.size(); ++line) {
      if (static_cast<int>(line) != c.last || c.last < c.first) {
        EXPECT_EQ(now[line], shown[line]) << c.how << " line " << line;
        continue;
      }
      const std::string total = sumOf(c.first, c.last);
      EXPECT_EQ(now[line], shown[line].substr(0, DebugWindowText::kCycleSumEnd - total.size()) + total) << c.how;
    }
    EXPECT_EQ(Status(StatusField::kMessage).find("Cycles"), std::string::npos) << c.how;
  }
  window().action(30)->trigger();
  Settle();
}

}  // namespace
