// The debugger core against the simulated board, both processors: programs
// assembled by our assembler with their debug points registered by hand,
// breakpoints mirrored on the board, runs, stops, steps, the execution point
// in the source, the windows at a stop, run-time errors and stdio.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "compcore/symbols/function_records.h"
#include "debug/run_control.h"
#include "gui/debugviews/pane_source_editors.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "gui/panes/circular_pane.h"
#include "gui/panes/mark_colours.h"
#include "image/debug_points.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/packets.h"
#include "platform/ui_facade.h"
#include "sim/board_hooks.h"
#include "support/session_reset.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_program.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

namespace {

// A source editor's text: the pane model the marks are made in.
class SourcePane : public PaneModel {
 public:
  explicit SourcePane(int lines) : lines_(static_cast<size_t>(lines), std::string(20, 'x')) {}
  const char* GetLineText(int line) override {
    return line >= 0 && line < static_cast<int>(lines_.size()) ? lines_[static_cast<size_t>(line)].c_str() : nullptr;
  }
  int GetLineCount() override { return static_cast<int>(lines_.size()); }

 private:
  std::vector<std::string> lines_;
};

class Shell : public DebugShell {
 public:
  void ShowDebugState(DebugState s) override { state = s; }
  void RefreshDebugState() override {}
  void ShowInterruptPriority(u8 value) override { ip = value; }
  void ResetStdio() override { ++stdioResets; }
  void StdioPutText(std::span<const u8> text) override { output.append(text.begin(), text.end()); }
  bool StdioGetChar(u8* key) override {
    if (keys.empty()) return false;
    *key = keys.front();
    keys.pop_front();
    return true;
  }
  void RefreshWatches(ADDR24) override {}

  DebugState state = DebugState::kNone;
  u8 ip = 0xFF;
  int stdioResets = 0;
  std::string output;
  std::deque<u8> keys;
};

// The colour of the mark that starts at a position of a pane, or 0.
Colour MarkAt(const PaneModel& pane, int line0, int column0) {
  const RangeData* data = nullptr;
  if (pane.ranges() == nullptr || !pane.ranges()->Lookup(static_cast<u32>(PackPosition(line0, column0)), nullptr, &data)) return 0;
  return static_cast<const ColorPair*>(data)->background;
}

enum class Transport { kTcp, kPty };

class BoardDebugger {
 public:
  // The test registers the program's debug points before.
  BoardDebugger(CpuKind cpu, Transport transport) : board_(Options(cpu, transport)) {
    SetUi(&ui);
    editors.SetOpener([this](const std::string& file) -> PaneModel* {
      panes_[file] = std::make_unique<SourcePane>(40);
      return panes_[file].get();
    });
    LinkSettings settings;
    if (transport == Transport::kTcp) {
      settings.useTcp = true;
      settings.tcp.address = "127.0.0.1";
      settings.tcp.port = board_.server().TcpPort();
      settings.ethernetTimeoutMs = kPeerWaitMs;
      comm.OpenTargetLink(settings, LinkMode::kFramed);
    } else {
      // The serial bring-up: cold loader and pilot BIOS, then framed.
      settings.serial.device = board_.server().PtyPath();
      settings.serial.baud = 57600;
      settings.serialTimeoutMs = kPeerWaitMs;
      settings.serialRetries = 0;
      WriteBytes(dir_ / "coldload.bin", std::string("\x80\x1F\x11\x80\x24\x80", 6));
      WriteBytes(dir_ / "pilot.bin", std::string("\x01\x02\xCC\x11\x22\x33", 6));
      comm.OpenTargetLink(settings, LinkMode::kRaw);
      EXPECT_TRUE(comm.SendColdLoaderFile(dir_ / "coldload.bin", 2400));
      comm.SendPilotBiosFile(dir_ / "pilot.bin", 57600);
      comm.OpenTargetLink(settings, LinkMode::kFramed);
    }
    comm.SendStartMode(kStartModeOne);
  }
  ~BoardDebugger() {
    SetUi(nullptr);
    ResetCompileSession();
  }

  // Downloads the program at 00:1000 with its boot jump and hooks.
  void Load(const Program& program) {
    comm.WriteTargetMemory(0, kBootJump);
    comm.WriteTargetMemory(kBiosHookTableAddress, HookTable(program));
    comm.WriteTargetMemory(0x1000, program.code);
    if (program.labels.count("xexit") != 0) gExitRoutineAddress = program["xexit"];
  }
  // Pumps the link until the next stop has been handled.
  bool WaitStop(int before) {
    const i64 end = host.NowMs() + kPeerWaitMs;
    while (run.StopCount() == before && host.NowMs() < end) host.Pump(end);
    return run.StopCount() > before;
  }
  bool RunToStop() {
    const int before = run.StopCount();
    run.RunProgram();
    return WaitStop(before);
  }
  bool Step(StepMode mode, StepDirection direction) {
    const int before = run.StopCount();
    run.SingleStep(mode, direction);
    return WaitStop(before);
  }
  u16 Pc() const { return Addr24Logical(gTargetRegisters.pc); }
  PaneModel* Editor(const std::string& file) { return editors.Editor(file); }

  ScopedResourceModule english{OpenEnglishModule()};
  RecordingUi ui;
  HeadlessHost host;
  TargetLink link{host};
  TargetComm comm{link};
  PaneSourceEditors editors;
  Shell shell;
  RunControl run{comm, editors, shell};

 private:
  static BoardServerOptions Options(CpuKind cpu, Transport transport) {
    BoardServerOptions options;
    options.board.cpu = cpu;
    if (transport == Transport::kTcp) {
      options.tcpPort = 0;
    } else {
      options.pty = true;
    }
    return options;
  }
  TempDir dir_;
  RunningBoard board_;
  std::map<std::string, std::unique_ptr<SourcePane>> panes_;
};

// count.c:
//  3  for (;;) {          s2
//  4    n++; work();      s3 at column 5, the call's statement
//  5    n++;               s4
//  7  work: k = 0x1234;   w1
const std::vector<std::string> kCounter = {
    "      ld sp,0D000h", "      rst 28h",   "      ld bc,0",   "s2:   rst 28h",  "      inc bc", "      call work",
    "s3:   rst 28h",      "      inc bc",    "      jr s2",     "work: rst 28h",  "      ld de,1234h", "      ret"};

void RegisterCounterPoints(const Program& p) {
  ResetCompileSession();
  BeginDebugPointFile("count.c", 1, 1, MakeAddr24(0, 0x1000));
  RegisterDebugPoint("count.c", 2, 3, MakeAddr24(0, 0x1004));
  RegisterDebugPoint("count.c", 4, 5, MakeAddr24(0, p["s2"] + 1u));
  RegisterDebugPoint("count.c", 5, 5, MakeAddr24(0, p["s3"] + 1u));
  RegisterDebugPoint("count.c", 7, 3, MakeAddr24(0, p["work"] + 1u));
  EndDebugPointFile(9, 1, MakeAddr24(0, static_cast<u32>(0x1000 + p.code.size())));
  SaveDebugPointState();
}

struct Case {
  CpuKind cpu;
  Transport transport;
};

class DebuggerOnBoard : public ::testing::TestWithParam<Case> {};

TEST_P(DebuggerOnBoard, BreakpointsRunStepAndTheExecutionPoint) {
  const Program p = Assemble(GetParam().cpu, kCounter, {"s2", "s3", "work"});
  RegisterCounterPoints(p);
  BoardDebugger d(GetParam().cpu, GetParam().transport);
  d.Load(p);
  d.run.ReadTargetDebugOptions();
  EXPECT_TRUE(d.run.AreBreakpointsEnabled());
  EXPECT_TRUE(d.run.IsInstructionStepEnabled());
  d.run.SetStartingProgram(true);
  ASSERT_TRUE(d.run.StartDebugProgram());
  d.run.SetStartingProgram(false);
  d.run.Breakpoints().ClearTarget(d.run.AreBreakpointsEnabled());
  EXPECT_EQ(d.Pc(), 0x1004);
  EXPECT_EQ(d.run.Mark().file, "count.c");
  EXPECT_EQ(d.run.Mark().line0, 1);
  EXPECT_EQ(d.run.Mark().column0, 2);
  ASSERT_NE(d.Editor("count.c"), nullptr);
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 1, 2), gExecCursorColors.background);
  EXPECT_EQ(d.shell.state, DebugState::kStopped);

  // A toggle anywhere in the statement sets it at its start, planted on the board.
  ASSERT_TRUE(d.run.Breakpoints().ToggleAtCaret(kBreakpointRst18, "count.c", 4, 9));
  ASSERT_EQ(d.run.Breakpoints().Records().size(), 1u);
  EXPECT_EQ(d.run.Breakpoints().Records()[0].line, 5);
  EXPECT_EQ(d.run.Breakpoints().Records()[0].column, 5);
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 4, 4), gBreakpointColors.background);
  u8 planted = 0;
  d.comm.ReadTargetMemory(p["s3"], std::span<u8>(&planted, 1));
  EXPECT_EQ(planted, 0xDF);

  // Run to it: the execution mark replaces the breakpoint's colours there.
  ASSERT_TRUE(d.RunToStop());
  EXPECT_EQ(d.Pc(), p["s3"] + 1);
  EXPECT_EQ(gTargetRegisters.bc, 1);
  EXPECT_EQ(gTargetRegisters.de, 0x1234);
  EXPECT_EQ(d.run.Mark().line0, 4);
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 4, 4), gExecCursorColors.background);

  // Statement step over: the loop's head; the breakpoint's colours come back.
  ASSERT_TRUE(d.Step(StepMode::kStatement, StepDirection::kOver));
  EXPECT_EQ(d.Pc(), p["s2"] + 1);
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 4, 4), gBreakpointColors.background);
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 3, 4), gExecCursorColors.background);
  // Into the call, and out to the caller's next statement.
  ASSERT_TRUE(d.Step(StepMode::kStatement, StepDirection::kInto));
  EXPECT_EQ(d.Pc(), p["work"] + 1);
  EXPECT_EQ(d.run.Mark().line0, 6);
  ASSERT_TRUE(d.Step(StepMode::kStatement, StepDirection::kOver));
  EXPECT_EQ(d.Pc(), p["s3"] + 1);
  // Instruction steps land where no statement starts: the mark goes.
  ASSERT_TRUE(d.Step(StepMode::kInstruction, StepDirection::kOver));
  EXPECT_EQ(d.Pc(), p["s3"] + 2);
  EXPECT_FALSE(d.run.Mark().shown);
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 4, 4), gBreakpointColors.background);

  // Cleared: the board has its rst 28h back and the program runs on until stopped.
  ASSERT_TRUE(d.run.Breakpoints().ToggleAtCaret(kBreakpointRst18, "count.c", 4, 4));
  EXPECT_TRUE(d.run.Breakpoints().Records().empty());
  EXPECT_EQ(MarkAt(*d.Editor("count.c"), 4, 4), 0u);
  d.comm.ReadTargetMemory(p["s3"], std::span<u8>(&planted, 1));
  EXPECT_EQ(planted, 0xEF);
  const int before = d.run.StopCount();
  d.run.RunProgram();
  EXPECT_EQ(d.shell.state, DebugState::kRunning);
  d.run.StopProgram();
  ASSERT_TRUE(d.WaitStop(before));
  EXPECT_TRUE(d.Pc() == p["s2"] + 1 || d.Pc() == p["s3"] + 1 || d.Pc() == p["work"] + 1) << std::hex << d.Pc();
  EXPECT_TRUE(d.run.Mark().shown);
  EXPECT_TRUE(d.ui.boxes.empty());
}

TEST_P(DebuggerOnBoard, WindowsAreRefreshedAtAStop) {
  const Program p = Assemble(GetParam().cpu, kCounter, {"s2", "s3", "work"});
  RegisterCounterPoints(p);
  BoardDebugger d(GetParam().cpu, GetParam().transport);
  d.Load(p);
  // Appended windows start empty; the dump writes its 8 lines in place.
  CircularPaneModel regModel(40, 40, 0), stackModel(40, 40, 0), asmModel(80, 60, 0), dumpModel(8, 80, 8);
  RingDebugPane regs(regModel), stack(stackModel), disasm(asmModel), dump(dumpModel);
  d.run.Windows().registers = &regs;
  d.run.Windows().stack = &stack;
  d.run.Windows().disassembly = &disasm;
  d.run.Windows().dump = &dump;
  d.comm.SetSendFlag(kSendStack, true);
  d.comm.SetSendFlag(kSendCode, true);
  gDumpState.physical = true;
  gDumpState.address = 0x1000;
  ASSERT_TRUE(d.run.StartDebugProgram());
  ASSERT_TRUE(d.Step(StepMode::kStatement, StepDirection::kInto));
  ASSERT_TRUE(d.Step(StepMode::kStatement, StepDirection::kInto));
  ASSERT_EQ(d.Pc(), p["work"] + 1);

  // The register window: the position of the statement and every pair.
  std::vector<std::string> lines;
  for (int i = 0; i < regModel.used(); ++i) lines.emplace_back(regModel.GetLineText(i));
  char pcLine[40];
  std::snprintf(pcLine, sizeof pcLine, "PC  %04X  SP  CFFE", static_cast<unsigned>(d.Pc()));
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(pcLine)), lines.end()) << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("BC  0001  BC' 0000")), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("----------")), lines.end());

  // The stack window shows the return address into the loop.
  bool returnShown = false;
  char word[8];
  std::snprintf(word, sizeof word, "%04X", static_cast<unsigned>(p["s3"]));
  for (int i = 0; i < stackModel.used(); ++i) returnShown |= std::string(stackModel.GetLineText(i)).find(word) != std::string::npos;
  EXPECT_TRUE(returnShown);

  // The assembly window holds the PC's line, marked; the dump shows memory.
  ASSERT_GT(asmModel.used(), 1);
  char at[8];
  std::snprintf(at, sizeof at, "%04x", static_cast<unsigned>(d.Pc()));
  int pcLineIndex = -1;
  for (int i = 0; i < gDisasmWindow.lineCount; ++i) {
    if (gDisasmWindow.lineAddrs[i] == gTargetRegisters.pc) pcLineIndex = i;
  }
  ASSERT_GE(pcLineIndex, 0);
  EXPECT_NE(std::string(asmModel.GetLineText(pcLineIndex)).find(at), std::string::npos)
      << asmModel.GetLineText(pcLineIndex);
  EXPECT_NE(asmModel.ranges(), nullptr);
  EXPECT_EQ(std::string(dumpModel.GetLineText(0)).substr(0, 19), "001000 31 00 D0 EF ") << dumpModel.GetLineText(0);
  EXPECT_EQ(gCodeSnapshot.length, static_cast<i16>(kMaxCodeAnswerSize));
  EXPECT_EQ(gCodeSnapshot.bytes[0], p.code[static_cast<size_t>(d.Pc() - 0x1000)]);
}

// Hands the debugger a stop report as the link does when one comes: a copy
// of one the board sent before (late, or doubled on the line).
void DeliverStopReportCopy(BoardDebugger& d) {
  const PacketHandler handler = d.link.Current()->GetHandler(kDebugPacket, kDbgStopped);
  ASSERT_TRUE(handler.callback);
  handler.callback({}, kDbgStopped);
}

// Loads the program and starts it to its first statement, the board's
// breakpoint table cleared.
void StartWithBreakpoints(BoardDebugger& d, const Program& p) {
  d.Load(p);
  d.run.ReadTargetDebugOptions();
  ASSERT_TRUE(d.run.StartDebugProgram());
  d.run.Breakpoints().ClearTarget(d.run.AreBreakpointsEnabled());
  ASSERT_EQ(d.Pc(), 0x1004);
}

// While the board answers about a stop, the host runs other tasks (the
// desktop's poll timer): whenever one sees the stop counted, the registers
// are the new stop's, never the one before's.
TEST_P(DebuggerOnBoard, AStopCountsOnlyWithItsOwnRegisters) {
  const Program p = Assemble(GetParam().cpu, kCounter, {"s2", "s3", "work"});
  RegisterCounterPoints(p);
  BoardDebugger d(GetParam().cpu, GetParam().transport);
  StartWithBreakpoints(d, p);
  ASSERT_TRUE(d.run.Breakpoints().ToggleAtCaret(kBreakpointRst18, "count.c", 4, 5));
  const int before = d.run.StopCount();
  std::vector<u16> seen;  // the PC each time a task saw the count go up
  int counted = before;
  bool watching = true;
  std::function<void()> tick;
  tick = [&] {
    if (d.run.StopCount() != counted) {
      counted = d.run.StopCount();
      seen.push_back(d.Pc());
    }
    if (watching) d.host.Post(&tick, tick);
  };
  d.host.Post(&tick, tick);
  ASSERT_TRUE(d.RunToStop());
  watching = false;
  d.host.Discard(&tick);
  tick();  // as the next tick would after the stop
  EXPECT_EQ(d.Pc(), p["s3"] + 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], p["s3"] + 1) << std::hex << seen[0];
}

// A copy of an earlier stop report never ends a run: handed over while the
// board is asked for its stop count before the run goes, the run still stops
// at its breakpoint; handed over while the program runs, it runs on.
TEST_P(DebuggerOnBoard, ACopyOfAnEarlierStopReportDoesNotEndTheRun) {
  const Program p = Assemble(GetParam().cpu, kCounter, {"s2", "s3", "work"});
  RegisterCounterPoints(p);
  BoardDebugger d(GetParam().cpu, GetParam().transport);
  StartWithBreakpoints(d, p);

  // The first task the host runs after the run begins: during the poll.
  ASSERT_TRUE(d.run.Breakpoints().ToggleAtCaret(kBreakpointRst18, "count.c", 4, 5));
  int before = d.run.StopCount();
  d.host.Post(&d, [&] { DeliverStopReportCopy(d); });
  ASSERT_TRUE(d.RunToStop());
  EXPECT_EQ(d.Pc(), p["s3"] + 1) << std::hex << d.Pc();
  EXPECT_EQ(d.run.StopCount(), before + 1);

  // Without the breakpoint the program loops until stopped.
  ASSERT_TRUE(d.run.Breakpoints().ToggleAtCaret(kBreakpointRst18, "count.c", 4, 5));
  before = d.run.StopCount();
  d.run.RunProgram();
  DeliverStopReportCopy(d);
  EXPECT_TRUE(d.run.Running());
  EXPECT_EQ(d.run.StopCount(), before);
  EXPECT_EQ(d.link.Current()->Status(), kLinkOk);
  d.run.StopProgram();
  ASSERT_TRUE(d.WaitStop(before));
  EXPECT_EQ(d.run.StopCount(), before + 1);
  EXPECT_TRUE(d.Pc() == p["s2"] + 1 || d.Pc() == p["s3"] + 1 || d.Pc() == p["work"] + 1) << std::hex << d.Pc();
  EXPECT_TRUE(d.ui.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Both, DebuggerOnBoard,
                         ::testing::Values(Case{CpuKind::Quendle, Transport::kTcp}, Case{CpuKind::Z180, Transport::kTcp},
                                           Case{CpuKind::Quendle, Transport::kPty}, Case{CpuKind::Z180, Transport::kPty}),
                         [](const auto& info) {
                           return std::string(CpuKindName(info.param.cpu)) +
                                  (info.param.transport == Transport::kTcp ? "Tcp" : "Pty");
                         });

// fail.c: the fault lies at the statement of line 4.
const std::vector<std::string> kFailing = {
    "      ld sp,0D000h", "      rst 28h",  "st:   rst 28h",  "fault: exx",  "      ld hl,fault", "      exx",
    "      ld hl,00E4h",  "      call xexit", "xexit: jr xexit"};

void RegisterFailingPoints(const Program& p) {
  ResetCompileSession();
  BeginDebugPointFile("src/fail.c", 1, 1, MakeAddr24(0, 0x1000));
  RegisterDebugPoint("src/fail.c", 2, 3, MakeAddr24(0, 0x1004));
  RegisterDebugPoint("src/fail.c", 4, 3, MakeAddr24(0, p["fault"]));
  EndDebugPointFile(6, 1, MakeAddr24(0, p["xexit"]));
  SaveDebugPointState();
}

class RunTimeErrors : public ::testing::TestWithParam<CpuKind> {};

TEST_P(RunTimeErrors, AStopInTheExitRoutineIsReportedAndTheProgramRestarted) {
  const Program p = Assemble(GetParam(), kFailing, {"fault", "xexit"});
  RegisterFailingPoints(p);
  BoardDebugger d(GetParam(), Transport::kTcp);
  d.Load(p);
  ASSERT_TRUE(d.run.StartDebugProgram());
  EXPECT_TRUE(d.ui.boxes.empty());
  const int before = d.run.StopCount();
  d.run.RunProgram();
  // The error's stop, then the restart's stop at the first statement.
  ASSERT_TRUE(d.WaitStop(before));
  ASSERT_EQ(d.ui.boxes.size(), 1u);
  EXPECT_EQ(d.ui.boxes[0].text, "Run-time error: array index out of bounds in fail.c, line 4.");
  EXPECT_EQ(d.Pc(), 0x1004) << "started again";
  EXPECT_EQ(d.shell.stdioResets, 2);
}

TEST_P(RunTimeErrors, AnErrorBeforeTheFirstStatementEndsTheStartWithOneReport) {
  std::vector<std::string> lines = kFailing;
  lines.erase(lines.begin() + 1, lines.begin() + 3);
  lines.insert(lines.begin() + 1, "st:");
  const Program p = Assemble(GetParam(), lines, {"fault", "xexit"});
  ResetCompileSession();
  BeginDebugPointFile("src/fail.c", 1, 1, MakeAddr24(0, 0x1000));
  EndDebugPointFile(6, 1, MakeAddr24(0, 0x1000));
  SaveDebugPointState();
  BoardDebugger d(GetParam(), Transport::kTcp);
  d.Load(p);
  EXPECT_FALSE(d.run.StartDebugProgram());
  ASSERT_EQ(d.ui.boxes.size(), 1u);
  char expected[80];
  std::snprintf(expected, sizeof expected, "Run-time error: array index out of bounds at address 00:%04X.",
                static_cast<unsigned>(p["fault"]));
  EXPECT_EQ(d.ui.boxes[0].text, expected);
}

INSTANTIATE_TEST_SUITE_P(Both, RunTimeErrors, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const auto& info) { return std::string(CpuKindName(info.param)); });

TEST(DebuggerStdio, OutputIsShownAndTypedKeysReachTheProgram) {
  const Program p = Assemble(CpuKind::Quendle,
                             {"      ld sp,0D000h", "      rst 28h", "      ld l,3Fh", "      call putc", "      call getc",
                              "      inc l", "      call putc", "      ld l,0Ah", "      call putc", "loop: rst 28h",
                              "      jr loop", "putc: ret", "getc: ret"},
                             {"putc", "getc", "loop"});
  BoardDebugger d(CpuKind::Quendle, Transport::kTcp);
  d.Load(p);
  ASSERT_TRUE(d.run.StartDebugProgram());
  d.run.RunProgram();
  const i64 end = d.host.NowMs() + kPeerWaitMs;
  while (d.shell.output.empty() && d.host.NowMs() < end) d.host.Pump(end);
  EXPECT_EQ(d.shell.output, "?");
  d.shell.keys.push_back('a');
  d.comm.SendStdioCharCount(1);
  while (d.shell.output.size() < 3 && d.host.NowMs() < end) d.host.Pump(end);
  EXPECT_EQ(d.shell.output, "?b\n");
  EXPECT_TRUE(d.shell.keys.empty());
  EXPECT_FALSE(d.run.IsStdinRequestPending());
  const int before = d.run.StopCount();
  d.run.StopProgram();
  ASSERT_TRUE(d.WaitStop(before));
  EXPECT_EQ(d.Pc(), p["loop"] + 1);
}

}  // namespace
