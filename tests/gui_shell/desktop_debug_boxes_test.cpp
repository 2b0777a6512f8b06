// The boxes of the desktop program's own dialogs while a program is being
// debugged on the simulated board: each is shown to the user and answered
// there by keys, never taken as answered by itself.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>

#include "compcore/project/comm_settings.h"
#include "compcore/project/targetless_board.h"
#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "gui/optionmodels/targetless_board_model.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/data_window_set.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/qt_ui.h"
#include "gui/shellmodels/dump_dialog.h"
#include "gui/shellmodels/progress_box.h"
#include "gui/widgets/data_windows.h"
#include "platform/ini_file.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "session/in_process_board.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "tests/gui_shell/desktop_fixture.h"
#include "tests/gui_shell/modal_steps.h"

namespace {

namespace fs = std::filesystem;

// A text of the language module, kept.
std::string Text(int id) { return LoadResString(id); }

// The progress boxes opened: caption and text.
class OpenedBoxes : public ProgressBoxView {
 public:
  OpenedBoxes() { TheProgressBox().SetView(this); }
  ~OpenedBoxes() override { TheProgressBox().SetView(nullptr); }
  void Open(const std::string& caption, bool) override { opened.push_back(caption + ": " + TheProgressBox().fixedText()); }
  void ShowText(const std::string& text) override { shown.push_back(text); }
  void SetCaption(const std::string&) override {}
  void Close() override {}
  void ProcessEvents() override { QApplication::processEvents(); }
  std::vector<std::string> opened;
  std::vector<std::string> shown;  // every text the box showed
};

// The English texts with one of them replaced.
class OneTextReplaced : public ResourceModule {
 public:
  OneTextReplaced(int id, std::string text) : base_(OpenEnglishModule()), id_(id), text_(std::move(text)) {}
  const char* Find(int id) const override { return id == id_ ? text_.c_str() : base_->Find(id); }

 private:
  std::unique_ptr<ResourceModule> base_;
  int id_;
  std::string text_;
};

class DesktopDebugBoxesTest : public DesktopTest {
 protected:
  DesktopDebugBoxesTest() {
    SetUi(&ui_);
    gDumpState = DumpState{};
    TheDumpDialogMemory() = DumpDialogMemory{};
  }
  ~DesktopDebugBoxesTest() override {
    if (app.state().debug != DebugState::kIdle) window().action(30)->trigger();
    gDumpState = DumpState{};
    TheDumpDialogMemory() = DumpDialogMemory{};
    SetUi(nullptr);
  }

  // A key in the current editor, as a person presses it: its window
  // clicked into first.
  void PressInEditor(Qt::Key key) {
    EditorWindow& editor = desktop.currentEditor()->editor();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.cellCentre(1, 1));
    QTest::keyClick(&editor, key);
  }
  void CompileWithF9() { PressInEditor(Qt::Key_F9); }
  // Include RST 28 switched by its menu entry.
  void SetIncludeRst28(bool on) {
    window().updateCommands();
    if (window().action(56)->isChecked() != on) window().action(56)->trigger();
    ASSERT_EQ(gIncludeRst28 != 0, on);
  }
  // The program stopped at its first statement.
  void StartDebugging() {
    ASSERT_NE(desktop.openEditor(Write("p.c", "int total;\nmain()\n{\n   total = 3;\n}\n")), nullptr);
    CompileWithF9();
    ASSERT_EQ(app.state().debug, DebugState::kStopped) << testing::PrintToString(desktop.debug().notices());
  }

  // Inspect/Dump at... with the steps for its dialog and the boxes after;
  // the boxes shown.
  std::vector<std::string> Dump(std::vector<ModalSteps::Step> steps) {
    ModalSteps input(std::move(steps));
    window().action(86)->trigger();
    EXPECT_TRUE(input.done()) << testing::PrintToString(input.boxes);
    return input.boxes;
  }

  QtUi ui_;
};

// Reload BIOS says in a box of its own, for a moment, that the BIOS is
// loaded (text 4002), unless "NDM" is set; the status bar says it either way.
TEST_F(DesktopDebugBoxesTest, ReloadBiosShowsItsDoneBoxUnlessNdmIsSet) {
  ASSERT_NE(desktop.openEditor(Write("p.c", "main()\n{\n}\n")), nullptr);
  const std::string done = Text(kMsgBiosLoaded);
  for (const i16 ndm : {i16{0}, i16{1}}) {
    gPersonalitySettings.noDoneMessage = ndm;
    OpenedBoxes progress;
    window().action(55)->trigger();
    EXPECT_EQ(std::count(progress.opened.begin(), progress.opened.end(), "Reload BIOS: " + done), ndm == 0 ? 1 : 0)
        << testing::PrintToString(progress.opened);
    EXPECT_EQ(Status(StatusField::kMessage), done) << ndm;
  }
  gPersonalitySettings.noDoneMessage = 0;
}

// The first load of a session brings the board up: the progress box says
// that the cold loader goes out in the language module's words (text 4003).
TEST_F(DesktopDebugBoxesTest, SendingTheColdLoaderIsSaidInTheLanguageModulesWords) {
  const std::string sending = "Cold loader on its way";
  ScopedResourceModule texts(std::make_unique<OneTextReplaced>(kMsgSendingColdLoader, sending));
  OpenedBoxes progress;
  StartDebugging();
  EXPECT_TRUE(std::any_of(progress.shown.begin(), progress.shown.end(),
                          [&](const std::string& text) { return text.find(sending) != std::string::npos; }))
      << testing::PrintToString(progress.shown);
}

// Whole flash to a binary file that exists: the question is asked while the
// program is stopped under the debugger; Cancel (Escape) keeps the file,
// OK (Enter) replaces it with the board's flash.
TEST_F(DesktopDebugBoxesTest, WholeFlashOverAnExistingFileAsksFirst) {
  StartDebugging();
  const std::string keep = Write("keep.bin", "123456789");
  const std::string question = ": " + keep + " Exists. Overwrite?";
  auto flashTo = [&](Qt::Key answer) {
    return Dump({[&](QWidget& dialog) {
                    Click(dialog, "id111");
                    Retype(dialog, "id104", keep);
                    PressKey(dialog, Qt::Key_Return);
                  },
                  [answer](QWidget& box) { PressKey(box, answer); }});
  };
  EXPECT_EQ(flashTo(Qt::Key_Escape), std::vector<std::string>{question});
  EXPECT_EQ(fs::file_size(keep), 9u);
  EXPECT_EQ(flashTo(Qt::Key_Return), std::vector<std::string>{question});
  EXPECT_EQ(fs::file_size(keep), desktop.dataWindows().port()->FlashSize());
}

// The dump dialog's address errors and a text file that cannot be written
// come in a box over the dialog while the program is stopped; the dialog
// stays open for another try (closed here by Escape).
TEST_F(DesktopDebugBoxesTest, AddressAndFileErrorsComeInABox) {
  StartDebugging();
  const std::string unwritable = dir.path() + "/no such folder/dump.txt";
  struct Case {
    const char* mode;  // the address mode's radio button
    std::string address;
    std::string file;  // empty: to the window
    std::string box;
  } const cases[] = {
      {"id109", "1234567", "", std::string("Address Error: ") + LoadResString(kMsgDumpPhysicalAddress)},
      {"id108", "E000", "", std::string("Address Error: ") + LoadResString(kMsgDumpLogicalAddress)},
      {"id108", "100", unwritable,
       ": " + FormatString(512, LoadResString(kMsgDumpFileOpen), unwritable.c_str())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::vector<std::string> boxes =
        Dump({[&c](QWidget& dialog) {
                 Click(dialog, c.mode);
                 Retype(dialog, "id102", c.address);
                 if (!c.file.empty()) {
                   Click(dialog, "id103");
                   Retype(dialog, "id104", c.file);
                 }
                 PressKey(dialog, Qt::Key_Return);
               },
              [](QWidget& box) { PressKey(box, Qt::Key_Return); },
              [](QWidget& dialog) { PressKey(dialog, Qt::Key_Escape); }});
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
  }
  EXPECT_FALSE(fs::exists(unwritable));
}

// Compile (F9) with Include RST 28 off loads the program without starting
// it and says so in a box, in the project's words for a program in flash or
// in RAM; Enter takes the box away and the debugger stays idle.
TEST_F(DesktopDebugBoxesTest, ALoadWithoutAStartIsSaidInABox) {
  const std::string file = Write("r.c", "int n;\nmain()\n{\n   n = 1;\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  SetIncludeRst28(false);
  struct Case {
    i16 inRam;
    int text;
  } const cases[] = {{0, kMsgLoadedNotStarted}, {1, kMsgLoadedInRamNotStarted}};
  for (const Case& c : cases) {
    gInRam = c.inRam;
    ModalSteps enter({[](QWidget& box) { PressKey(box, Qt::Key_Return); }});
    OpenedBoxes progress;
    CompileWithF9();
    ASSERT_FALSE(progress.opened.empty());
    EXPECT_EQ(progress.opened.front(),
              std::string(LoadResString(c.inRam != 0 ? kMsgCompileCaptionBoardRam : kMsgCompileCaptionBoard)) +
                  ": Compiling " + file);
    EXPECT_TRUE(enter.done()) << c.inRam << " " << testing::PrintToString(desktop.debug().notices());
    EXPECT_EQ(enter.boxes, std::vector<std::string>{Text(kMsgStatusCaption) + ": " + Text(c.text)});
    EXPECT_EQ(app.state().debug, DebugState::kIdle);
  }
  gInRam = 0;
  SetIncludeRst28(true);
}

// Run (Checked), F5, with Include RST 28 off says in a box that the program
// cannot run under the debugger, and neither loads nor starts it.
TEST_F(DesktopDebugBoxesTest, RunCheckedWithoutRst28SaysWhyInABox) {
  ASSERT_NE(desktop.openEditor(Write("r.c", "int n;\nmain()\n{\n   n = 1;\n}\n")), nullptr);
  SetIncludeRst28(false);
  ModalSteps enter({[](QWidget& box) { PressKey(box, Qt::Key_Return); }});
  PressInEditor(Qt::Key_F5);
  EXPECT_TRUE(enter.done());
  EXPECT_EQ(enter.boxes,
            std::vector<std::string>{Text(kMsgStatusCaption) + ": " + Text(kMsgRunNeedsRst28)});
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  EXPECT_EQ(app.state().runMode, RunMode::kStartAfterLoad);
  SetIncludeRst28(true);
}

// A program for RAM compiled to a file, or by Targetless Compile, is said in
// a box; a program for flash is not, nor one for RAM without RST 28 written
// to a file (it is a program loaded without a start).
TEST_F(DesktopDebugBoxesTest, AProgramForRamCompiledToAFileIsSaidInABox) {
  const std::string source = Write("m.c", "int n;\nmain()\n{\n   n = 1;\n}\n");
  ASSERT_NE(desktop.openEditor(source), nullptr);
  // A board of the processor the program is set for.
  const CpuKind cpu = gMainSettings.assumeQuendleCpu != 0 ? CpuKind::Quendle : CpuKind::Z180;
  const auto boards = KnownBoards();
  const auto board = std::find_if(boards.begin(), boards.end(), [cpu](const KnownBoard& b) { return b.cpu == cpu; });
  ASSERT_NE(board, boards.end());
  {
    DialogAnswerer choose(
        {{"board", TargetlessBoardModel(TargetlessBoard()).Rows()[static_cast<std::size_t>(board - boards.begin())]}},
        AnswerButton::kOk);
    window().action(59)->trigger();
    ASSERT_TRUE(choose.answered()) << choose.description();
  }
  const std::string box = Text(kMsgStatusCaption) + ": " + Text(kMsgCompiledForRam);
  struct Case {
    int command;  // 51 Compile to File, 57 Targetless Compile
    i16 inRam;
    bool rst28;
    bool said;
  } const cases[] = {{51, 1, true, true}, {51, 0, true, false}, {51, 1, false, false},
                     {57, 1, false, true}, {57, 1, true, true},  {57, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.inRam << " " << c.rst28);
    SetIncludeRst28(c.rst28);
    gInRam = c.inRam;
    ModalSteps enter({[](QWidget& shown) { PressKey(shown, Qt::Key_Return); }});
    window().updateCommands();
    ASSERT_TRUE(window().action(c.command)->isEnabled());
    OpenedBoxes progress;
    window().action(c.command)->trigger();
    // The progress box says where the program goes and names the source.
    const int caption = c.command == 57 ? (c.inRam != 0 ? kMsgCompileCaptionTargetlessRam : kMsgCompileCaptionTargetless)
                                        : (c.inRam != 0 ? kMsgCompileCaptionBoardRam : kMsgCompileCaptionBoard);
    ASSERT_FALSE(progress.opened.empty());
    EXPECT_EQ(progress.opened.front().rfind(std::string(LoadResString(caption)) + ": Compiling " + source, 0), 0u)
        << progress.opened.front();
    EXPECT_EQ(enter.done(), c.said);
    EXPECT_EQ(enter.boxes, c.said ? std::vector<std::string>{box} : std::vector<std::string>{});
    const std::vector<std::string>& notices = desktop.debug().notices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                            [](const std::string& n) { return n.find("written to") != std::string::npos; }))
        << testing::PrintToString(notices);
  }
  gInRam = 0;
  SetIncludeRst28(true);
}

// Targetless Compile's progress box names the project's board: its type and
// the description that the project file holds for it.
TEST_F(DesktopDebugBoxesTest, TargetlessCompilesBoxNamesTheBoardAsTheProjectDescribesIt) {
  ASSERT_NE(desktop.openEditor(Write("b.c", "int n;\nmain()\n{\n   n = 1;\n}\n")), nullptr);
  ASSERT_NE(gProject, nullptr);
  struct Case {
    const char* boardId;
    const char* description;
    const char* named;  // what the box says of the board
  } const cases[] = {{"0x0A01", "Bench board, 512k SRAM", "Board: 0x0a01 - Bench board, 512k SRAM"},
                     {"0x0101", "The lab's second board", "Board: 0x0101 - The lab's second board"},
                     {"0x0A01", "", "Board: 0x0a01 - "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    IniFile project;
    ASSERT_EQ(project.Load(gProject->path()), IniFile::LoadStatus::kLoaded);
    project.SetText("Targetless Compile", "Board ID", c.boardId);
    project.SetText("Targetless Compile", "CPU ID", "0");
    project.SetText("Targetless Compile", "Crystal Speed MHz", "18.4320");
    project.SetText("Targetless Compile", "RAM Size KBytes", "512");
    project.SetText("Targetless Compile", "Flash Size KBytes", "512");
    project.SetText("Targetless Compile", "Description", c.description);
    ASSERT_TRUE(project.Save(gProject->path()));
    ASSERT_TRUE(gProject->ReadTargetlessCompile());
    window().updateCommands();
    ASSERT_TRUE(window().action(57)->isEnabled());
    OpenedBoxes progress;
    window().action(57)->trigger();
    ASSERT_EQ(progress.opened.size(), 1u) << testing::PrintToString(progress.opened);
    const std::string& opened = progress.opened.front();
    ASSERT_GE(opened.size(), std::string(c.named).size());
    EXPECT_EQ(opened.substr(opened.size() - std::string(c.named).size()), c.named) << opened;
  }
}

// Over TCP with "TCP Download Only" the program is left running on its own
// board and a box titled "Success" says so.
TEST_F(DesktopDebugBoxesTest, ADownloadOnlyIsSaidInABox) {
  InProcessBoard board(gMainSettings.assumeQuendleCpu != 0 ? CpuKind::Quendle : CpuKind::Z180);
  std::string error;
  ASSERT_TRUE(board.Start(&error)) << error;
  const CommSettings saved = gCommSettings;
  gCommSettings.useTcp = 1;
  std::snprintf(gCommSettings.netAddress, sizeof gCommSettings.netAddress, "127.0.0.1");
  gCommSettings.tcpPort = board.Port();
  gCommunicationsSettings.tcpDownloadOnly = 1;
  ASSERT_NE(desktop.openEditor(Write("t.c", "int n;\nmain()\n{\n   n = 1;\n}\n")), nullptr);
  ModalSteps enter({[](QWidget& box) { PressKey(box, Qt::Key_Return); }});
  CompileWithF9();
  EXPECT_TRUE(enter.done()) << testing::PrintToString(desktop.debug().notices());
  EXPECT_EQ(enter.boxes, std::vector<std::string>{"Success: Program Successfully loaded and running on target"});
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  gCommunicationsSettings.tcpDownloadOnly = 0;
  gCommSettings = saved;
}

}  // namespace
