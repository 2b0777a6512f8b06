#include "gui/shell/desktop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <strings.h>
#include <sstream>

#include "compcore/project/project.h"
#include "compcore/project/targetless_board.h"
#include "gui/editor/editor_pane.h"
#include "gui/optionmodels/targetless_board_model.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/dialog_answer.h"
#include "gui/shell/option_commands.h"
#include "compcore/project/comm_settings.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"
#include "driver/compile_entry.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/script_runner.h"
#include "gui/dialogs/progress_box_window.h"
#include "gui/shell/status_bar.h"
#include "gui/shellmodels/comm_status.h"
#include "gui/shellmodels/own_file_lock.h"
#include "gui/shellmodels/progress_box.h"
#include "gui/shellmodels/recent_files.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "gui/widgets/text_pane_widget.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_shell/desktop_fixture.h"

namespace {

// Accelerators and menu actions reach their commands; the tool bar holds
// the same actions.
TEST_F(DesktopTest, AcceleratorsAndMenusReachTheirCommands) {
  QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(EditorCount(), 1);
  EXPECT_TRUE(desktop.currentEditor()->editor().editor().IsUntitled());
  window().action(24331)->trigger();
  EXPECT_EQ(EditorCount(), 2);
  EXPECT_TRUE(window().toolBar()->actions().contains(window().action(24331)));
  EXPECT_TRUE(window().toolBar()->actions().contains(window().action(1250)));
  // Options shown with a check mark: the tool bar goes and comes back.
  window().action(124)->trigger();
  EXPECT_FALSE(window().toolBar()->isVisible());
  EXPECT_FALSE(window().action(124)->isChecked());
  window().action(124)->trigger();
  EXPECT_TRUE(window().toolBar()->isVisible());
  EXPECT_TRUE(window().action(124)->isChecked());
  // Ctrl+F4 closes the current (unmodified) editor without a question.
  Key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(EditorCount(), 1);
}

// Open, edit, save; save as through its dialog; the status bar follows.
TEST_F(DesktopTest, OpenEditSaveAndSaveAs) {
  const std::string file = Write("a.c", "int x;\nint y;\n");
  DialogAnswerer open({{"file", file}}, AnswerButton::kOk);
  window().action(24332)->trigger();
  ASSERT_TRUE(open.answered());
  ASSERT_EQ(EditorCount(), 1);
  EXPECT_NE(open.description().find("file="), std::string::npos);
  EXPECT_FALSE(window().action(24333)->isEnabled());
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("z");
  EXPECT_EQ(Status(StatusField::kModified), "Modified");
  EXPECT_EQ(Label(StatusField::kModified), "Modified");
  window().updateCommands();
  EXPECT_TRUE(window().action(24333)->isEnabled());
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(file), "int x;\nint y;\nz");
  EXPECT_EQ(Status(StatusField::kModified), "");

  const std::string copy = dir.path() + "/b.c";
  DialogAnswerer saveAs({{"file", copy}}, AnswerButton::kOk);
  window().action(24334)->trigger();
  ASSERT_TRUE(saveAs.answered());
  EXPECT_EQ(Read(copy), "int x;\nint y;\nz");
  EXPECT_EQ(desktop.currentEditor()->windowTitle().toStdString(), "b.c - " + dir.path());
}

// Closing a modified editor asks: Cancel keeps it, No drops the changes,
// Yes saves them.
TEST_F(DesktopTest, CloseAsksToSave) {
  struct Case {
    AnswerButton answer;
    bool stays;
    std::string onDisk;
  };
  const Case cases[] = {{AnswerButton::kCancel, true, "old\n"},
                        {AnswerButton::kNo, false, "old\n"},
                        {AnswerButton::kYes, false, "new old\n"}};
  for (const Case& c : cases) {
    const std::string file = Write("c.c", "old\n");
    ASSERT_NE(desktop.openEditor(file), nullptr);
    // The file closed before reopens with its caret where it was.
    desktop.currentEditor()->editor().editor().SetCaretPosition(0);
    Type("new ");
    DialogAnswerer box({}, c.answer);
    window().action(26)->trigger();
    ASSERT_TRUE(box.answered());
    EXPECT_NE(box.description().find("c.c has been changed"), std::string::npos) << box.description();
    EXPECT_EQ(EditorCount(), c.stays ? 1 : 0);
    EXPECT_EQ(Read(file), c.onDisk);
    if (c.stays) {
      DialogAnswerer drop({}, AnswerButton::kNo);
      desktop.currentEditor()->close();
    }
    Settle();
    ASSERT_EQ(EditorCount(), 0);
  }
}

// Closed files go first in the File menu's recent files with their caret;
// one opened from there takes its caret back and leaves the list; the list
// goes into the settings file at the end and comes back at the next start.
TEST_F(DesktopTest, RecentFilesFollowTheEditors) {
  const std::string a = Write("a.c", "int x;\nint y;\nint z;\n");
  const std::string b = Write("b.c", "int b;\n");
  for (int id = kRecentFileFirstCommand; id < kRecentFileFirstCommand + gRecentFileCapacity; ++id)
    EXPECT_FALSE(window().action(id)->isVisible()) << id;
  ASSERT_NE(desktop.openEditor(a), nullptr);
  desktop.currentEditor()->editor().editor().SetCaretPosition(PackPosition(2, 4));
  desktop.currentEditor()->close();
  ASSERT_NE(desktop.openEditor(b), nullptr);
  desktop.currentEditor()->close();
  Settle();
  ASSERT_TRUE(window().action(10)->isVisible());
  EXPECT_EQ(window().action(10)->text().toStdString(), "&1 " + b);
  EXPECT_EQ(window().action(11)->text().toStdString(), "&2 " + a);
  EXPECT_FALSE(window().action(12)->isVisible());

  window().action(11)->trigger();
  ASSERT_EQ(EditorCount(), 1);
  EditorPaneModel& pane = desktop.currentEditor()->editor().editor();
  EXPECT_EQ(pane.GetFileName(), a);
  EXPECT_EQ(PositionLine(pane.GetCaretPosition()), 2);
  EXPECT_EQ(window().action(10)->text().toStdString(), "&1 " + b);
  EXPECT_FALSE(window().action(11)->isVisible());

  ASSERT_TRUE(window().close());
  const std::string settings = Read(dir.path() + "/vek.reg");
  EXPECT_NE(settings.find(b), std::string::npos) << settings;
  // A new start without a project list reads the settings' copy.
  gRecentFileOrder[0] = '\0';
  ReadRecentFiles();
  EXPECT_EQ(GetRecentFileName(0), b);
}

// The program's own file is given up while a file dialog is open and taken
// again after it.
TEST_F(DesktopTest, TheOwnFileIsFreeDuringTheFileDialog) {
  const std::string file = Write("l.c", "int l;\n");
  LockOwnExecutable();
  ASSERT_TRUE(TheOwnExecutableLock().held());
  bool heldDuringDialog = true;
  QTimer::singleShot(5, [&] { heldDuringDialog = TheOwnExecutableLock().held(); });
  DialogAnswerer open({{"file", file}}, AnswerButton::kOk);
  window().action(24332)->trigger();
  ASSERT_TRUE(open.answered());
  EXPECT_FALSE(heldDuringDialog);
  EXPECT_TRUE(TheOwnExecutableLock().held());
  UnlockOwnExecutable();
}

// The progress box shows over the main window; its Cancel ends the
// operation at the next pump. The link's texts reach the status bar.
TEST_F(DesktopTest, ProgressBoxAndStatusTexts) {
  EXPECT_EQ(Status(StatusField::kMessage), "Simulated board");
  SetStatusText("Opening connection");
  EXPECT_EQ(Label(StatusField::kMessage).toStdString(), "Opening connection");

  ProgressBox& box = TheProgressBox();
  box.Show(true, "Compile", "Compiling x.c");
  ASSERT_NE(desktop.progressBox()->box(), nullptr);
  EXPECT_TRUE(desktop.progressBox()->box()->isVisible());
  int steps = 0;
  QTimer::singleShot(20, [&] {
    if (auto* cancel = desktop.progressBox()->box()->findChild<QPushButton*>()) cancel->click();
  });
  EXPECT_THROW(
      for (;;) {
        box.Pump();
        ++steps;
        QTest::qWait(5);
        ASSERT_LT(steps, 2000);
      },
      xUserCancel);
  EXPECT_GT(steps, 0);
  box.Close();
}

// A debug session in the desktop program: Compile starts the program in
// the simulated board and the editor turns read-only; the debug windows open
// from their commands and close with the session, and the editor is editable
// again.
TEST_F(DesktopTest, DebugSessionOpensAndClosesItsWindows) {
  const std::string file = Write("p.c", "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  EditorWindow& editor = desktop.currentEditor()->editor();
  window().updateCommands();
  EXPECT_FALSE(window().action(66)->isEnabled());
  window().action(1250)->trigger();
  ASSERT_EQ(app.state().debug, DebugState::kStopped) << testing::PrintToString(desktop.debug().notices());
  EXPECT_TRUE(editor.editor().readOnly());
  EXPECT_EQ(editor.editor().execution_line(), 3);
  EXPECT_EQ(Status(StatusField::kActivity), "Stopped");
  window().updateCommands();
  EXPECT_TRUE(window().action(66)->isEnabled());
  EXPECT_FALSE(window().action(63)->isEnabled());

  for (int id : {106, 107, 108}) window().action(id)->trigger();
  for (DebugWindowKind kind : {DebugWindowKind::kAssembly, DebugWindowKind::kRegisters, DebugWindowKind::kStack}) {
    EXPECT_NE(desktop.debug().windowFrame(kind), nullptr) << DebugWindowName(kind);
    EXPECT_NE(desktop.debug().debugger().Window(kind), nullptr) << DebugWindowName(kind);
  }
  // The code of the statement under the caret, and at an address asked for;
  // the cycle sum of a range of lines selected in the assembly window.
  DebugWindowText& code = *desktop.debug().debugger().Window(DebugWindowKind::kAssembly);
  editor.editor().SetCaretPosition(PackPosition(4, 0));
  window().action(85)->trigger();
  const std::optional<ADDR24> second = desktop.debug().debugger().StatementAddress(file, 5);
  ASSERT_TRUE(second.has_value());
  char at[8];
  std::snprintf(at, sizeof at, "%04x", static_cast<unsigned>(Addr24Logical(*second)));
  EXPECT_EQ(code.Lines().front().substr(3, 4), at) << code.Lines().front();
  DialogAnswerer address({{"id101", "0100"}}, AnswerButton::kOk);
  window().action(84)->trigger();
  ASSERT_TRUE(address.answered());
  EXPECT_EQ(code.Lines().front().substr(3, 4), "0100") << code.Lines().front();
  auto* assembly = static_cast<TextPaneWidget*>(desktop.debug().windowFrame(DebugWindowKind::kAssembly)->widget());
  QTest::keyClick(assembly, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 3; ++i) QTest::keyClick(assembly, Qt::Key_Down, Qt::ShiftModifier);
  const std::string total = code.CycleSumText(0, 2);
  EXPECT_EQ(code.Lines()[2].substr(DebugWindowText::kCycleSumEnd - total.size()), total) << code.Lines()[2];
  EXPECT_GT(code.CycleSum(0, 2), 0);

  window().action(77)->trigger();
  EXPECT_EQ(editor.editor().execution_line(), 4);
  // The register window's text follows the step.
  const std::vector<std::string> lines = desktop.debug().debugger().Window(DebugWindowKind::kRegisters)->Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Line 5, column 4"), lines.end());

  window().action(30)->trigger();
  Settle();
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  EXPECT_FALSE(editor.editor().readOnly());
  EXPECT_EQ(editor.editor().execution_line(), -1);
  for (DebugWindowKind kind : {DebugWindowKind::kAssembly, DebugWindowKind::kRegisters, DebugWindowKind::kStack}) {
    EXPECT_EQ(desktop.debug().windowFrame(kind), nullptr) << DebugWindowName(kind);
    EXPECT_EQ(desktop.debug().debugger().Window(kind), nullptr) << DebugWindowName(kind);
  }
  EXPECT_EQ(Status(StatusField::kInterruptPriority), "");

  // The next session opens again the windows the last one had open.
  window().action(1250)->trigger();
  ASSERT_EQ(app.state().debug, DebugState::kStopped);
  for (DebugWindowKind kind : {DebugWindowKind::kAssembly, DebugWindowKind::kRegisters, DebugWindowKind::kStack})
    EXPECT_NE(desktop.debug().windowFrame(kind), nullptr) << DebugWindowName(kind);
  EXPECT_FALSE(desktop.debug().debugger().Window(DebugWindowKind::kRegisters)->Lines().empty());
  EXPECT_NE(Status(StatusField::kInterruptPriority), "");
  window().action(30)->trigger();
  Settle();
}

// A compile reads the text of a modified editor, not its file: the program
// stops at its first statement as edited, and the file stays as it was.
TEST_F(DesktopTest, CompileReadsTheModifiedEditor) {
  const std::string text = "int n;\nmain()\n{\n   n = 1;\n}\n";
  const std::string file = Write("e.c", text);
  ASSERT_NE(desktop.openEditor(file), nullptr);
  desktop.currentEditor()->editor().editor().SetCaretPosition(PackPosition(3, 0));
  Type("   n = 0;");
  QTest::keyClick(&desktop.currentEditor()->editor(), Qt::Key_Return);
  ASSERT_TRUE(desktop.currentEditor()->editor().editor().edit().buffer().IsModified());
  window().action(1250)->trigger();
  ASSERT_EQ(app.state().debug, DebugState::kStopped);
  ASSERT_TRUE(desktop.debug().debugger().lastStop().has_value());
  EXPECT_EQ(desktop.debug().debugger().lastStop()->line, 4u);
  window().action(77)->trigger();
  EXPECT_EQ(desktop.debug().debugger().lastStop()->line, 5u);
  EXPECT_EQ(Read(file), text);
  window().action(30)->trigger();
  Settle();
}

// Select Targetless Board lists the boards of both processors; Cancel
// chooses none, OK keeps the one chosen in the project. Targetless Compile,
// enabled with an editor and a board, builds for that board with no link:
// the source's .bin and .HEX files, no session and no board.
TEST_F(DesktopTest, TargetlessCompileBuildsForTheChosenBoardWithoutALink) {
  const std::string file = Write("t.c", "int n;\nmain()\n{\n   n = 1;\n}\n");
  gTargetlessBoard = TargetlessBoard();
  window().updateCommands();
  EXPECT_TRUE(window().action(59)->isEnabled());
  EXPECT_FALSE(window().action(57)->isEnabled());
  ASSERT_NE(desktop.openEditor(file), nullptr);
  window().updateCommands();
  EXPECT_FALSE(window().action(57)->isEnabled());
  {
    DialogAnswerer cancel({}, AnswerButton::kCancel);
    window().action(59)->trigger();
    ASSERT_TRUE(cancel.answered());
    EXPECT_NE(cancel.description().find("dialog: Select Targetless Board"), std::string::npos);
  }
  EXPECT_EQ(gTargetlessBoard.boardType, 0);

  // A board of the processor the program is not set for (Assume Quendle CPU is on).
  const auto boards = KnownBoards();
  const auto z180 = std::find_if(boards.begin(), boards.end(), [](const KnownBoard& b) { return b.cpu == CpuKind::Z180; });
  ASSERT_NE(z180, boards.end());
  const std::string row = TargetlessBoardModel(TargetlessBoard()).Rows()[static_cast<std::size_t>(z180 - boards.begin())];
  {
    DialogAnswerer choose({{"board", row}}, AnswerButton::kOk);
    window().action(59)->trigger();
    ASSERT_TRUE(choose.answered()) << choose.description();
  }
  EXPECT_EQ(gTargetlessBoard.boardType, z180->boardType);
  EXPECT_EQ(ProcessorOfBoard(gTargetlessBoard), CpuKind::Z180);
  ASSERT_NE(gProject, nullptr);
  {
    const TargetlessBoard chosen = gTargetlessBoard;
    gTargetlessBoard = TargetlessBoard();
    TVKProject reread(gProject->path());
    ASSERT_TRUE(reread.ReadTargetlessCompile());
    EXPECT_EQ(gTargetlessBoard.cpuId, chosen.cpuId);
    EXPECT_STREQ(gTargetlessBoard.description, chosen.description);
  }

  window().updateCommands();
  ASSERT_TRUE(window().action(57)->isEnabled());
  window().action(57)->trigger();
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  EXPECT_FALSE(desktop.debug().debugger().Active());
  EXPECT_EQ(desktop.debug().debugger().comm(), nullptr);
  EXPECT_FALSE(TheProgressBox().wide());
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().stem() == "t") written.insert(entry.path().extension().string());
  EXPECT_TRUE(written.count(".bin") == 1 && written.count(".HEX") == 1) << testing::PrintToString(written)
                                                                          << Status(StatusField::kMessage);
  EXPECT_GT(std::filesystem::file_size(dir.path() + "/t.bin"), 0u);
  EXPECT_NE(Status(StatusField::kMessage).find("t.bin"), std::string::npos) << Status(StatusField::kMessage);

  // The image follows the board: a Quendle board's differs.
  const std::string z180Image = Read(dir.path() + "/t.bin");
  const auto quendle =
      std::find_if(boards.begin(), boards.end(), [](const KnownBoard& b) { return b.cpu == CpuKind::Quendle; });
  {
    DialogAnswerer choose(
        {{"board", TargetlessBoardModel(TargetlessBoard()).Rows()[static_cast<std::size_t>(quendle - boards.begin())]}},
        AnswerButton::kOk);
    window().action(59)->trigger();
    ASSERT_TRUE(choose.answered()) << choose.description();
  }
  window().updateCommands();
  window().action(57)->trigger();
  const std::string quendleImage = Read(dir.path() + "/t.bin");
  EXPECT_FALSE(quendleImage.empty());
  EXPECT_NE(quendleImage, z180Image);
}

// With Include RST 28 off, Compile loads the program and does not start
// it: Run stays disabled until the next compile with it on.
TEST_F(DesktopTest, WithoutRst28CompileLoadsOnly) {
  const std::string file = Write("r.c", "int n;\nmain()\n{\n   n = 1;\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  window().updateCommands();
  ASSERT_TRUE(window().action(56)->isChecked());
  window().action(56)->trigger();
  window().action(1250)->trigger();
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  window().updateCommands();
  EXPECT_FALSE(window().action(61)->isEnabled());
  ASSERT_FALSE(desktop.debug().notices().empty());
  EXPECT_NE(desktop.debug().notices().back().find("not started"), std::string::npos);
  EXPECT_NE(Status(StatusField::kMessage).find("not started"), std::string::npos);
  window().action(56)->trigger();
  window().action(1250)->trigger();
  EXPECT_EQ(app.state().debug, DebugState::kStopped);
  window().updateCommands();
  EXPECT_TRUE(window().action(61)->isEnabled());
  window().action(30)->trigger();
  Settle();
}

// Compile to File writes the program's image beside its source without a
// board; the project in force stays, and a compile with errors goes to the
// message window.
TEST_F(DesktopTest, CompileToFileWritesTheImage) {
  const std::string file = Write("f.c", "int n;\nmain()\n{\n   n = 1;\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  const TVKProject* project = gProject.get();
  window().action(51)->trigger();
  EXPECT_EQ(gProject.get(), project);
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  // The image: the source's name with the binary image's extension.
  auto images = [&](const std::string& stem) {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      found += entry.path().stem() == stem && strcasecmp(entry.path().extension().c_str(), ".bin") == 0 ? 1 : 0;
    return found;
  };
  EXPECT_EQ(images("f"), 1) << Status(StatusField::kMessage);
  EXPECT_EQ(desktop.messageFrame(), nullptr);

  const std::string bad = Write("g.c", "main()\n{\n   missing = 1;\n}\n");
  ASSERT_NE(desktop.openEditor(bad), nullptr);
  window().action(51)->trigger();
  EXPECT_EQ(images("g"), 0);
  ASSERT_NE(desktop.messageFrame(), nullptr);
  EXPECT_GT(desktop.messageFrame()->messages().messages().GetLineCount(), 1);
  // A good compile again: the window with the list that is gone closes.
  desktop.currentEditor()->close();
  Settle();
  ASSERT_NE(desktop.openEditor(file), nullptr);
  window().action(51)->trigger();
  Settle();
  EXPECT_EQ(desktop.messageFrame(), nullptr);
}

// Cascade staggers the windows; tiling splits the area into rows or columns.
TEST_F(DesktopTest, CascadeAndTile) {
  window().resize(900, 700);
  for (const char* name : {"1.c", "2.c", "3.c"}) desktop.openEditor(Write(name, "x\n"));
  QApplication::processEvents();
  const QSize size = area().viewport()->size();
  QList<QMdiSubWindow*> windows = area().subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(windows.size(), 3);

  window().action(100)->trigger();  // vertical: columns
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(windows[i]->geometry().left(), size.width() * i / 3);
    EXPECT_EQ(windows[i]->geometry().top(), 0);
    EXPECT_EQ(windows[i]->height(), size.height());
  }
  window().action(99)->trigger();  // horizontal: rows
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(windows[i]->geometry().top(), size.height() * i / 3);
    EXPECT_EQ(windows[i]->width(), size.width());
  }
  window().action(24361)->trigger();
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(windows[i]->geometry().left(), windows[i - 1]->geometry().left());
    EXPECT_GT(windows[i]->geometry().top(), windows[i - 1]->geometry().top());
  }
}

// The caret and mode fields follow the current editor.
TEST_F(DesktopTest, StatusBarFollowsTheEditor) {
  desktop.openEditor(Write("short.c", "a\n"));
  desktop.openEditor(Write("long.c", "one\ntwo\nthree\n"));
  EditorWindow& editor = desktop.currentEditor()->editor();
  editor.setFocus();
  Key(Qt::Key_End, Qt::ControlModifier);  // the empty line after the last end of line
  Key(Qt::Key_Up);
  Key(Qt::Key_End);
  EXPECT_EQ(Status(StatusField::kLine), "Line 3");
  EXPECT_EQ(Status(StatusField::kColumn), "Col 6");
  EXPECT_EQ(Label(StatusField::kLine), "Line 3");
  Key(Qt::Key_Insert);
  EXPECT_EQ(Status(StatusField::kEditMode), "Overwrite");
  EXPECT_EQ(Label(StatusField::kEditMode), "Overwrite");
  // The other editor: its own caret and mode.
  area().activatePreviousSubWindow();
  EXPECT_EQ(desktop.currentEditor()->fileName(), dir.path() + "/short.c");
  EXPECT_EQ(Status(StatusField::kLine), "Line 1");
  EXPECT_EQ(Status(StatusField::kEditMode), "Insert");
}

// The project's editors are recorded when it is saved and reopened with it.
TEST_F(DesktopTest, ProjectReopensItsEditors) {
  const std::string a = Write("p1.c", "1\n");
  const std::string b = Write("p2.c", "2\n2\n");
  desktop.openEditor(a);
  desktop.openEditor(b);
  const std::string project = dir.path() + "/two.vkp";
  DialogAnswerer saveAs({{"file", project}}, AnswerButton::kOk);
  window().action(205)->trigger();
  ASSERT_TRUE(saveAs.answered());
  EXPECT_EQ(window().windowTitle().toStdString(), "two - Quillon Dist. 7.25P");
  window().action(204)->trigger();
  window().action(202)->trigger();  // the default project: every window closes
  EXPECT_EQ(EditorCount(), 0);
  EXPECT_EQ(window().windowTitle().toStdString(), "Quillon Dist. 7.25P");
  DialogAnswerer open({{"file", project}}, AnswerButton::kOk);
  window().action(201)->trigger();
  ASSERT_TRUE(open.answered());
  std::vector<std::string> names;
  for (EditorFrame* frame : desktop.editorFrames()) names.push_back(frame->fileName());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{a, b}));
  EXPECT_EQ(window().windowTitle().toStdString(), "two - Quillon Dist. 7.25P");
}

}  // namespace

namespace {

// A script runs to its end with status 0, or stops at its first failing
// line with status 1; an answer given before its dialog opens waits for it.
TEST_F(DesktopTest, ScriptsEndWithTheirStatus) {
  const std::string file = Write("s.c", "abc\n");
  const std::string copy = dir.path() + "/s2.c";
  struct Case {
    std::vector<std::string> lines;
    int status;
  };
  const Case cases[] = {
      {{"open " + file, "key Ctrl+End", "type x", "expect-status modified Modified", "answer file=" + copy + " ok",
        "command File/Save As...", "expect-status modified ", "expect-title Quillon Dist. 7.25P"},
       0},
      {{"expect-title something else", "quit"}, 1},
      {{"command Run/Trace Into"}, 1},
      {{"answer ok"}, 1},
      {{"print-window stack"}, 1},
      // The close asks nothing: the answer is left over (last: the window closes).
      {{"answer ok", "quit"}, 1},
  };
  for (const Case& c : cases) {
    ScriptRunner runner(desktop, "test.vks", c.lines, stdout);
    runner.start();
    EXPECT_EQ(QApplication::exec(), c.status) << c.lines.front();
    EXPECT_EQ(runner.status(), c.status);
  }
  EXPECT_EQ(Read(copy), "abc\nx");
}

// The option dialogs from their menu entries: OK commits, Cancel does not;
// the display font reaches the editor.
TEST_F(DesktopTest, OptionDialogsCommitOnOkOnly) {
  struct Case {
    int command;
    std::vector<std::pair<std::string, std::string>> fields;
    AnswerButton button;
    int tabs;  // the tab width after the dialog
  } cases[] = {{90, {{"tabs", "5"}}, AnswerButton::kOk, 5},
               {90, {{"tabs", "9"}}, AnswerButton::kCancel, 5},
               {90, {{"autoIndent", "0"}}, AnswerButton::kOk, 5}};
  for (const Case& c : cases) {
    DialogAnswerer answer(c.fields, c.button);
    window().action(c.command)->trigger();
    ASSERT_TRUE(answer.answered());
    EXPECT_NE(answer.description().find("dialog: Editor Options\n  tabs="), std::string::npos) << answer.description();
    EXPECT_EQ(gEditorSettings.tabSize, c.tabs);
  }
  EXPECT_EQ(gEditorSettings.autoIndent, 0);
}

TEST_F(DesktopTest, TheDisplayFontReachesTheEditor) {
  window().action(24331)->trigger();
  ASSERT_EQ(EditorCount(), 1);
  DialogAnswerer answer({{"window", "Editor"}, {"item", "Font"}, {"font", "DejaVu Sans Mono"}, {"points", "14"}},
                        AnswerButton::kOk);
  window().action(97)->trigger();
  ASSERT_TRUE(answer.answered());
  EXPECT_STREQ(gDisplaySettings.editor.font.faceName, "DejaVu Sans Mono");
  EXPECT_EQ(desktop.currentEditor()->editor().displayOptions().font.family(), QStringLiteral("DejaVu Sans Mono"));
}

// The help and documentation commands hand their page to the desktop's
// handler (replaced here, so that nothing opens); a missing page is reported.
TEST_F(DesktopTest, HelpCommandsChooseTheirPages) {
  std::vector<QUrl> opened;
  std::function<bool(const QUrl&)> saved = gOpenUrl;
  gOpenUrl = [&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  std::snprintf(gPersonalitySettings.helpFile, sizeof gPersonalitySettings.helpFile, "%s", (dir.path() + "/vek.hlp").c_str());
  std::filesystem::create_directories(dir.path() + "/docs");
  std::string contents = Write("docs/index.html", "<html></html>");
  std::snprintf(gPersonalitySettings.keywordUrl, sizeof gPersonalitySettings.keywordUrl, "%s", "https://example.org/kw.htm");
  window().action(120)->trigger();
  window().action(196)->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(contents)));
  EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://example.org/kw.htm")));

  std::snprintf(gPersonalitySettings.operatorUrl, sizeof gPersonalitySettings.operatorUrl, "%s",
                (dir.path() + "/docs/missing.html").c_str());
  DialogAnswerer missing({}, AnswerButton::kOk);
  window().action(197)->trigger();  // a page that is not there
  EXPECT_NE(missing.description().find("dialog: Online Documents"), std::string::npos) << missing.description();
  EXPECT_EQ(opened.size(), 2u);
  gOpenUrl = saved;
}

// A page that is there but that no browser opened is named in the box with
// the variable that names a browser; a page that is not there is not.
TEST_F(DesktopTest, AHelpPageNoBrowserOpensIsNamed) {
  std::function<bool(const QUrl&)> saved = gOpenUrl;
  gOpenUrl = [](const QUrl&) { return false; };
  std::filesystem::create_directories(dir.path() + "/docs");
  const std::string there = Write("docs/operators.html", "<html></html>");
  struct Case {
    std::string page;
    bool named;  // the box names the page and BROWSER
  } const cases[] = {{there, true}, {dir.path() + "/docs/missing.html", false}};
  for (const Case& c : cases) {
    std::snprintf(gPersonalitySettings.operatorUrl, sizeof gPersonalitySettings.operatorUrl, "%s", c.page.c_str());
    DialogAnswerer box({}, AnswerButton::kOk);
    window().action(197)->trigger();
    ASSERT_TRUE(box.answered()) << c.page;
    const std::string& text = box.description();
    EXPECT_EQ(text.find(c.page) != std::string::npos, c.named) << text;
    EXPECT_EQ(text.find("BROWSER") != std::string::npos, c.named) << text;
    if (!c.named) {
      EXPECT_NE(text.find("The documentation page cannot be opened."), std::string::npos) << text;
    }
  }
  gOpenUrl = saved;
}

// Every option dialog from its menu: Cancel with a changed field changes
// nothing, OK with it makes the change where it acts.
TEST_F(DesktopTest, EveryOptionDialogCommitsOnOkAndNothingOnCancel) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  auto rootMap = [](int which) {
    u16 values[4] = {};
    GetRootMapOptions(&values[0], &values[1], &values[2], &values[3]);
    return std::to_string(values[which]);
  };
  auto reserve = [](int which) {
    u16 values[2] = {};
    GetReserveOptions(&values[0], &values[1]);
    return std::to_string(values[which]);
  };
  struct Case {
    int command;
    Fields fields;
    std::function<std::string()> effect;
    std::string expected;  // the effect after OK
  } cases[] = {
      {90, {{"tabs", "7"}}, [] { return std::to_string(gEditorSettings.tabSize); }, "7"},
      {91, {{"errorLimit", "42"}}, [] { return std::to_string(ProjectCompiler().GetMaxErrorsShown()); }, "42"},
      {92, {{"enableWatches", "1"}, {"maxWatches", "17"}}, [] { return std::to_string(gMaxWatchExpressions); }, "17"},
      {94, {{"heap", "4096"}}, [&] { return rootMap(2); }, "4096"},
      {95, {{"xmemReserve", "8192"}}, [&] { return reserve(1); }, "8192"},
      {96, {{"baudRate", "57600"}}, [] { return std::to_string(gBaudRates.bios); }, "57600"},
      {97, {{"window", "Stack"}, {"item", "Background Color"}, {"colour", "1,2,3"}},
       [] { return std::to_string(gDisplaySettings.stack.background.colour); }, std::to_string(0x030201)},
  };
  for (const Case& c : cases) {
    const std::string before = c.effect();
    ASSERT_NE(before, c.expected) << c.command;
    DialogAnswerer cancel(c.fields, AnswerButton::kCancel);
    window().action(c.command)->trigger();
    ASSERT_TRUE(cancel.answered()) << c.command << cancel.description();
    EXPECT_EQ(c.effect(), before) << c.command;
    DialogAnswerer ok(c.fields, AnswerButton::kOk);
    window().action(c.command)->trigger();
    ASSERT_TRUE(ok.answered()) << c.command << ok.description();
    EXPECT_EQ(c.effect(), c.expected) << c.command;
  }

  // The information and the tip show and close.
  for (const auto& [command, shown] : {std::pair{109, "boardType="}, std::pair{2010, "showAtStartup="}}) {
    DialogAnswerer close({}, AnswerButton::kOk);
    window().action(command)->trigger();
    EXPECT_NE(close.description().find(shown), std::string::npos) << close.description();
  }
}

}  // namespace
