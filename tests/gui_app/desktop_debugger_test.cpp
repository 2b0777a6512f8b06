// The desktop program's debug session without windows, against the simulated
// board served in the test: the compile, load and start of a program, a
// breakpoint, the run to it through the poll timer's ticks, steps, the
// register, stack and assembly windows' texts, a compile that fails and a
// board that is not there.
#include "gui/app/desktop_debugger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "compcore/project/project_live_options.h"
#include "debug/target_registers.h"
#include "driver/compile_entry.h"
#include "driver/compiler_config.h"
#include "gui/app/register_change.h"
#include "gui/settings/settings_records.h"
#include "link/headless_host.h"
#include "link/target_comm.h"
#include "platform/scratch_folder.h"
#include "platform/ui_facade.h"
#include "session/in_process_board.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/board_wait.h"
#include "tests/common/test_catalogue.h"

namespace {

// What the debugger showed.
class RecordingView : public DebuggerView {
 public:
  void LoadStep(const std::string& step) override {
    steps.push_back(step);
    // The user's cancel, as the progress box raises it at its next pump.
    if (step == cancelAt) throw xUserCancel("tests\\desktop_debugger", __LINE__);
  }
  void BuildBox(const std::string& caption, const std::string& text, unsigned) override {
    buildBoxes.push_back(caption + ": " + text);
  }
  void ProgramBuilt(bool failed) override { built.push_back(failed); }
  void ProgramOutput(const std::string& line) override { output += line + "\n"; }
  void Stopped(const ExecutionPoint& point) override { stops.push_back(point); }
  void Notice(const std::string& caption, const std::string& text) override { notices.push_back(caption + ": " + text); }
  void StateChanged(DebugState state) override { states.push_back(state); }
  void RunTimeError(const ExecutionPoint& fault, const std::string& text) override {
    faults.push_back(fault);
    faultTexts.push_back(text);
  }

  std::vector<std::string> steps;
  std::vector<bool> built;
  std::string output;
  std::vector<ExecutionPoint> stops;
  std::vector<std::string> notices;
  std::vector<std::string> buildBoxes;
  std::vector<DebugState> states;
  std::vector<ExecutionPoint> faults;
  std::vector<std::string> faultTexts;
  std::string cancelAt;  // the step whose start is cancelled
};

// A program that prints the sum of 1 to n in three digits.
std::string SumProgram(int n) {
  return "int dkPutc();\nint total;\nmain()\n{\n   int i;\n   total = 0;\n   for (i = 1; i <= " + std::to_string(n) +
         "; i++) {\n      total += i;\n   }\n   dkPutc('0' + total / 100);\n   dkPutc('0' + total / 10 % 10);\n"
         "   dkPutc('0' + total % 10);\n   dkPutc('\\n');\n}\n";
}

bool HasStep(const std::vector<std::string>& steps, const std::string& step) {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

class DesktopDebuggerTest : public testing::TestWithParam<CpuKind> {
 protected:
  DesktopDebuggerTest() { ResetCompileSession(); }
  ~DesktopDebuggerTest() override { ResetCompileSession(); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The live settings, toward the simulated board.
  static LinkSettingsRecord Simulated() {
    LinkSettingsRecord record = CurrentLinkSettings();
    record.serialDevice.clear();
    record.comm.useTcp = 0;
    return record;
  }
  // Ticks of the poll timer until the program stops (at most 10 s).
  bool RunToStop() {
    const i64 end = host.NowMs() + 10000;
    while (state.debug == DebugState::kRunning && host.NowMs() < end) {
      host.Pump(host.NowMs() + kPollTickMs);
      debugger.PollTick();
    }
    return state.debug == DebugState::kStopped;
  }
  // The register and stack windows add each stop's lines after the last
  // stop's: the lines from the newest position header.
  static std::vector<std::string> Newest(DebugWindowText& window) {
    std::vector<std::string> lines = window.Lines();
    auto header = std::find(lines.rbegin(), lines.rend(), "----------");
    if (header == lines.rend()) return {};
    return std::vector<std::string>(header.base() - 1, lines.end());
  }
  unsigned StopLine() const { return debugger.lastStop() ? debugger.lastStop()->line : 0; }
  // Compiles the next of a row of changed programs into the board and runs
  // it to its end; true when the board's BIOS was kept.
  bool CompileAndRunSum(const std::string& what, CpuKind cpu, const LinkSettingsRecord& record) {
    ++sums_;
    view.steps.clear();
    view.output.clear();
    view.notices.clear();
    const std::string file = Write("sum" + std::to_string(sums_) + ".c", SumProgram(sums_));
    EXPECT_EQ(debugger.CompileAndStart(file, cpu, record), StartOutcome::kStarted)
        << what << testing::PrintToString(view.notices);
    EXPECT_TRUE(debugger.Run()) << what;
    EXPECT_TRUE(RunToStop()) << what;
    EXPECT_TRUE(debugger.ended()) << what;
    const int total = sums_ * (sums_ + 1) / 2;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d\n", total);
    EXPECT_EQ(view.output, digits) << what;
    // The load's steps show which way it went.
    const bool kept = debugger.biosKept();
    EXPECT_EQ(HasStep(view.steps, "Sending the pilot BIOS"), !kept) << what << testing::PrintToString(view.steps);
    EXPECT_EQ(HasStep(view.steps, "Compiling the BIOS into the board"), !kept) << what;
    EXPECT_EQ(HasStep(view.steps, "Resetting the program"), kept) << what;
    return kept;
  }

  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  HeadlessHost host;
  AppState state;
  RecordingView view;
  DesktopDebugger debugger{host, state, view};
  const std::string primes = std::string(VEK_SOURCE_DIR) + "/examples/primes.c";

 private:
  int sums_ = 3;
};

// Compile, load and start; a breakpoint in the loop, run to it, step over
// and into; the windows' texts at the stops; the session's end.
TEST_P(DesktopDebuggerTest, BreakpointRunStepAndWindows) {
  ASSERT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  EXPECT_EQ(state.debug, DebugState::kStopped);
  ASSERT_FALSE(view.steps.empty());
  ASSERT_TRUE(debugger.lastStop() && debugger.lastStop()->inSource);
  EXPECT_EQ(StopLine(), 20u);  // found = 0;

  DebugWindowText& regs = debugger.OpenWindow(DebugWindowKind::kRegisters);
  DebugWindowText& stack = debugger.OpenWindow(DebugWindowKind::kStack);
  DebugWindowText& code = debugger.OpenWindow(DebugWindowKind::kAssembly);
  // While open, the stack and assembly windows have the board send their
  // data with each stop; the register window needs nothing of it.
  const u8 flags = debugger.comm()->SendFlags();
  EXPECT_NE(flags & (1u << SendFlagOf(DebugWindowKind::kStack)), 0u);
  EXPECT_NE(flags & (1u << SendFlagOf(DebugWindowKind::kAssembly)), 0u);
  EXPECT_EQ(SendFlagOf(DebugWindowKind::kRegisters), -1);
  // The position header, then the register lines.
  ASSERT_EQ(Newest(regs).size(), 9u);
  EXPECT_EQ(Newest(regs)[1], "Line 20, column 4");
  EXPECT_EQ(stack.Lines()[0], "----------");
  EXPECT_EQ(Newest(stack).size(), 18u);
  EXPECT_FALSE(code.Lines().empty());

  // The loop's test of each number.
  ASSERT_EQ(debugger.ToggleBreakpoint("primes.c", 22), BreakpointChange::kDone);
  EXPECT_TRUE(state.breakpointsSet);
  EXPECT_TRUE(debugger.HasBreakpoint("primes.c", 22));
  EXPECT_EQ(debugger.ToggleBreakpoint("primes.c", 2), BreakpointChange::kNoStatement);
  ASSERT_TRUE(debugger.Run());
  EXPECT_EQ(state.debug, DebugState::kRunning);
  ASSERT_TRUE(RunToStop());
  EXPECT_EQ(StopLine(), 22u);
  // The windows follow the stop.
  EXPECT_EQ(Newest(regs)[1], "Line 22, column 7");
  EXPECT_EQ(Newest(stack)[1], "Line 22, column 7");

  // Over the call to isprime: 2 is a prime, so the count is next; into:
  // isprime's first statement.
  ASSERT_TRUE(debugger.Step(StepMode::kStatement, StepDirection::kOver));
  EXPECT_EQ(StopLine(), 23u);
  ASSERT_TRUE(debugger.Run());
  ASSERT_TRUE(RunToStop());
  EXPECT_EQ(StopLine(), 22u);
  ASSERT_TRUE(debugger.Step(StepMode::kStatement, StepDirection::kInto));
  EXPECT_EQ(StopLine(), 10u);

  // A register written to the board and read back.
  RegisterRecord changed = gTargetRegisters;
  ASSERT_EQ(ApplyRegisterChange("BC", "1234", changed), RegisterChangeResult::kDone);
  debugger.WriteRegisters(changed);
  EXPECT_EQ(gTargetRegisters.bc, 0x1234);
  EXPECT_EQ(Newest(regs)[4].substr(0, 8), "BC  1234") << Newest(regs)[4];

  // The cycles of the window's first lines sum as the lines give them.
  const std::vector<i16>& cycles = code.pane().Cycles();
  ASSERT_GE(cycles.size(), 3u);
  EXPECT_EQ(code.CycleSum(2, 0), cycles[0] + cycles[1] + cycles[2]);
  EXPECT_EQ(code.CycleSum(0, 1000), code.CycleSum(0, static_cast<int>(cycles.size()) - 1));
  // A line without a fixed count (0) marks the sum.
  for (int line = 0; line < static_cast<int>(cycles.size()); ++line) {
    const bool unfixed = cycles[static_cast<std::size_t>(line)] == 0;
    EXPECT_EQ(code.CycleSumText(line, line), (unfixed ? "  *" : "") + std::to_string(code.CycleSum(line, line)));
  }

  // Toggled again: the breakpoint goes.
  ASSERT_EQ(debugger.ToggleBreakpoint("primes.c", 22), BreakpointChange::kDone);
  EXPECT_FALSE(state.breakpointsSet);
  // Without it the program runs to its end, quiet there: it stays stopped
  // at its end with what it printed (the primes below 50, counted here too).
  ASSERT_TRUE(debugger.Run());
  ASSERT_TRUE(RunToStop());
  EXPECT_TRUE(debugger.ended());
  int primesBelow50 = 0;
  for (int n = 2; n < 50; ++n) {
    bool prime = true;
    for (int d = 2; d * d <= n; ++d) prime = prime && n % d != 0;
    primesBelow50 += prime ? 1 : 0;
  }
  EXPECT_EQ(view.output, std::to_string(primesBelow50) + "\n");
  ASSERT_EQ(view.notices.size(), 1u);
  view.notices.clear();
  debugger.CloseWindow(DebugWindowKind::kStack);
  EXPECT_EQ(debugger.Window(DebugWindowKind::kStack), nullptr);
  EXPECT_EQ(debugger.comm()->SendFlags() & (1u << SendFlagOf(DebugWindowKind::kStack)), 0u);
  EXPECT_NE(debugger.comm()->SendFlags() & (1u << SendFlagOf(DebugWindowKind::kAssembly)), 0u);
  debugger.EndSession();
  EXPECT_EQ(state.debug, DebugState::kIdle);
  EXPECT_EQ(view.states.back(), DebugState::kIdle);
  EXPECT_TRUE(view.notices.empty()) << testing::PrintToString(view.notices);
}

// While the board is asked about a stop, the host handles other events: the
// user's Stop among them waits for nothing and the stop shows as it came.
TEST_P(DesktopDebuggerTest, StopWhileAStopIsHandledLeavesThatStopToShow) {
  ASSERT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  ASSERT_EQ(debugger.ToggleBreakpoint("primes.c", 22), BreakpointChange::kDone);
  ASSERT_TRUE(debugger.Run());
  bool pressed = false;
  bool stopped = true;
  std::function<void()> press;
  press = [&] {
    if (debugger.session() != nullptr && debugger.session()->HandlingStop()) {
      pressed = true;
      stopped = debugger.Stop();
      return;
    }
    host.Post(&press, press);
  };
  host.Post(&press, press);
  const i64 end = host.NowMs() + 10000;
  while (!pressed && host.NowMs() < end) host.Pump(end);
  host.Discard(&press);
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(stopped);
  ASSERT_TRUE(RunToStop());
  EXPECT_EQ(StopLine(), 22u);
  EXPECT_TRUE(view.notices.empty()) << testing::PrintToString(view.notices);
}

// Stop while running; Reset loads again and stops at the first statement.
TEST_P(DesktopDebuggerTest, StopAndResetWhileRunning) {
  const std::string loop = Write("loop.c", "int n;\nmain()\n{\n   n = 0;\n   for (;;) {\n      n++;\n   }\n}\n");
  // Other windows hear of the stops and the end.
  std::vector<unsigned> hooked;
  int ends = 0;
  const int stopHook = debugger.AddStopHook([&](const ExecutionPoint& point) { hooked.push_back(point.line); });
  debugger.AddEndHook([&] { ++ends; });
  ASSERT_EQ(debugger.CompileAndStart(loop, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  EXPECT_EQ(hooked, std::vector<unsigned>{4});
  ASSERT_TRUE(debugger.Run());
  for (int i = 0; i < 5; ++i) {
    host.Pump(host.NowMs() + kPollTickMs);
    debugger.PollTick();
  }
  EXPECT_EQ(state.debug, DebugState::kRunning);
  ASSERT_TRUE(debugger.Stop());
  EXPECT_EQ(state.debug, DebugState::kStopped);
  EXPECT_TRUE(StopLine() >= 5u && StopLine() <= 7u) << StopLine();
  ASSERT_TRUE(debugger.Reset());
  EXPECT_EQ(StopLine(), 4u);
  EXPECT_EQ(state.debug, DebugState::kStopped);
  EXPECT_EQ(hooked.size(), 3u);
  debugger.RemoveStopHook(stopHook);
  EXPECT_EQ(ends, 0);
  debugger.EndSession();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(hooked.size(), 3u);
}

// A run-time error stops at the statement that holds the fault with its
// message; the program starts again from reset and stops at its start.
TEST_P(DesktopDebuggerTest, RunTimeErrorStopsAtItsLine) {
  const std::string fault = Write("fault.c",
                                  "int table[4];\nint i;\nmain()\n{\n   i = 9;\n   table[i] = 1;\n"
                                  "   for (;;) {\n      i++;\n   }\n}\n");
  ASSERT_EQ(debugger.CompileAndStart(fault, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  EXPECT_EQ(StopLine(), 5u);
  ASSERT_TRUE(debugger.Run());
  ASSERT_TRUE(RunToStop());
  ASSERT_EQ(view.faults.size(), 1u);
  EXPECT_TRUE(view.faults[0].inSource);
  EXPECT_EQ(view.faults[0].line, 6u);
  // In the words of the debugger's report, as the stage tool gives them.
  EXPECT_EQ(view.faultTexts[0], "Run-time error: array index out of bounds in fault.c, line 6.");
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(StopLine(), 5u);
  EXPECT_FALSE(debugger.ended());
}

// A run-time error's restart plants the breakpoints again: the restarted
// program stops at its breakpoint before the fault, as the first run did.
TEST_P(DesktopDebuggerTest, ABreakpointStopsTheProgramAgainAfterARunTimeErrorsRestart) {
  const std::string fault = Write("fault.c", "int table[4];\nint i;\nmain()\n{\n   i = 9;\n   table[i] = 1;\n}\n");
  ASSERT_EQ(debugger.CompileAndStart(fault, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  ASSERT_EQ(debugger.ToggleBreakpoint(fault, 6), BreakpointChange::kDone);
  for (size_t round = 0; round < 2; ++round) {
    ASSERT_TRUE(debugger.Run());
    ASSERT_TRUE(RunToStop());
    EXPECT_EQ(StopLine(), 6u) << "round " << round;
    EXPECT_EQ(view.faults.size(), round) << "round " << round;
    ASSERT_TRUE(debugger.Run());
    ASSERT_TRUE(RunToStop());
    EXPECT_EQ(view.faults.size(), round + 1) << "round " << round;
    EXPECT_EQ(StopLine(), 5u) << "round " << round;
  }
}

// The program's message boxes, options and link settings outlive a session:
// only the compile's state goes with it.
TEST_P(DesktopDebuggerTest, TheProgramsStateOutlivesTheSession) {
  RecordingUi boxes;
  SetUi(&boxes);
  gCommSettings.serialPoll = 1234;
  gSerialDevice = "/dev/ttyS9";
  ASSERT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  EXPECT_NE(&Ui(), &boxes);
  debugger.EndSession();
  EXPECT_EQ(&Ui(), &boxes);
  EXPECT_EQ(gCommSettings.serialPoll, 1234);
  EXPECT_EQ(gSerialDevice, "/dev/ttyS9");
  SetUi(nullptr);
}

// While a session runs, the core's boxes become notices, but a question of
// any kind goes to the user's interface and its answer counts, and the
// user's interface shows the boxes the user's own actions raise.
TEST_P(DesktopDebuggerTest, QuestionsAreAskedWhileASessionRuns) {
  RecordingUi boxes;
  SetUi(&boxes);
  ASSERT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  const std::size_t notices = view.notices.size();
  struct Case {
    unsigned flags;
    int answer;
  } const cases[] = {{kBoxOkCancel, kAnswerCancel}, {kBoxYesNo, kAnswerNo}, {kBoxYesNoCancel, kAnswerNo},
                     {kBoxYesNoCancel, kAnswerCancel}};
  for (const Case& c : cases) {
    boxes.answers = {c.answer};
    EXPECT_EQ(Ui().MessageBox("keep.bin Exists. Overwrite?", "", c.flags | kBoxIconQuestion), c.answer) << c.flags;
  }
  EXPECT_EQ(boxes.boxes.size(), std::size(cases));
  EXPECT_EQ(view.notices.size(), notices);
  // A notice of the core, and a box of the user's own.
  EXPECT_EQ(Ui().MessageBox("board notice", "error", kBoxOk | kBoxIconError), kAnswerOk);
  ASSERT_EQ(view.notices.size(), notices + 1);
  EXPECT_EQ(view.notices.back(), "error: board notice");
  UserUi().MessageBox("bad address", "Address Error", kBoxOk | kBoxIconError);
  ASSERT_EQ(boxes.boxes.size(), std::size(cases) + 1);
  EXPECT_EQ(boxes.boxes.back().caption, "Address Error");
  debugger.EndSession();
  SetUi(nullptr);
}

// "Enable TC Logging": the session's link writes the trace file in the
// working folder, the frames sent and received, readable by its owner only;
// without the setting no file is made.
TEST_P(DesktopDebuggerTest, TcLoggingWritesTheTraceFile) {
  namespace fs = std::filesystem;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  for (const i16 on : {0, 1}) {
    fs::remove("tcout.txt");
    gCommunicationsSettings.tcLogging = on;
    EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted)
        << testing::PrintToString(view.notices);
    debugger.EndSession();
    ASSERT_EQ(fs::exists("tcout.txt"), on != 0) << on;
    if (on == 0) continue;
    std::ifstream in("tcout.txt", std::ios::binary);
    const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(trace.find("\r\nSending "), std::string::npos) << trace.substr(0, 400);
    EXPECT_NE(trace.find("\r\nPacket received ("), std::string::npos) << trace.substr(0, 400);
    EXPECT_EQ(fs::status("tcout.txt").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  gCommunicationsSettings.tcLogging = 0;
  fs::current_path(before);
}

// Reload BIOS loads the BIOS alone without a word from the board (no
// program runs there to be reset), and a compile after it runs its program.
TEST_P(DesktopDebuggerTest, TheBiosAloneLoadsQuietly) {
  RecordingUi boxes;
  SetUi(&boxes);
  EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated(), LoadEnd::kBiosOnly), StartOutcome::kBiosLoaded)
      << testing::PrintToString(view.notices);
  EXPECT_TRUE(view.notices.empty()) << testing::PrintToString(view.notices);
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
  SetUi(nullptr);
  CompileAndRunSum("after the BIOS alone", GetParam(), Simulated());
}

// A board that stops answering while the program runs: the poll's check
// gives the link's message, the session ends and the debugger starts the next
// one as before.
TEST_P(DesktopDebuggerTest, ABoardThatStopsAnsweringEndsTheSession) {
  auto board = std::make_unique<InProcessBoard>(GetParam());
  std::string error;
  ASSERT_TRUE(board->Start(&error)) << error;
  LinkSettingsRecord tcp = Simulated();
  tcp.comm.useTcp = 1;
  std::snprintf(tcp.comm.netAddress, sizeof tcp.comm.netAddress, "127.0.0.1");
  tcp.comm.tcpPort = board->Port();
  tcp.comm.ethernetTimeout = 500;
  tcp.comm.ethernetPoll = 2 * kPollTickMs;
  const std::string loop = Write("loop.c", "int n;\nmain()\n{\n   for (;;) {\n      n++;\n   }\n}\n");
  ASSERT_EQ(debugger.CompileAndStart(loop, GetParam(), tcp), StartOutcome::kStarted)
      << testing::PrintToString(view.notices);
  ASSERT_TRUE(debugger.Run());
  board.reset();
  const i64 end = host.NowMs() + 20000;
  while (state.debug != DebugState::kIdle && host.NowMs() < end) {
    host.Pump(host.NowMs() + kPollTickMs);
    debugger.PollTick();
  }
  EXPECT_EQ(state.debug, DebugState::kIdle);
  EXPECT_FALSE(debugger.Active());
  ASSERT_EQ(view.notices.size(), 1u);
  EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted);
}

// Without a start the program is built and downloaded, the session ends
// and the run mode says it is loaded and not started; the next start runs as
// before.
TEST_P(DesktopDebuggerTest, LoadWithoutAStart) {
  EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated(), LoadEnd::kLoadOnly), StartOutcome::kLoaded)
      << testing::PrintToString(view.notices);
  EXPECT_EQ(state.runMode, RunMode::kLoadedNotStarted);
  EXPECT_EQ(state.debug, DebugState::kIdle);
  EXPECT_FALSE(debugger.Active());
  EXPECT_TRUE(view.stops.empty());
  ASSERT_FALSE(view.built.empty());
  EXPECT_FALSE(view.built.back());
  EXPECT_EQ(std::find(view.steps.begin(), view.steps.end(), "Starting the program"), view.steps.end());
  ASSERT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted);
  EXPECT_EQ(state.runMode, RunMode::kStartAfterLoad);
  EXPECT_NE(std::find(view.steps.begin(), view.steps.end(), "Starting the program"), view.steps.end());
}

// A download only: the board is reset into the program, which runs on its
// own; the link is closed and the next compile loads again.
TEST_P(DesktopDebuggerTest, DownloadOnlyLeavesTheProgramRunning) {
  EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated(), LoadEnd::kStandalone), StartOutcome::kStandalone)
      << testing::PrintToString(view.notices);
  EXPECT_EQ(state.debug, DebugState::kIdle);
  EXPECT_FALSE(debugger.Active());
  EXPECT_TRUE(state.rebuildPending);
  EXPECT_FALSE(state.linkOpen);
  EXPECT_TRUE(view.stops.empty());
  EXPECT_EQ(state.runMode, RunMode::kStartAfterLoad);
}

// A compile with errors starts nothing and leaves the debugger idle; a
// board that cannot be reached gives the link's message.
TEST_P(DesktopDebuggerTest, CompileErrorsAndNoBoard) {
  const std::string bad = Write("bad.c", "main()\n{\n   undeclared = 1;\n}\n");
  EXPECT_EQ(debugger.CompileAndStart(bad, GetParam(), Simulated()), StartOutcome::kCompileFailed);
  EXPECT_EQ(state.debug, DebugState::kIdle);
  ASSERT_FALSE(view.built.empty());
  EXPECT_TRUE(view.built.back());
  EXPECT_FALSE(debugger.Active());

  // A TCP address where nothing listens (a port the board took and gave back).
  u16 closed = 0;
  {
    InProcessBoard board(GetParam());
    std::string error;
    ASSERT_TRUE(board.Start(&error)) << error;
    closed = board.Port();
  }
  LinkSettingsRecord tcp = Simulated();
  tcp.comm.useTcp = 1;
  std::snprintf(tcp.comm.netAddress, sizeof tcp.comm.netAddress, "127.0.0.1");
  tcp.comm.tcpPort = closed;
  tcp.comm.ethernetTimeout = 300;
  EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), tcp), StartOutcome::kLinkFailed);
  ASSERT_EQ(view.notices.size(), 1u) << testing::PrintToString(view.notices);
  EXPECT_EQ(state.debug, DebugState::kIdle);
  // The debugger is usable again afterwards.
  EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), Simulated()), StartOutcome::kStarted);
}

// The BIOS a compile loaded stays on the simulated board: the next compile of
// a changed program sends the program alone and runs it; each fact that makes
// the board's BIOS stale brings the whole load back, and the compile after
// that keeps the BIOS again.
TEST_P(DesktopDebuggerTest, ASecondCompileKeepsTheBiosUntilAFactChanges) {
  const LinkSettingsRecord simulated = Simulated();
  std::string biosSource;
  bool biosEdited = false;
  debugger.editedUnsaved = [&](const std::string& path) {
    biosSource = path;
    return biosEdited;
  };
  auto compileAndRun = [&](const std::string& what, CpuKind cpu) { return CompileAndRunSum(what, cpu, simulated); };
  const CpuKind other = GetParam() == CpuKind::Quendle ? CpuKind::Z180 : CpuKind::Quendle;
  const i16 pointerChecks = gCfgPtr;

  EXPECT_FALSE(compileAndRun("the first compile", GetParam()));
  EXPECT_TRUE(compileAndRun("nothing changed", GetParam()));
  ASSERT_FALSE(biosSource.empty());
  const auto biosTime = std::filesystem::last_write_time(biosSource);

  struct Fact {
    std::string what;
    std::function<void()> change;
  };
  const std::vector<Fact> facts = {
      {"a rebuild pending", [] { SetRebuildNeeded(1); }},
      {"the BIOS options", [] { gCfgPtr = static_cast<i16>(gCfgPtr == 0 ? 1 : 0); }},
      {"the BIOS source edited and not saved", [&] { biosEdited = true; }},
      {"the BIOS source's time",
       [&] { std::filesystem::last_write_time(biosSource, biosTime + std::chrono::seconds(1)); }},
      {"a board that lost its tag",
       [&] {
         // No tag is 0xFFFF: a board that was switched off and on.
         ProgramLoadSettings load;
         FillProgramLoadSettings(simulated, &load);
         debugger.comm()->WriteDebugTag(0xFFFF, load.debugTagOffset);
       }},
      {"a board of the other processor", [&] { EXPECT_FALSE(compileAndRun("the other processor", other)); }},
      {"a load that failed",
       [&] {
         LinkSettingsRecord nowhere = simulated;
         nowhere.comm.useTcp = 1;
         std::snprintf(nowhere.comm.netAddress, sizeof nowhere.comm.netAddress, "127.0.0.1");
         nowhere.comm.tcpPort = 1;
         nowhere.comm.ethernetTimeout = 300;
         EXPECT_EQ(debugger.CompileAndStart(primes, GetParam(), nowhere), StartOutcome::kLinkFailed);
       }},
      {"a load cancelled",
       [&] {
         view.cancelAt = "Compiling and downloading the program";
         EXPECT_THROW(debugger.CompileAndStart(primes, GetParam(), simulated), xUserCancel);
         view.cancelAt.clear();
         EXPECT_FALSE(debugger.Active());
       }},
      {"a compile that failed",
       [&] {
         const std::string bad = Write("bad.c", "main()\n{\n   undeclared = 1;\n}\n");
         EXPECT_EQ(debugger.CompileAndStart(bad, GetParam(), simulated), StartOutcome::kCompileFailed);
       }},
  };
  for (const Fact& fact : facts) {
    fact.change();
    EXPECT_FALSE(compileAndRun(fact.what, GetParam())) << fact.what;
    biosEdited = false;
    EXPECT_TRUE(compileAndRun("after " + fact.what, GetParam())) << fact.what;
  }
  std::filesystem::last_write_time(biosSource, biosTime);
  gCfgPtr = pointerChecks;
}

// Over a serial line the board keeps its BIOS from one compile to the next;
// another port brings the whole load back (without asking the board), and so
// does coming back to the first one.
TEST_P(DesktopDebuggerTest, ASerialBoardKeepsItsBiosOnItsOwnPort) {
  InProcessBoard first(GetParam(), InProcessBoard::Line::kPty);
  InProcessBoard second(GetParam(), InProcessBoard::Line::kPty);
  std::string error;
  ASSERT_TRUE(first.Start(&error)) << error;
  ASSERT_TRUE(second.Start(&error)) << error;
  // A pseudo-terminal has no DSR line; the board answers from a thread of
  // this process, at the pace the machine gives it.
  auto toward = [](const InProcessBoard& board) {
    LinkSettingsRecord record = Simulated();
    record.serialDevice = board.Device();
    record.comm.verifyDsr = 0;
    record.comm.serialTimeout = kPeerWaitMs;
    return record;
  };
  const LinkSettingsRecord one = toward(first);
  const LinkSettingsRecord two = toward(second);
  EXPECT_FALSE(CompileAndRunSum("the first compile", GetParam(), one));
  EXPECT_TRUE(CompileAndRunSum("nothing changed", GetParam(), one));
  EXPECT_FALSE(CompileAndRunSum("another port", GetParam(), two));
  EXPECT_FALSE(CompileAndRunSum("the first port again", GetParam(), one));
  EXPECT_TRUE(CompileAndRunSum("the first port kept", GetParam(), one));
  debugger.EndSession();
}

// A library that the project's library directory file lists but that is
// missing is a box of the build, whether the load compiles the BIOS or keeps
// it, and whether the program builds or not: never a notice of the link.
TEST_P(DesktopDebuggerTest, TheBoxesOfTheBuildAreTheBuildsOwn) {
  std::ifstream standard(std::string(VEK_SOURCE_DIR) + "/target/Lib.dir");
  std::stringstream list;
  list << standard.rdbuf() << "nothere.lib\n";
  const std::string listed = Write("own.dir", list.str());
  gUseLibFile = 1;
  std::snprintf(gLibFilePath, sizeof gLibFilePath, "%s", listed.c_str());
  const std::string good = Write("good.c", "main()\n{\n}\n");
  const std::string bad = Write("bad.c", "main()\n{\n   undeclared = 1;\n}\n");
  const struct {
    const char* what;
    const std::string& program;
    StartOutcome outcome;
    bool biosKept;
  } cases[] = {
      {"the BIOS loaded", good, StartOutcome::kStarted, false},
      {"the BIOS kept", good, StartOutcome::kStarted, true},
      {"the program failed", bad, StartOutcome::kCompileFailed, true},
  };
  for (const auto& c : cases) {
    view.buildBoxes.clear();
    view.notices.clear();
    EXPECT_EQ(debugger.CompileAndStart(c.program, GetParam(), Simulated()), c.outcome) << c.what;
    EXPECT_EQ(debugger.biosKept(), c.biosKept) << c.what;
    ASSERT_EQ(view.buildBoxes.size(), 1u) << c.what << testing::PrintToString(view.buildBoxes);
    EXPECT_NE(view.buildBoxes.front().find("nothere.lib"), std::string::npos) << c.what << view.buildBoxes.front();
    for (const std::string& notice : view.notices)
      EXPECT_EQ(notice.find("nothere.lib"), std::string::npos) << c.what << notice;
    debugger.EndSession();
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, DesktopDebuggerTest, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return std::string(CpuKindName(info.param)); });

}  // namespace
