// The watch, stdio and dump windows of the desktop program against the
// simulated board, driven by desktop scripts.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compcore/project/project_live_options.h"
#include "debug/window_text.h"
#include "gui/datamodels/terminal_options.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/data_window_set.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/desktop.h"
#include "gui/shell/script_runner.h"
#include "gui/shellmodels/dump_dialog.h"
#include "gui/widgets/data_windows.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct FreshSettings {
  explicit FreshSettings(const std::string& settings) {
    ResetCompileSession();
    SetSettingsFilePath(settings);
  }
};

// The echo example on the simulated board, stopped at its echo of the second
// key typed ("hi" and Enter), with the stdio log on.
class DataWindowsOnTheBoard : public ::testing::Test {
 protected:
  DataWindowsOnTheBoard() {
    desktop_.start(DesktopCommandLine(), {dir_.path() + "/", dir_.path() + "/", dir_.path()});
    desktop_.mainWindow()->resize(1000, 800);
    desktop_.mainWindow()->show();
    QApplication::processEvents();
    std::ofstream(source_, std::ios::binary) << ReadAll(std::string(VEK_SOURCE_DIR) + "/examples/echo.c");
    // The project's output options: the first output opens the stdio
    // window, and the log is on.
    gAutoOpenStdio = 1;
    gLogStdio = 1;
    gAppendStdioLog = 0;
    FormatInto(gStdioLogName, sizeof gStdioLogName, "%s", log_.c_str());
  }
  ~DataWindowsOnTheBoard() override {
    gLogStdio = 0;
    TheDumpDialogMemory() = DumpDialogMemory{};
    gDumpState = DumpState{};
    SetSettingsFilePath("");
    ResetCompileSession();
  }

  // Runs the lines as a script; its status.
  int Run(const std::vector<std::string>& lines) {
    std::FILE* out = std::tmpfile();
    ScriptRunner runner(desktop_, "board.vks", lines, out);
    runner.start();
    const int status = QApplication::exec();
    std::rewind(out);
    printed_.clear();
    for (int c; (c = std::fgetc(out)) != EOF;) printed_ += static_cast<char>(c);
    std::fclose(out);
    return status;
  }
  int StartAndStopTwice() {
    return Run({"open " + source_, "command Compile/Compile", "wait-stop", "break " + source_ + ":34",
                "command Run/Run", "stdin hi\\n", "wait-stop", "watch seen.keys", "watch c + 1", "command Run/Run",
                "wait-stop"});
  }
  TargetMemory& Memory() { return desktop_.debug().debugger().session()->memory(); }

  ScopedResourceModule module_{OpenEnglishModule()};
  ScratchFolder dir_;
  FreshSettings fresh_{dir_.path() + "/vek.reg"};
  std::string source_ = dir_.path() + "/echo.c";
  std::string log_ = dir_.path() + "/echo.out";
  Application app_;
  Desktop desktop_{app_};
  std::string printed_;
};

TEST_F(DataWindowsOnTheBoard, WatchesFollowTheStopsAndTheStdioWindowEchoesInColour) {
  ASSERT_EQ(StartAndStopTwice(), 0) << printed_;
  DataWindowSet& windows = desktop_.dataWindows();
  std::vector<std::string> lines;
  ASSERT_TRUE(windows.windowText("watch", &lines));
  // Each addition showed the watches at the first stop; the second stop
  // follows them.
  ASSERT_GE(lines.size(), 4u);
  const std::vector<std::string> last(lines.end() - 4, lines.end());
  EXPECT_EQ(last[0], "----------");
  EXPECT_EQ(last[1], "Line 34, column 13");
  EXPECT_NE(last[2].find("2 (0x0002)"), std::string::npos) << last[2];
  EXPECT_NE(last[3].find("106 (0x006A)"), std::string::npos) << last[3];  // 'i' + 1
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("105 (0x0069)") != std::string::npos; }),
            lines.end());

  // The program read what was typed; its echo is red, its prompt bright blue.
  StdioWindow* stdio = windows.stdioWindow();
  ASSERT_NE(stdio, nullptr);
  TerminalPane& terminal = stdio->terminal();
  EXPECT_EQ(terminal.Cells(0).substr(0, 12), "Type a line:");
  EXPECT_EQ(terminal.Cells(1).substr(0, 1), "h");
  auto foregroundAt = [&terminal](int line, int column) {
    for (const PaneSegment& segment : terminal.LineSegments(line + 1, 1, terminal.columns() + 1))
      if (segment.firstColumn <= column + 1 && column + 1 < segment.endColumn) return segment.text;
    return static_cast<Colour>(0x123456);
  };
  EXPECT_EQ(foregroundAt(0, 0), kTerminalPalette[12]);
  EXPECT_EQ(foregroundAt(1, 0), kTerminalPalette[1]);
  // The log holds the bytes as they came.
  EXPECT_EQ(ReadAll(log_), "\x1b[1;34mType a line:\x1b[0m\n\x1b[31mh\x1b[0m");
}

// The watch dialog's Add while the program is stopped: each added watch shows
// its value at once (no stop comes after it), by script lines and by keys; a
// line after an Add waits for it (it filled the field while the Add still
// read the board, which then wrote its own text back).
TEST_F(DataWindowsOnTheBoard, WatchDialogAddShowsTheValueAtOnceByScriptAndByKeys) {
  const std::vector<std::string> start = {"open " + source_, "command Compile/Compile", "wait-stop",
                                          "break " + source_ + ":34", "command Run/Run", "stdin h", "wait-stop"};
  const std::vector<std::vector<std::string>> ways = {
      {"command Inspect/Add Watch...", "answer id101=seen.keys keep", "click id103", "answer id101=\"c + 1\" keep",
       "click id103", "answer cancel"},
      {"key Ctrl+W", "type seen.keys", "key Alt+A", "key Ctrl+A", "type c + 1", "key Alt+A", "key Escape"},
  };
  for (const std::vector<std::string>& way : ways) {
    SCOPED_TRACE(way[0]);
    std::remove((dir_.path() + "/echo.DBG").c_str());
    std::vector<std::string> lines = start;
    lines.insert(lines.end(), way.begin(), way.end());
    lines.push_back("command Run/Stop Debugging");
    // The watch window's text before the session ends.
    lines.insert(lines.end() - 1, "print-window watch");
    ASSERT_EQ(Run(lines), 0) << printed_;
    // One key came ('h'): the stop at the echo holds it.
    const std::string keys = "1 (0x0001)";
    const std::string next = std::to_string('h' + 1) + " (0x0069)";
    const size_t header = printed_.rfind("Line 34, column 13");
    ASSERT_NE(header, std::string::npos) << printed_;
    const std::string last = printed_.substr(header);
    EXPECT_NE(last.find("seen.keys"), std::string::npos) << printed_;
    EXPECT_NE(last.find(keys), std::string::npos) << printed_;
    EXPECT_NE(last.find("c + 1"), std::string::npos) << printed_;
    EXPECT_NE(last.find(next), std::string::npos) << printed_;
  }
}

TEST_F(DataWindowsOnTheBoard, DumpsToFilesHoldTheBoardsMemory) {
  ASSERT_EQ(StartAndStopTwice(), 0) << printed_;
  const std::string text = dir_.path() + "/data.txt";
  const std::string flash = dir_.path() + "/flash.bin";
  ASSERT_EQ(Run({"command Inspect/Dump at...",
                 "answer id109=1 id102=CB80 id103=1 id104=" + text + " id105=200 ok", "command Inspect/Dump at...",
                 "answer id111=1 id104=" + flash + " ok"}),
            0)
      << printed_;
  // 200 bytes: two pages of dump lines, each as the board holds it.
  std::istringstream lines(ReadAll(text));
  DumpState physical;
  physical.physical = true;
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    u32 address = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%6x", &address), 1) << line;
    EXPECT_EQ(address, 0xCB80u + static_cast<u32>(count) * 16);
    u8 bytes[16];
    Memory().ReadPhysical(address, bytes, 16);
    EXPECT_EQ(line, FormatDumpLineText(address, bytes, 16, physical));
  }
  EXPECT_EQ(count, 16);
  // The whole flash, as the board holds it.
  const std::string image = ReadAll(flash);
  ASSERT_EQ(image.size(), desktop_.dataWindows().port()->FlashSize());
  std::vector<u8> board(image.size());
  for (u32 at = 0; at < board.size(); at += 4096) Memory().ReadPhysical(at, board.data() + at, 4096);
  EXPECT_TRUE(std::equal(board.begin(), board.end(), reinterpret_cast<const u8*>(image.data())));
  // The program is in it.
  EXPECT_NE(std::count_if(board.begin(), board.end(), [](u8 b) { return b != 0 && b != 0xFF; }), 0);
}

// The watch window's last results, a line a watch as "EXPR=VALUE".
std::vector<std::string> LastWatchValues(DataWindowSet& windows) {
  std::vector<std::string> lines;
  if (!windows.windowText("watch", &lines)) return {"no watch window"};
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

// By script: watches kept over Stop Debugging into the next session (a
// local once the program stops in its function), after Update Watches, and
// a watch added where a deleted one was and updated at once show the
// program's values at the stops after.
TEST_F(DataWindowsOnTheBoard, WatchesKeptAndUpdatedShowTheProgramsValues) {
  const std::string source = dir_.path() + "/bumps.c";
  std::ofstream(source, std::ios::binary) << "int g;\nint bump(int n)\n{\n   int r;\n   r = n + 1;\n   return r;\n}\n"
                                             "main()\n{\n   g = 4;\n   g = bump(g);\n   g = bump(g);\n}\n";
  using Strings = std::vector<std::string>;
  DataWindowSet& windows = desktop_.dataWindows();
  ASSERT_EQ(Run({"open " + source, "command Compile/Compile", "wait-stop", "break " + source + ":6", "command Run/Run",
                 "wait-stop", "watch g", "watch r", "command Run/Stop Debugging", "command Compile/Compile",
                 "wait-stop"}),
            0)
      << printed_;
  EXPECT_EQ(LastWatchValues(windows), (Strings{"g=0 (0x0000)", "r=????"}));
  ASSERT_EQ(Run({"break " + source + ":6", "command Run/Run", "wait-stop"}), 0) << printed_;
  EXPECT_EQ(LastWatchValues(windows), (Strings{"g=4 (0x0004)", "r=5 (0x0005)"}));
  ASSERT_EQ(Run({"command Inspect/Update Watches"}), 0) << printed_;
  EXPECT_EQ(LastWatchValues(windows), (Strings{"g=4 (0x0004)", "r=5 (0x0005)"}));
  ASSERT_EQ(Run({"watch-delete", "watch g * 3", "command Inspect/Update Watches", "command Run/Run", "wait-stop"}), 0)
      << printed_;
  EXPECT_EQ(LastWatchValues(windows), (Strings{"g=5 (0x0005)", "g * 3=15 (0x000F)"}));
}

// Watches off the plain path, the refused ones by clicks in the watch dialog:
// a division by a constant zero is refused in a box (the desktop goes on), a
// call through a null function pointer shows why and runs nothing (and its
// value once the pointer is set), string literals read their own bytes, a
// local of the function shows ???? inside a slice. The session is the stage
// tool's watch test's, by keys: the program prints what it prints there
// (each stop ran each watch once, in both).
TEST_F(DataWindowsOnTheBoard, WatchesOffThePlainPathPrintAsInTheStageTool) {
  const std::string golden = std::string(VEK_SOURCE_DIR) + "/tests/golden/debug/watchfaults";
  const std::string source = dir_.path() + "/watchfaults.c";
  std::ofstream(source, std::ios::binary) << ReadAll(golden + ".c");
  using Strings = std::vector<std::string>;
  DataWindowSet& windows = desktop_.dataWindows();
  ASSERT_EQ(Run({"open " + source, "command Compile/Compile", "wait-stop", "break " + source + ":19",
                 "break " + source + ":23", "command Run/Run", "wait-stop", "command Inspect/Add Watch...",
                 "answer id101=\"arr[1] / 0\" keep", "click id103", "answer id101=\"arr[1] % 0\" keep",
                 "click id103", "answer id101=fp() keep", "click id103", "answer cancel"}),
            0)
      << printed_;
  // The refused ones are not watches; the program and the desktop go on.
  EXPECT_EQ(desktop_.dataWindows().watchWindow()->watches().texts(), (Strings{"fp()"}));
  EXPECT_EQ(LastWatchValues(windows), (Strings{"fp()=???? (null call)"}));
  ASSERT_EQ(Run({"watch \"abc\"[1]", "watch *\"xyz\"", "watch a", "watch arr[2]++"}), 0) << printed_;
  EXPECT_EQ(LastWatchValues(windows), (Strings{"fp()=???? (null call)", "\"abc\"[1]='b' (0x62)",
                                               "*\"xyz\"='x' (0x78)", "a=7 (0x0007)", "arr[2]++=2 (0x0002)"}));
  ASSERT_EQ(Run({"key Shift+F8", "wait-stop", "key Shift+F8", "wait-stop", "key Shift+F8", "wait-stop"}), 0)
      << printed_;
  EXPECT_EQ(LastWatchValues(windows)[0], "fp()=1 (0x0001)");
  ASSERT_EQ(Run({"command Run/Run", "wait-stop"}), 0) << printed_;
  EXPECT_EQ(LastWatchValues(windows)[3], "a=???? (slice stack)");
  ASSERT_EQ(Run({"key Shift+F8", "wait-stop", "command Run/Run", "wait-stop"}), 0) << printed_;
  EXPECT_EQ(LastWatchValues(windows)[3], "a=????");
  // The stage tool's session printed the same line.
  const std::string expected = ReadAll(golden + ".expected");
  const size_t at = expected.find("stdio: ");
  ASSERT_NE(at, std::string::npos);
  const std::string line = expected.substr(at + 7, expected.find('\n', at) - at - 7);
  EXPECT_NE(ReadAll(log_).find(line + "\n"), std::string::npos) << ReadAll(log_) << " against " << line;
}


// The rows of the stage tool's last watch window at the stop the header names,
// as "EXPR=VALUE".
std::vector<std::string> GoldenWatchValues(const std::string& expected, const std::string& header) {
  const size_t at = expected.rfind("\n" + header + "\n");
  std::vector<std::string> values;
  if (at == std::string::npos) return values;
  std::istringstream rows(expected.substr(at + header.size() + 2));
  for (std::string row; std::getline(rows, row) && row.size() > 48 && row[0] != '>';) {
    std::string text = row.substr(0, 30);
    std::string value = row.substr(48);
    text.erase(text.find_last_not_of(' ') + 1);
    value.erase(value.find_last_not_of(' ') + 1);
    values.push_back(text + "=" + value);
  }
  return values;
}

// A watch sees the program as it stands at the stop (macros at the stop's
// line, a register local only in its function, the program's run-time
// checks), added by clicks in the watch dialog and by script: the
// desktop shows what the stage tool's session shows.
TEST_F(DataWindowsOnTheBoard, WatchesSeeTheProgramAtTheStopAsInTheStageTool) {
  const std::string golden = std::string(VEK_SOURCE_DIR) + "/tests/golden/debug/atstop";
  const std::string source = dir_.path() + "/atstop.c";
  std::ofstream(source, std::ios::binary) << ReadAll(golden + ".c");
  DataWindowSet& windows = desktop_.dataWindows();
  ASSERT_EQ(Run({"open " + source, "command Compile/Compile", "wait-stop", "break " + source + ":22",
                 "break " + source + ":15", "break " + source + ":31", "command Run/Run", "wait-stop",
                 "command Inspect/Add Watch...", "answer id101=r keep", "click id103",
                 "answer id101=\"SCALE * 2\" keep", "click id103", "answer id101=LATE keep", "click id103",
                 "answer cancel", "key F5", "wait-stop", "key F5", "wait-stop", "watch ga[i]",
                 "watch ga[i] = 5", "watch *ip = 0x1234", "watch other", "watch (void)g", "watch *(void *)&g"}),
            0)
      << printed_;
  const std::vector<std::string> shown = LastWatchValues(windows);
  const std::vector<std::string> expected = GoldenWatchValues(ReadAll(golden + ".expected"), "Line 31, column 4");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(shown, expected);
  // The stage tool's refusals, in the desktop's words for a script line.
  for (const std::string text : {"other", "ga[", "g)", "kbhit()"}) {
    const std::string refusal = windows.addWatch(text);
    EXPECT_FALSE(refusal.empty()) << text;
    EXPECT_NE(ReadAll(golden + ".expected").find("refused: " + refusal), std::string::npos) << refusal;
  }
}

// A script's break past the breakpoints the board takes fails with the box's
// text, not as a line where no statement starts.
TEST_F(DataWindowsOnTheBoard, ScriptBreakPastTheBoardsBreakpointsNamesTheLimit) {
  constexpr int kLines = 60;
  std::string text = "int n;\nf()\n{\n";
  for (int i = 0; i < kLines; ++i) text += "   n = " + std::to_string(i) + ";\n";
  text += "}\nmain()\n{\n   n = 1;\n   for (;;) n++;\n}\n";
  const std::string source = dir_.path() + "/many.c";
  std::ofstream(source, std::ios::binary) << text;
  ASSERT_EQ(Run({"open " + source, "command Compile/Compile", "wait-stop"}), 0) << printed_;
  std::string why;
  int set = 0;
  for (int line = 4; line < 4 + kLines && why.empty(); ++line) {
    why = desktop_.debug().setBreakpointAt(source, line);
    if (why.empty()) ++set;
  }
  EXPECT_GT(set, 0);
  EXPECT_EQ(why.rfind("Cannot add any more breakpoints.", 0), 0u) << why;
}

}  // namespace
