// The desktop program driven as a person drives it: keys, clicks on the tool
// bar and in the windows, the menus opened with Alt and chosen by their
// mnemonics, a quit and a new start; no command run by number between them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "compcore/project/project_live_options.h"
#include "debug/watch_format.h"
#include "gui/editor/editor_pane.h"
#include "gui/panes/mark_colours.h"
#include "gui/panes/range_tree.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/data_window_set.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/qt_ui.h"
#include "gui/widgets/data_windows.h"
#include "gui/shell/desktop.h"
#include "gui/shell/frame_placement.h"
#include "gui/shellmodels/comm_status.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/text_pane_widget.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "platform/ui_facade.h"
#include "gui/app/status_fields.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_shell/modal_steps.h"
#include "tests/gui_shell/restartable_desktop.h"

namespace {

class DesktopAsUsed : public RestartableDesktop {
 protected:
  DesktopDebugger& debugger() { return desktop().debug().debugger(); }
  std::string StatusMessage() { return app().status().Text(StatusField::kMessage); }

  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); }
  void ClickToolButton(int id) { Click(window().toolBar()->widgetForAction(window().action(id))); }
  // Options/Assume Quendle CPU turned off by the menu's keys: compiles for the Z180.
  void AssumeZ180ByKeys() {
    QMenu* menu = OpenMenu(Qt::Key_O);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Q);
    ASSERT_EQ(gMainSettings.assumeQuendleCpu, 0);
  }
  // F9 in the editor: the program built and stopped at its first statement.
  void Compile(EditorFrame& frame) {
    Key(&frame.editor(), Qt::Key_F9);
    ASSERT_EQ(state(), DebugState::kStopped) << testing::PrintToString(desktop().debug().notices());
  }
};

constexpr const char* kProgram = "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n   n = 3;\n}\n";

// The logical address in an assembly window line's columns 3 to 6
// ("   0308 210100   ld    hl,0001"), none for another line.
std::optional<unsigned> LineAddress(const std::string& line) {
  if (line.size() < 7) return std::nullopt;
  const std::string digits = line.substr(3, 4);
  char* end = nullptr;
  const unsigned long address = std::strtoul(digits.c_str(), &end, 16);
  if (end != digits.c_str() + 4) return std::nullopt;
  return static_cast<unsigned>(address);
}

// The address of the instruction after the one at pc in the assembly window.
std::optional<unsigned> NextInstruction(DebugWindowText& code, ADDR24 pc) {
  const std::vector<std::string> lines = code.Lines();
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (LineAddress(lines[i]) == Addr24Logical(pc)) return LineAddress(lines[i + 1]);
  return std::nullopt;
}

// The lines of a debug window coloured as the execution point.
std::vector<int> ExecutionLines(DebugWindowText& text) {
  std::vector<int> lines;
  const CircularPaneModel& model = text.model();
  for (int line = 0; line < model.used(); ++line) {
    const RangeData* data = nullptr;
    if (model.ranges() == nullptr || !model.ranges()->Lookup(static_cast<u32>(PackPosition(line, 0)), nullptr, &data))
      continue;
    auto* pair = dynamic_cast<const ColorPair*>(data);
    if (pair != nullptr && pair->background == gExecCursorColors.background &&
        pair->foreground == gExecCursorColors.foreground)
      lines.push_back(line);
  }
  return lines;
}

// The line of the assembly window whose instruction is at pc, or -1.
int LineOf(DebugWindowText& code, ADDR24 pc) {
  const std::vector<std::string> lines = code.Lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (LineAddress(lines[i]) == Addr24Logical(pc)) return static_cast<int>(i);
  return -1;
}

// The Window menu lists the open windows, the active one checked; its
// mnemonic chooses one, which becomes the active window.
TEST_F(DesktopAsUsed, TheWindowMenuListsTheOpenWindowsAndChoosesOne) {
  EditorFrame& a = Open(Write("first.c", "int a;\n"));
  EditorFrame& b = Open(Write("second.c", "int b;\n"));
  ASSERT_EQ(area().activeSubWindow(), &b);
  QMenu* menu = OpenMenu(Qt::Key_W);
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, bool>> entries;
  for (QAction* action : menu->actions())
    if (action->text().startsWith(QLatin1Char('&')) && action->text().at(1).isDigit())
      entries.emplace_back(action->text().toStdString(), action->isChecked());
  const std::vector<std::pair<std::string, bool>> expected = {{"&1 first.c - " + dir.path(), false},
                                                              {"&2 second.c - " + dir.path(), true}};
  EXPECT_EQ(entries, expected);
  QTest::keyClick(menu, Qt::Key_1);
  EXPECT_EQ(area().activeSubWindow(), &a);
  EXPECT_TRUE(a.editor().hasFocus());
}

// Each command has one entry in the menus; the key of Run's checked variant
// shows beside Run and reaches its command.
TEST_F(DesktopAsUsed, EachCommandOnceInTheMenus) {
  std::map<std::string, int> shown;
  for (QAction* title : window().menuBar()->actions()) {
    for (QAction* entry : title->menu()->actions()) {
      if (entry->isSeparator() || !entry->isVisible()) continue;
      // The text as a person reads it: no mnemonic, no key, no note in brackets.
      QString text = entry->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
      text = text.section(QStringLiteral(" ("), 0, 0);
      ++shown[title->text().remove(QLatin1Char('&')).toStdString() + "/" + text.toStdString()];
    }
  }
  for (const auto& [text, count] : shown) EXPECT_EQ(count, 1) << text;
  EXPECT_EQ(shown.count("Compile/Reload BIOS"), 1u);
  EXPECT_EQ(shown.count("Run/Run"), 1u);
  EXPECT_EQ(window().action(61)->text(), QStringLiteral("&Run\tF5"));
  bool ran = false;
  window().setCommandBody(74, [&ran] { ran = true; });
  QTest::keyClick(&window(), Qt::Key_F5);
  EXPECT_TRUE(ran);
}

// F7 and F8 step one instruction whenever the assembly window is open, also
// while an editor is the active window.
TEST_F(DesktopAsUsed, StepKeysStepInstructionsWhileTheAssemblyWindowIsOpen) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ClickToolButton(106);
  ASSERT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  for (Qt::Key key : {Qt::Key_F7, Qt::Key_F8}) {
    // The editor made the active window from the Window menu (the first window opened).
    QMenu* menu = OpenMenu(Qt::Key_W);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_1);
    ASSERT_EQ(area().activeSubWindow(), &frame);
    ASSERT_TRUE(debugger().lastStop().has_value());
    const std::optional<unsigned> next =
        NextInstruction(*debugger().Window(DebugWindowKind::kAssembly), debugger().lastStop()->address);
    ASSERT_TRUE(next.has_value());
    Key(&frame.editor(), key);
    ASSERT_EQ(state(), DebugState::kStopped) << key;
    EXPECT_EQ(Addr24Logical(debugger().lastStop()->address), *next) << key;
  }
  ClickToolButton(30);
}

// The map's function names by address ("    0400       31   twice   /p.c  5").
std::map<unsigned, std::set<std::string>> MapFunctions(const std::string& path) {
  std::map<unsigned, std::set<std::string>> names;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    unsigned address = 0;
    char size[16] = {}, name[64] = {}, file[2] = {};
    if (std::sscanf(line.c_str(), " %4x %15s %63s %1s", &address, size, name, file) == 4 && file[0] == '/')
      names[address].insert(name);
  }
  return names;
}

// The assembly window names a call's target as the program's map does, on
// both processors (Assume Quendle CPU turned off from the Options menu); the
// Quendle's call shows its 12 clock cycles, a Z180 line no cycles (the cycle
// tables are the Quendle's).
TEST_F(DesktopAsUsed, TheAssemblyWindowNamesCalledFunctionsOnBothProcessors) {
  const std::string program = "int n;\nint twice(int v)\n{\n   return v + v;\n}\nmain()\n{\n   n = twice(3);\n}\n";
  for (const bool quendle : {true, false}) {
    if (!quendle) {
      ASSERT_NO_FATAL_FAILURE(AssumeZ180ByKeys());
    }
    ASSERT_EQ(gMainSettings.assumeQuendleCpu != 0, quendle);
    const std::string name = quendle ? "q" : "z";
    EditorFrame& frame = Open(Write(name + ".c", program));
    Compile(frame);
    const std::map<unsigned, std::set<std::string>> functions = MapFunctions(dir.path() + "/" + name + ".map");
    ASSERT_FALSE(functions.empty()) << name;
    ClickToolButton(106);
    DebugWindowText& code = *debugger().Window(DebugWindowKind::kAssembly);
    const std::vector<std::string> lines = code.Lines();
    const std::vector<i16>& cycles = code.pane().Cycles();
    ASSERT_EQ(cycles.size(), lines.size());
    std::set<std::string> named;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (!quendle) {
        EXPECT_EQ(cycles[i], 0) << line;
      }
      if (line.size() < 24 || line.compare(8, 2, "CD") != 0) continue;
      const unsigned target = static_cast<unsigned>(std::stoul(line.substr(12, 2) + line.substr(10, 2), nullptr, 16));
      const std::string shown = line.substr(23, line.find(' ', 23) - 23);
      if (functions.count(target) != 0) {
        EXPECT_EQ(functions.at(target).count(shown), 1u) << line;
        named.insert(shown);
      }
      if (quendle) {
        EXPECT_EQ(cycles[i], 12) << line;
      } else {
        EXPECT_LE(line.size(), 40u) << line;
      }
    }
    EXPECT_EQ(named.count("twice"), 1u) << name << ": " << testing::PrintToString(lines);
    ClickToolButton(30);
  }
}

// While the program runs (F5) the assembly window marks no line as the
// current instruction; Stop (Ctrl+Pause) marks the line of the PC it stopped at.
TEST_F(DesktopAsUsed, RunTakesTheAssemblyWindowsMarkAwayUntilTheStop) {
  EditorFrame& frame = Open(Write("loop.c", "int n;\nmain()\n{\n   n = 1;\n   for (;;) n++;\n}\n"));
  Compile(frame);
  ClickToolButton(106);
  ASSERT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  DebugWindowText& code = *debugger().Window(DebugWindowKind::kAssembly);
  ASSERT_TRUE(debugger().lastStop().has_value());
  const int first = LineOf(code, debugger().lastStop()->address);
  ASSERT_GE(first, 0);
  EXPECT_EQ(ExecutionLines(code), std::vector<int>{first});
  Key(&frame.editor(), Qt::Key_F5);
  ASSERT_EQ(state(), DebugState::kRunning);
  EXPECT_EQ(ExecutionLines(code), std::vector<int>{}) << "the PC colour stayed while the program runs";
  Key(&frame.editor(), Qt::Key_Pause, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return state() == DebugState::kStopped; }, 10000));
  ASSERT_TRUE(debugger().lastStop().has_value());
  const int stop = LineOf(code, debugger().lastStop()->address);
  ASSERT_GE(stop, 0);
  EXPECT_EQ(ExecutionLines(code), std::vector<int>{stop});
  ClickToolButton(30);
}

// Stop Debugging brings the link's text back into the status bar.
TEST_F(DesktopAsUsed, StopDebuggingShowsTheLinkAgain) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  SetStatusText("a text of the session");
  ClickToolButton(30);
  EXPECT_EQ(state(), DebugState::kIdle);
  EXPECT_EQ(StatusMessage(), CommStatusText(CurrentLinkSettings()));
}

// Run takes the execution mark away while the program runs (the status says
// Running); Stop Debugging, with another editor active, makes the debugged
// file's editor the active window again and forgets the breakpoints.
TEST_F(DesktopAsUsed, RunTakesTheMarkAwayAndStopDebuggingReturnsToTheDebuggedEditor) {
  EditorFrame& frame = Open(Write("loop.c", "int n;\nmain()\n{\n   n = 1;\n   for (;;) n++;\n}\n"));
  Compile(frame);
  EditorPaneModel& pane = frame.editor().editor();
  EXPECT_EQ(pane.execution_line(), 3);
  // A breakpoint on the statement the program has just passed (the caret is on
  // it): the loop after it never comes back there.
  Key(&frame.editor(), Qt::Key_F2);
  ASSERT_EQ(debugger().session()->BreakpointCount(), 1);
  Key(&frame.editor(), Qt::Key_F5);
  ASSERT_EQ(state(), DebugState::kRunning);
  EXPECT_EQ(pane.execution_line(), -1) << "the mark stayed on the old line while the program runs";
  EditorFrame& other = Open(Write("other.c", "int m;\n"));
  ASSERT_EQ(area().activeSubWindow(), &other);
  ClickToolButton(30);
  ASSERT_EQ(state(), DebugState::kIdle);
  EXPECT_EQ(area().activeSubWindow(), &frame);
  EXPECT_TRUE(pane.breakpoint_marks().empty());
  Compile(frame);
  EXPECT_EQ(debugger().session()->BreakpointCount(), 0) << "a new session starts without the old breakpoints";
  ClickToolButton(30);
}

// The debug windows open when the program ends come back with the first
// session of its next start; one the user closed stays closed.
TEST_F(DesktopAsUsed, DebugWindowsOpenAtTheEndComeBackAtTheNextStart) {
  const std::string file = Write("p.c", kProgram);
  Compile(Open(file));
  for (int id : {106, 107, 108}) ClickToolButton(id);
  ClickToolButton(108);  // the stack window closed again
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  ASSERT_NE(DebugFrame(DebugWindowKind::kRegisters), nullptr);
  ASSERT_EQ(DebugFrame(DebugWindowKind::kStack), nullptr);
  Quit();
  Start();
  Compile(Open(file));
  EXPECT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  EXPECT_NE(DebugFrame(DebugWindowKind::kRegisters), nullptr);
  EXPECT_EQ(DebugFrame(DebugWindowKind::kStack), nullptr);
  // Ended by Stop Debugging, they come back with the next session too.
  ClickToolButton(30);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  Quit();
  Start();
  Compile(Open(file));
  EXPECT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  EXPECT_NE(DebugFrame(DebugWindowKind::kRegisters), nullptr);
  ClickToolButton(30);
}

// What a first start shows: the main window over most of the screen; a new
// editor a readable page inside it, its caption the file's name first; the
// stdio window inside the main window.
TEST_F(DesktopAsUsed, TheFirstLook) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect main = window().geometry();
  EXPECT_TRUE(screen.contains(main)) << screen.width() << "x" << screen.height();
  EXPECT_GE(main.width(), screen.width() * 8 / 10);
  EXPECT_GE(main.height(), screen.height() * 8 / 10);

  EditorFrame& frame = Open(Write("hello.c", kProgram));
  const QRect inside(QPoint(0, 0), area().viewport()->size());
  EXPECT_TRUE(inside.contains(frame.geometry()));
  const QSize cell = frame.editor().cellSize();
  EXPECT_GE(frame.editor().viewport()->width(), 60 * cell.width());
  EXPECT_GE(frame.editor().viewport()->height(), 20 * cell.height());
  EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral("hello.c"))) << frame.windowTitle().toStdString();

  Compile(frame);
  window().action(105)->trigger();  // Inspect/Stdio Window
  QMdiSubWindow* stdio = area().activeSubWindow();
  ASSERT_NE(stdio, nullptr);
  ASSERT_NE(stdio, &frame);
  EXPECT_TRUE(inside.contains(stdio->geometry()));
  ClickToolButton(30);
}

// A full breakpoint list and a register change asked for while the program
// runs are told in boxes.
TEST_F(DesktopAsUsed, BoxesForAFullBreakpointListAndARegisterChangeWhileRunning) {
  RecordingUi& ui = boxes;
  // The breakpoints go into f, which the program never calls: more lines than
  // the board has breakpoints.
  constexpr int kLines = 40;
  std::string text = "int n;\nf()\n{\n";
  for (int i = 0; i < kLines; ++i) text += "   n = " + std::to_string(i) + ";\n";
  text += "}\nmain()\n{\n   n = 1;\n   for (;;) n++;\n}\n";
  EditorFrame& frame = Open(Write("loop.c", text));
  Compile(frame);
  EditorPaneModel& pane = frame.editor().editor();
  Key(&frame.editor(), Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 2; ++i) Key(&frame.editor(), Qt::Key_Down);
  int set = 0;
  for (int line = 3; line < 3 + kLines && ui.boxes.empty(); ++line) {
    Key(&frame.editor(), Qt::Key_Down);
    Key(&frame.editor(), Qt::Key_F2);
    if (ui.boxes.empty()) {
      EXPECT_TRUE(pane.HasBreakpointMark(line)) << line << " " << StatusMessage();
      ++set;
    } else {
      EXPECT_FALSE(pane.HasBreakpointMark(line)) << line;
    }
  }
  ASSERT_EQ(ui.boxes.size(), 1u) << "no box after " << set << " breakpoints";
  EXPECT_EQ(debugger().session()->BreakpointCount(), set);
  // The board takes as many as the debugger options say.
  EXPECT_EQ(set, gMaxBreakpoints);
  EXPECT_EQ(ui.boxes[0].caption, "error");
  EXPECT_NE(ui.boxes[0].text.find("Cannot add any more breakpoints"), std::string::npos) << ui.boxes[0].text;

  ClickToolButton(107);
  auto* registers = static_cast<TextPaneWidget*>(DebugFrame(DebugWindowKind::kRegisters)->widget());
  Key(&frame.editor(), Qt::Key_F5);
  ASSERT_EQ(state(), DebugState::kRunning);
  // The caret on the first register line ("A   00    AF' 0000"), by the keys.
  const std::vector<std::string> lines = debugger().Window(DebugWindowKind::kRegisters)->Lines();
  const auto af = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("A   ", 0) == 0; });
  ASSERT_NE(af, lines.end());
  Key(registers, Qt::Key_Home, Qt::ControlModifier);
  for (auto it = lines.begin(); it != af; ++it) Key(registers, Qt::Key_Down);
  Key(registers, Qt::Key_Return);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "The registers can be changed only while the program is stopped.");
  ClickToolButton(30);
}

// A program whose function's local is seen only while it runs.
constexpr const char* kBumps =
    "int g;\n"
    "int bump(int n)\n"
    "{\n"
    "   int r;\n"
    "   r = n + 1;\n"
    "   return r;\n"
    "}\n"
    "main()\n"
    "{\n"
    "   g = 4;\n"
    "   g = bump(g);\n"
    "   g = bump(g);\n"
    "   g = bump(g);\n"
    "}\n";

class WatchesAsUsed : public DesktopAsUsed {
 protected:
  // F2 on a line of the editor, the caret put there by the keys.
  void ToggleBreakpoint(EditorFrame& frame, int line) {
    Key(&frame.editor(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < line; ++i) Key(&frame.editor(), Qt::Key_Down);
    Key(&frame.editor(), Qt::Key_F2);
  }
  // A key that runs the program, and its next stop.
  void RunToStop(EditorFrame& frame, Qt::Key key) {
    Key(&frame.editor(), key);
    ASSERT_TRUE(QTest::qWaitFor([this] { return state() == DebugState::kStopped; }, 10000));
  }
  // Ctrl+W and the watch dialog as a person uses it: a click on Delete
  // when asked, each text typed into the expression field and added with a
  // click on Add, then a click on OK.
  void WatchDialog(EditorFrame& frame, const std::vector<std::string>& texts, bool deleteFirst = false) {
    bool used = false;
    std::function<void()> poll = [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return QTimer::singleShot(10, poll);
      auto* field = dialog->findChild<QComboBox*>(QStringLiteral("id101"));
      auto* add = dialog->findChild<QPushButton*>(QStringLiteral("id103"));
      auto* remove = dialog->findChild<QPushButton*>(QStringLiteral("id104"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (field == nullptr || add == nullptr || remove == nullptr || buttons == nullptr) return dialog->reject();
      if (deleteFirst) QTest::mouseClick(remove, Qt::LeftButton);
      for (const std::string& text : texts) {
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), QString::fromStdString(text));
        QTest::mouseClick(add, Qt::LeftButton);
      }
      used = true;
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      // A dialog that OK leaves open never leaves the test waiting.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "OK left the watch dialog open";
        dialog->reject();
      }
    };
    QTimer::singleShot(10, poll);
    Key(&frame.editor(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(used);
  }
  // The watch window's lines of its last results, as "EXPR=VALUE".
  std::vector<std::string> Watches() {
    std::vector<std::string> lines;
    if (!desktop().dataWindows().windowText("watch", &lines)) return {"no watch window"};
    const auto header = std::find(lines.rbegin(), lines.rend(), "----------");
    std::vector<std::string> values;
    for (auto it = header.base() + 1; header != lines.rend() && it < lines.end(); ++it) {
      std::string text = it->substr(0, 30);
      std::string value = it->size() > 48 ? it->substr(48) : "";
      text.erase(text.find_last_not_of(' ') + 1);
      value.erase(value.find_last_not_of(' ') + 1);
      values.push_back(text + "=" + value);
    }
    return values;
  }
  // A command of the Inspect menu chosen with the mouse.
  void ClickInspect(const QString& entry) {
    QMenu* menu = OpenMenu(Qt::Key_I);
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text().section(QLatin1Char('\t'), 0, 0) != entry) continue;
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
      return;
    }
    ADD_FAILURE() << entry.toStdString();
  }
};

using Strings = std::vector<std::string>;

// Watches show the program's value at every stop: added in a function,
// kept over Stop Debugging into the next session (a local shows once the
// program stops in its function again), after Update Watches and Run
// Watches, a watch added where a deleted one was, the watch file's watches
// at the next start of the program, and after Reset Program.
TEST_F(WatchesAsUsed, WatchesShowTheProgramsValuesAtEveryStop) {
  const std::string source = Write("bumps.c", kBumps);
  {
    EditorFrame& frame = Open(source);
    Compile(frame);
    ToggleBreakpoint(frame, 6);
    RunToStop(frame, Qt::Key_F5);
    WatchDialog(frame, {"g", "r"});
    EXPECT_EQ(Watches(), (Strings{"g=4 (0x0004)", "r=5 (0x0005)"}));
    ClickToolButton(30);
    ASSERT_EQ(state(), DebugState::kIdle);

    Compile(frame);
    EXPECT_EQ(Watches(), (Strings{"g=0 (0x0000)", "r=????"}));
    ToggleBreakpoint(frame, 6);
    RunToStop(frame, Qt::Key_F5);
    EXPECT_EQ(Watches(), (Strings{"g=4 (0x0004)", "r=5 (0x0005)"}));
    Key(&frame.editor(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Watches(), (Strings{"g=4 (0x0004)", "r=5 (0x0005)"})) << "Update Watches";
    ClickInspect(QStringLiteral("Ru&n Watches"));
    EXPECT_EQ(Watches(), (Strings{"g=4 (0x0004)", "r=5 (0x0005)"})) << "Run Watches";
    RunToStop(frame, Qt::Key_F5);
    EXPECT_EQ(Watches(), (Strings{"g=5 (0x0005)", "r=6 (0x0006)"}));
    // r deleted, g * 3 added in its place, then Update Watches: the next
    // stop shows it too.
    WatchDialog(frame, {"g * 3"}, true);
    EXPECT_EQ(Watches(), (Strings{"g=5 (0x0005)", "g * 3=15 (0x000F)"}));
    Key(&frame.editor(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Watches(), (Strings{"g=5 (0x0005)", "g * 3=15 (0x000F)"}));
    RunToStop(frame, Qt::Key_F5);
    EXPECT_EQ(Watches(), (Strings{"g=6 (0x0006)", "g * 3=18 (0x0012)"}));
    ClickToolButton(30);
  }
  Quit();
  {
    std::ifstream file(dir.path() + "/bumps.DBG");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("g * 3"), std::string::npos) << text;
  }
  Start();
  EditorFrame& frame = Open(source);
  Compile(frame);
  EXPECT_EQ(Watches(), (Strings{"g=0 (0x0000)", "g * 3=0 (0x0000)"}));
  RunToStop(frame, Qt::Key_F8);
  EXPECT_EQ(Watches(), (Strings{"g=4 (0x0004)", "g * 3=12 (0x000C)"}));
  // Reset Program loads the program again: the watches compile anew.
  Key(&frame.editor(), Qt::Key_F2, Qt::ControlModifier);
  ASSERT_EQ(state(), DebugState::kStopped);
  EXPECT_EQ(Watches(), (Strings{"g=0 (0x0000)", "g * 3=0 (0x0000)"}));
  RunToStop(frame, Qt::Key_F8);
  EXPECT_EQ(Watches(), (Strings{"g=4 (0x0004)", "g * 3=12 (0x000C)"}));
  ClickToolButton(30);
}

// Calls into a function with an SP frame (add3) and one with an IX frame
// (ixsub) from main; the program prints the values its variables hold.
constexpr const char* kFrames =
    "int g1, g2, kept_t, kept_u;\n"          // 1
    "\n"                                     // 2
    "int twice(int n)\n"                     // 3
    "{\n"                                    // 4
    "   return n + n;\n"                     // 5
    "}\n"                                    // 6
    "\n"                                     // 7
    "int add3(int a, int b, int c)\n"        // 8
    "{\n"                                    // 9
    "   int t;\n"                            // 10
    "   t = a - 1;\n"                        // 11
    "   g1 = t + twice(b) + c;\n"            // 12
    "   kept_t = t;\n"                       // 13
    "   return t;\n"                         // 14
    "}\n"                                    // 15
    "\n"                                     // 16
    "useix int ixsub(int p, int q)\n"        // 17
    "{\n"                                    // 18
    "   int u;\n"                            // 19
    "   u = p + 4;\n"                        // 20
    "   g2 = u - twice(q);\n"                // 21
    "   kept_u = u;\n"                       // 22
    "   return u;\n"                         // 23
    "}\n"                                    // 24
    "\n"                                     // 25
    "main()\n"                               // 26
    "{\n"                                    // 27
    "   int y, z;\n"                         // 28
    "   y = 11;\n"                           // 29
    "   z = 22;\n"                           // 30
    "   add3(y, z, 5);\n"                    // 31
    "   ixsub(y + z, z);\n"                  // 32
    "   printf(\"a=%d b=%d t=%d p=%d q=%d u=%d y=%d z=%d\\n\", y, z, kept_t, y + z, z, kept_u, y, z);\n"  // 33
    "}\n";                                   // 34

class InstructionStops : public WatchesAsUsed {
 protected:
  // One stop: its statement line (0 between statement starts) and the watches.
  struct Stop {
    unsigned line;
    std::vector<std::string> watches;
  };

  // F7 at each instruction (F8 over a call of twice) from main's first call
  // to the statement after the second, with the assembly window open; then
  // F5 to the program's end. Checks every watch against what the program
  // printed: its value, "????" outside its function, or the mark where its
  // frame cannot be read; never another value.
  void StepThroughTheCalls() {
    EditorFrame& frame = Open(Write("frames.c", kFrames));
    Compile(frame);
    WatchDialog(frame, {"y", "z"});
    RunToStop(frame, Qt::Key_F8);
    RunToStop(frame, Qt::Key_F8);
    ASSERT_EQ(debugger().lastStop()->line, 31u);
    ClickToolButton(106);
    ASSERT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
    DebugWindowText& code = *debugger().Window(DebugWindowKind::kAssembly);
    std::vector<Stop> stops;
    int overs = 0;
    for (int step = 0; step < 600; ++step) {
      const ExecutionPoint& at = *debugger().lastStop();
      if (at.inSource && at.line == 33) break;
      // Each callee's watches added at its first statement.
      if (at.inSource && at.line == 11) WatchDialog(frame, {"a", "b", "t"});
      if (at.inSource && at.line == 20) WatchDialog(frame, {"p", "q", "u"});
      const int line = LineOf(code, at.address);
      ASSERT_GE(line, 0) << "the PC's line is not in the assembly window";
      const bool callsTwice = code.Lines()[static_cast<std::size_t>(line)].find("call  twice") != std::string::npos;
      overs += callsTwice ? 1 : 0;
      RunToStop(frame, callsTwice ? Qt::Key_F8 : Qt::Key_F7);
      ASSERT_TRUE(debugger().lastStop().has_value());
      stops.push_back({debugger().lastStop()->inSource ? debugger().lastStop()->line : 0, Watches()});
    }
    ASSERT_TRUE(debugger().lastStop()->inSource && debugger().lastStop()->line == 33) << "the steps never got back to main";
    EXPECT_EQ(overs, 2) << "F8 over each call of twice";
    ClickToolButton(106);  // the assembly window closed: F5 runs the program to its end
    Key(&frame.editor(), Qt::Key_F5);
    std::vector<std::string> output;
    std::smatch printed;
    const std::regex values("a=(-?\\d+) b=(-?\\d+) t=(-?\\d+) p=(-?\\d+) q=(-?\\d+) u=(-?\\d+) y=(-?\\d+) z=(-?\\d+)");
    std::string text;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          if (!desktop().dataWindows().windowText("stdio", &output)) return false;
          text.clear();
          for (const std::string& l : output) text += l;
          return std::regex_search(text, printed, values);
        },
        10000))
        << text;
    std::map<std::string, int> held;
    const char* const names[] = {"a", "b", "t", "p", "q", "u", "y", "z"};
    for (int i = 0; i < 8; ++i) held[names[i]] = std::stoi(printed[i + 1].str());
    ClickToolButton(30);

    // Each variable's function (first and last line) and the line from which
    // it holds the value printed.
    struct Owner {
      unsigned first, last, from;
    };
    const std::map<std::string, Owner> owners = {{"a", {8, 15, 8}},   {"b", {8, 15, 8}},   {"t", {8, 15, 12}},
                                                 {"p", {17, 24, 17}}, {"q", {17, 24, 17}}, {"u", {17, 24, 21}},
                                                 {"y", {26, 34, 31}}, {"z", {26, 34, 31}}};
    std::map<std::string, int> shown, marked;
    unsigned lastLine = 31;
    for (std::size_t i = 0; i < stops.size(); ++i) {
      const Stop& stop = stops[i];
      if (stop.line != 0) lastLine = stop.line;
      for (const std::string& watch : stop.watches) {
        const std::string name = watch.substr(0, watch.find('='));
        const std::string value = watch.substr(watch.find('=') + 1);
        ASSERT_EQ(owners.count(name), 1u) << watch;
        const Owner& owner = owners.at(name);
        if (value == "????") continue;
        if (value == kWatchMidStatement) {
          EXPECT_EQ(stop.line, 0u) << "stop " << i << " at a statement start shows the mark for " << name;
          ++marked[name];
          continue;
        }
        if (lastLine < owner.from || lastLine > owner.last) continue;  // before the program gave it its value
        std::smatch number;
        const bool isNumber = std::regex_match(value, number, std::regex("(-?\\d+) \\(0x[0-9A-F]{4}\\)"));
        EXPECT_TRUE(isNumber && std::stoi(number[1].str()) == held[name])
            << "stop " << i << " (line " << stop.line << ", after line " << lastLine << "): " << name << " shows "
            << value << ", the program holds " << held[name];
        if (isNumber && stop.line != 0) ++shown[name];
      }
    }
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().watches.size(), 8u) << testing::PrintToString(stops.back().watches);
    // Not vacuous: each variable shown at a statement start of its function,
    // and stops inside statements of both callees and of main.
    for (const char* name : names) EXPECT_GT(shown[name], 0) << name << " was never shown";
    for (const char* name : {"a", "p", "y"}) EXPECT_GT(marked[name], 0) << name << " was never between statements";
  }
};

// A watch the compiler refuses, by keys: Ctrl+W, the expression typed over
// the word at the caret, Enter (evaluated once); the refusal comes in a box
// that Enter takes away, no watch is added, and the program goes on: F8
// steps it to its next statement.
TEST_F(WatchesAsUsed, ARefusedWatchIsSaidInABoxAndTheProgramGoesOn) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ModalSteps steps({[](QWidget& dialog) {
                      QTest::keyClicks(dialog.focusWidget(), QStringLiteral("n / 0"));
                      PressKey(dialog, Qt::Key_Return);
                    },
                    [](QWidget& box) { PressKey(box, Qt::Key_Return); }});
  // The boxes shown to the user, answered by keys.
  QtUi shown;
  SetUi(&shown);
  Key(&frame.editor(), Qt::Key_W, Qt::ControlModifier);
  SetUi(&boxes);
  ASSERT_TRUE(QTest::qWaitFor([&] { return steps.done(); }, 20000)) << testing::PrintToString(steps.boxes);
  EXPECT_EQ(steps.boxes, std::vector<std::string>{"error: Division by the constant zero."});
  ASSERT_NE(desktop().dataWindows().watchWindow(), nullptr);
  EXPECT_EQ(desktop().dataWindows().watchWindow()->watches().Count(), 0);
  ASSERT_EQ(state(), DebugState::kStopped);
  ASSERT_EQ(debugger().lastStop()->line, 4u);
  RunToStop(frame, Qt::Key_F8);
  EXPECT_EQ(debugger().lastStop()->line, 5u);
  ClickToolButton(30);
}

// A program that calls printf, traced into by F7 (source steps: the assembly
// window is closed).
constexpr const char* kCallsPrintf =
    "int n;\n"                    // 1
    "main()\n"                    // 2
    "{\n"                         // 3
    "   n = 5;\n"                 // 4
    "   printf(\"n=%d\\n\", n);\n"  // 5
    "   n = 6;\n"                 // 6
    "}\n";                        // 7

class LibraryStops : public WatchesAsUsed {
 protected:
  // F7 into printf: the stop opens the library's file in an editor, the
  // active window, with the execution mark on printf's statement; the watch
  // window names the library's file beside the line; printf's parameter is
  // watched in its scope beside the program's global; F7 on into the
  // formatter shows the parameter as ???? (it is printf's); F5 runs the
  // program to its end, its output whole.
  void TraceIntoPrintf() {
    EditorFrame& frame = Open(Write("calls.c", kCallsPrintf));
    Compile(frame);
    RunToStop(frame, Qt::Key_F7);
    ASSERT_EQ(debugger().lastStop()->line, 5u);
    RunToStop(frame, Qt::Key_F7);
    const ExecutionPoint at = *debugger().lastStop();
    ASSERT_TRUE(at.inSource);
    EXPECT_EQ(std::filesystem::path(at.file).filename(), "stdio.lib");
    EXPECT_EQ(at.libraryFunction, "printf");
    auto* shown = dynamic_cast<EditorFrame*>(area().activeSubWindow());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::filesystem::path(shown->editor().editor().GetFileName()).filename(), "stdio.lib");
    EXPECT_EQ(shown->editor().editor().execution_line(), static_cast<int>(at.line) - 1);
    EXPECT_EQ(frame.editor().editor().execution_line(), -1) << "the program's editor keeps no mark";
    WatchDialog(*shown, {"fmt", "n"});
    const std::vector<std::string> inPrintf = Watches();
    ASSERT_EQ(inPrintf.size(), 2u);
    EXPECT_TRUE(std::regex_match(inPrintf[0], std::regex("fmt=\\(0x[0-9A-F]{4}\\) \"n=%d\\\\n\"")))
        << inPrintf[0];
    EXPECT_EQ(inPrintf[1], "n=5 (0x0005)");
    std::vector<std::string> lines;
    ASSERT_TRUE(desktop().dataWindows().windowText("watch", &lines));
    const std::string header =
        "Line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + " in stdio.lib";
    EXPECT_NE(std::find(lines.begin(), lines.end(), header), lines.end()) << testing::PrintToString(lines);
    RunToStop(*shown, Qt::Key_F7);
    EXPECT_EQ(debugger().lastStop()->libraryFunction, "pf_format_");
    EXPECT_EQ(Watches(), (Strings{"fmt=????", "n=5 (0x0005)"}));
    Key(&shown->editor(), Qt::Key_F5);
    std::vector<std::string> output;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return desktop().dataWindows().windowText("stdio", &output) &&
                 std::find(output.begin(), output.end(), "n=5") != output.end();
        },
        10000))
        << testing::PrintToString(output);
    ClickToolButton(30);
  }
};

TEST_F(LibraryStops, TraceIntoALibraryFunctionOnTheQuendle) { TraceIntoPrintf(); }

TEST_F(LibraryStops, TraceIntoALibraryFunctionOnTheZ180) {
  ASSERT_NO_FATAL_FAILURE(AssumeZ180ByKeys());
  TraceIntoPrintf();
}

// A loop with a slice and a costatement in main, and a call in the slice.
constexpr const char* kSliceLoop =
    "int n, m;\n"                       // 1
    "int bump(int v)\n"                 // 2
    "{\n"                               // 3
    "   return v + 1;\n"                // 4
    "}\n"                               // 5
    "main()\n"                          // 6
    "{\n"                               // 7
    "   int k;\n"                       // 8
    "   for (k = 0; k < 2; k++) {\n"    // 9
    "      slice(200, 2) {\n"           // 10
    "         n++;\n"                   // 11
    "         n = bump(n);\n"           // 12
    "         yield;\n"                 // 13
    "      }\n"                         // 14
    "      costate {\n"                 // 15
    "         m++;\n"                   // 16
    "         yield;\n"                 // 17
    "      }\n"                         // 18
    "   }\n"                            // 19
    "}\n";                              // 20

class SliceSteps : public WatchesAsUsed {
 protected:
  // F8 from main's first statement through the loop's first pass: a stop at
  // each statement of the slice's body and of the costatement's (they are
  // main's), none in bump, which the slice calls.
  void StepOverTheLoop() {
    EditorFrame& frame = Open(Write("slices.c", kSliceLoop));
    Compile(frame);
    std::set<unsigned> lines;
    for (int step = 0; step < 12 && lines.count(17) == 0; ++step) {
      RunToStop(frame, Qt::Key_F8);
      ASSERT_TRUE(debugger().lastStop().has_value());
      lines.insert(debugger().lastStop()->line);
    }
    for (unsigned line : {11u, 12u, 13u, 16u, 17u}) EXPECT_EQ(lines.count(line), 1u) << "no stop at line " << line;
    EXPECT_EQ(lines.count(4), 0u) << "a stop in bump";
    ClickToolButton(30);
  }
};

TEST_F(SliceSteps, StepOverStopsInTheSliceAndCostatementBodiesOnTheQuendle) { StepOverTheLoop(); }

TEST_F(SliceSteps, StepOverStopsInTheSliceAndCostatementBodiesOnTheZ180) {
  ASSERT_NO_FATAL_FAILURE(AssumeZ180ByKeys());
  StepOverTheLoop();
}

// Locals at instruction stops, stepped by keys with the assembly window open.
TEST_F(InstructionStops, WatchesShowTheProgramsValuesOrTheMarkOnTheQuendle) { StepThroughTheCalls(); }

TEST_F(InstructionStops, WatchesShowTheProgramsValuesOrTheMarkOnTheZ180) {
  ASSERT_NO_FATAL_FAILURE(AssumeZ180ByKeys());
  StepThroughTheCalls();
}

}  // namespace
