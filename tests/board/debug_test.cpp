// The debug kernel of the board: assembled programs are downloaded, started,
// stopped at breakpoints and statements, stepped, and talk through the BIOS
// hooks; a run-time error stops at the exit hook.
#include <gtest/gtest.h>

#include <map>

#include "link/packets.h"
#include "sim/board_hooks.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_program.h"

namespace {

// The register block: offsets of the fields the tests look at.
constexpr std::size_t kSp = 0, kHlAlt = 10, kBc = 14, kDe = 16, kHl = 18, kIx = 20, kPc = 25;

class DebugSession {
 public:
  explicit DebugSession(CpuKind cpu) : board_(Options(cpu)) {
    peer_ = BoardPeer::ConnectTcp(board_.server().TcpPort());
    if (!peer_) return;
    peer_->Expect(kDebugPacket, kDbgChallenge);
    peer_->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0));
    peer_->Send(kSystemPacket, kSysStartMode, {kStartModeOne});
  }
  BoardPeer& peer() { return *peer_; }
  bool ok() const { return peer_ != nullptr; }

  void Write(u32 address, const std::vector<u8>& data) {
    for (std::size_t at = 0; at < data.size(); at += 1024) {
      std::vector<u8> part(data.begin() + static_cast<std::ptrdiff_t>(at),
                           data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + 1024)));
      std::vector<u8> head = Cat(Cat({kAddressPhysical}, U16(static_cast<u16>(part.size()))),
                                 U32(address + static_cast<u32>(at)));
      peer_->Request(kSystemPacket, kSysWriteMemory, Cat(head, part));
    }
  }
  std::vector<u8> Read(u32 address, u16 count) {
    Packet p = peer_->Request(kSystemPacket, kSysReadMemory, Cat(Cat({kAddressPhysical}, U16(count)), U32(address)));
    return std::vector<u8>(p.data.begin() + 6, p.data.end());
  }
  // Downloads the program with the boot jump and hook table, sets the send
  // flags and starts it: the registers of the start stop.
  std::vector<u8> Load(const Program& program, u8 flags = 0) {
    Write(0, kBootJump);
    Write(kBiosHookTableAddress, HookTable(program));
    Write(0x1000, program.code);
    peer_->Request(kDebugPacket, kDbgSendFlags, {flags});
    peer_->Send(kDebugPacket, kDbgStart);
    return StopSequence(kDbgStart);
  }
  // The registers, then what the send flags ask for, then the closing packet.
  std::vector<u8> StopSequence(u8 last = kDbgStopped) {
    std::vector<u8> regs = peer_->Expect(kDebugPacket, kDbgReadRegisters).data;
    EXPECT_EQ(regs.size(), kRegisterBlockSize);
    for (;;) {
      std::optional<Packet> p = peer_->Next();
      if (!p) {
        ADD_FAILURE() << "the stop sequence did not end";
        break;
      }
      extra.push_back(*p);
      if (p->type == kDebugPacket && p->subtype == last) break;
    }
    return regs;
  }
  void Run() {
    extra.clear();
    peer_->Request(kDebugPacket, kDbgRun);
  }
  std::vector<u8> Step(u8 how) {
    extra.clear();
    peer_->Request(kDebugPacket, kDbgSingleStep, {how});
    return StopSequence();
  }
  bool SetBreakpoint(u16 address, u8 op) {
    peer_->Send(kDebugPacket, kDbgToggleBreakpoint, Cat(Cat(U32(address), {op}), U16(0)));
    std::optional<Packet> p = peer_->Next();
    return p && p->subtype == kDbgToggleBreakpoint;
  }

  std::vector<Packet> extra;

 private:
  static BoardServerOptions Options(CpuKind cpu) {
    BoardServerOptions options;
    options.board.cpu = cpu;
    options.tcpPort = 0;
    return options;
  }
  RunningBoard board_;
  std::unique_ptr<BoardPeer> peer_;
};

const std::vector<std::string> kCounter = {
    "      ld sp,0D000h",  "      rst 28h",     "      ld bc,0",   "s2:   rst 28h",  "      inc bc",
    "      call work",      "s3:   rst 28h",     "      inc bc",    "      jr s2",    "work: rst 28h",
    "      ld de,1234h",   "      ret"};

class DebugOnBoth : public ::testing::TestWithParam<CpuKind> {};

TEST_P(DebugOnBoth, StartStopsAtTheFirstStatementWithWhatTheFlagsAsk) {
  Program p = Assemble(GetParam(), kCounter, {"s2", "s3", "work"});
  DebugSession s(GetParam());
  ASSERT_TRUE(s.ok());
  std::vector<u8> regs = s.Load(p, 0x05);
  EXPECT_EQ(GetU16(regs, kPc), 0x1004) << "past the first rst 28h";
  EXPECT_EQ(GetU16(regs, kSp), 0xD000);
  ASSERT_EQ(s.extra.size(), 3u);
  EXPECT_EQ(s.extra[0].subtype, kDbgStack);
  EXPECT_EQ(s.extra[0].data.size(), 32u);
  EXPECT_EQ(s.extra[1].subtype, kDbgCode);
  ASSERT_EQ(s.extra[1].data.size(), kMaxCodeAnswerSize);
  EXPECT_TRUE(std::equal(p.code.begin() + 4, p.code.end(), s.extra[1].data.begin()));
  EXPECT_EQ(s.extra[2].subtype, kDbgStart);
}

TEST_P(DebugOnBoth, BreakpointsStopAtTheirStatementAndComeOutAgain) {
  Program p = Assemble(GetParam(), kCounter, {"s2", "s3", "work"});
  DebugSession s(GetParam());
  ASSERT_TRUE(s.ok());
  s.Load(p);
  EXPECT_FALSE(s.SetBreakpoint(static_cast<u16>(p["s3"] + 1), kBreakpointSet)) << "no rst 28h there";
  ASSERT_TRUE(s.SetBreakpoint(p["s3"], kBreakpointSet));
  EXPECT_EQ(s.Read(p["s3"], 1), std::vector<u8>{0xDF});
  s.Run();
  std::vector<u8> regs = s.StopSequence();
  EXPECT_EQ(GetU16(regs, kPc), p["s3"] + 1);
  EXPECT_EQ(GetU16(regs, kBc), 1);
  EXPECT_EQ(GetU16(regs, kDe), 0x1234);
  // Running on from the breakpoint passes it once and stops there again.
  s.Run();
  regs = s.StopSequence();
  EXPECT_EQ(GetU16(regs, kPc), p["s3"] + 1);
  EXPECT_EQ(GetU16(regs, kBc), 3);
  // The second kind plants rst 20h; removing puts the rst 28h back.
  ASSERT_TRUE(s.SetBreakpoint(p["s3"], kBreakpointSetSecondKind));
  EXPECT_EQ(s.Read(p["s3"], 1), std::vector<u8>{0xE7});
  ASSERT_TRUE(s.SetBreakpoint(p["s3"], kBreakpointRemove));
  EXPECT_EQ(s.Read(p["s3"], 1), std::vector<u8>{0xEF});
  ASSERT_TRUE(s.SetBreakpoint(p["s2"], kBreakpointSet));
  s.peer().Request(kDebugPacket, kDbgRemoveAllBreakpoints);
  EXPECT_EQ(s.Read(p["s2"], 1), std::vector<u8>{0xEF});
}

TEST_P(DebugOnBoth, StatementAndInstructionSteps) {
  Program p = Assemble(GetParam(), kCounter, {"s2", "s3", "work"});
  DebugSession s(GetParam());
  ASSERT_TRUE(s.ok());
  s.Load(p);
  // Statement over: the next statement at the same depth, skipping sub's.
  EXPECT_EQ(GetU16(s.Step(0x09), kPc), p["s2"] + 1);
  EXPECT_EQ(GetU16(s.Step(0x09), kPc), p["s3"] + 1);
  // Statement into: sub's own statement.
  EXPECT_EQ(GetU16(s.Step(0x09), kPc), p["s2"] + 1);
  EXPECT_EQ(GetU16(s.Step(0x0A), kPc), p["work"] + 1);
  EXPECT_EQ(GetU16(s.Step(0x09), kPc), p["s3"] + 1) << "out of sub to its caller";
  // Instruction steps: inc bc, jr s2, the rst 28h, inc bc; then the call, over and into.
  EXPECT_EQ(GetU16(s.Step(0x05), kPc), p["s3"] + 2);
  EXPECT_EQ(GetU16(s.Step(0x05), kPc), p["s2"]);
  EXPECT_EQ(GetU16(s.Step(0x05), kPc), p["s2"] + 1);
  EXPECT_EQ(GetU16(s.Step(0x05), kPc), p["s2"] + 2);
  std::vector<u8> over = s.Step(0x05);
  EXPECT_EQ(GetU16(over, kPc), p["s3"]);
  EXPECT_EQ(GetU16(over, kSp), 0xD000);
  // From the rst 28h itself a statement step stops at its statement.
  EXPECT_EQ(GetU16(s.Step(0x09), kPc), p["s3"] + 1);
  EXPECT_EQ(GetU16(s.Step(0x09), kPc), p["s2"] + 1);
  EXPECT_EQ(GetU16(s.Step(0x06), kPc), p["s2"] + 2);
  std::vector<u8> into = s.Step(0x06);
  EXPECT_EQ(GetU16(into, kPc), p["work"]);
  EXPECT_EQ(GetU16(into, kSp), 0xCFFE);
}

TEST_P(DebugOnBoth, StopRequestStopsARunningProgramAtAStatement) {
  Program p = Assemble(GetParam(), kCounter, {"s2", "s3", "work"});
  DebugSession s(GetParam());
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  s.peer().Request(kDebugPacket, kDbgStop);
  std::vector<u8> regs = s.StopSequence();
  u16 pc = GetU16(regs, kPc);
  EXPECT_TRUE(pc == p["s2"] + 1 || pc == p["s3"] + 1 || pc == p["work"] + 1) << std::hex << pc;
  EXPECT_EQ(s.peer().Request(kDebugPacket, kDbgReadRegisters).data, regs);
}

// A program that ends in a jump to itself (the BIOS's end) halts there: the
// board reports the stop by itself, once the peer has taken the output.
TEST_P(DebugOnBoth, AJumpToItselfStopsOnceTheOutputIsTaken) {
  for (const char* spin : {"done: jr done", "done: jp done"}) {
    Program p = Assemble(GetParam(),
                         {"      ld sp,0D000h", "      rst 28h", "      ld l,45h", "      call putc", "      ld l,0Ah",
                          "      call putc", spin, "putc: ret"},
                         {"putc", "done"});
    DebugSession s(GetParam());
    ASSERT_TRUE(s.ok());
    s.Load(p);
    s.Run();
    EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, (std::vector<u8>{'E', '\n'})) << spin;
    s.peer().Send(kDebugPacket, kDbgStdioAck);
    EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["done"]) << spin;
  }
}

// Routines that come back elsewhere than after their call: an epilogue that
// frees its caller's frame and returns to the caller's caller, a prologue
// that builds the frame and jumps back, one that drops its return address
// and jumps on, one whose helper moves its return address over the caller's
// operand. An instruction step over each call stops at the first
// instruction outside the routine.
const std::vector<std::string> kDoors = {
    "       ld sp,0D000h",  "       rst 28h",       "       call fun",      "back:  ld bc,1234h",
    "       ld hl,0FFFCh",  "c_pro: call pro",       "a_pro: ld hl,0",       "c_drop: call drop",
    "       nop",           "resumed: push bc",     "c_op:  call op",       "a_op:  nop",
    "end:   jr end",        "fun:   push hl",       "       ld hl,2",       "c_epi: call epi",
    "       nop",           "epi:   pop de",        "       add hl,sp",     "       ld sp,hl",
    "       ret",           "pro:   pop iy",        "       add hl,sp",     "       ld sp,hl",
    "       jp (iy)",       "drop:  pop de",        "       ld hl,resumed", "       jp (hl)",
    "op:    call take",     "       ret",           "take:  pop de",        "       pop hl",
    "       ex (sp),hl",    "       push de",       "       ret"};

TEST_P(DebugOnBoth, InstructionStepOverACallEndsWhereControlLeavesTheRoutine) {
  Program p = Assemble(GetParam(), kDoors,
                       {"back", "c_pro", "a_pro", "c_drop", "resumed", "c_op", "a_op", "end", "c_epi"});
  DebugSession s(GetParam());
  ASSERT_TRUE(s.ok());
  s.Load(p);
  const struct {
    const char* call;
    const char* stop;
    u16 sp;
  } doors[] = {
      {"c_epi", "back", 0xD000},     // to the caller's caller, both frames gone
      {"c_pro", "a_pro", 0xCFFC},    // back after the call with the frame built
      {"c_drop", "resumed", 0xCFFC},  // on at the address it jumped to
      {"c_op", "a_op", 0xCFFC},      // back after the call, the operand taken
  };
  for (const auto& door : doors) {
    SCOPED_TRACE(door.call);
    std::vector<u8> regs;
    for (int n = 0; n < 20 && (regs.empty() || GetU16(regs, kPc) != p[door.call]); ++n) regs = s.Step(0x04);
    ASSERT_EQ(GetU16(regs, kPc), p[door.call]);
    const std::vector<u8> over = s.Step(0x05);
    EXPECT_EQ(GetU16(over, kPc), p[door.stop]);
    EXPECT_EQ(GetU16(over, kSp), door.sp);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, DebugOnBoth, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const auto& info) { return std::string(CpuKindName(info.param)); });

TEST(BoardDebug, StdioThroughTheHooks) {
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      rst 28h", "      ld l,3Fh", "      call putc", "      call getc",
                        "      inc l", "      call putc", "      ld l,0Ah", "      call putc", "loop: rst 28h",
                        "      jr loop", "putc: ret", "getc: ret"},
                       {"putc", "getc", "loop"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  // The prompt goes out although the program now waits for a key.
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, std::vector<u8>{'?'});
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  // The board asks for the key once keys are reported.
  s.peer().Request(kDebugPacket, kDbgStdinCount, {1});
  s.peer().Expect(kDebugPacket, kDbgStdin);
  s.peer().Send(kDebugPacket, kDbgStdin, {'a'});
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, (std::vector<u8>{'b', '\n'}));
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  s.peer().Request(kDebugPacket, kDbgStop);
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["loop"] + 1);
}

TEST(BoardDebug, KbhitTellsWhetherAKeyWaitsWithoutWaiting) {
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      rst 28h", "      call kbhit", "      ld a,l", "      add a,30h",
                        "      ld l,a", "      call putc", "      call getc", "      call kbhit", "      ld a,l",
                        "      add a,30h", "      ld l,a", "      call putc", "      ld l,0Ah", "      call putc",
                        "loop: rst 28h", "      jr loop", "putc: ret", "getc: ret", "kbhit: ret"},
                       {"putc", "getc", "kbhit", "loop"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  // No key: kbhit gives 0 at once; then getc waits.
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, std::vector<u8>{'0'});
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  s.peer().Request(kDebugPacket, kDbgStop);
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["getc"]);
  // Two keys given while it is stopped: getc takes a, and b still waits.
  s.peer().Send(kDebugPacket, kDbgStdin, {'a'});
  s.peer().Send(kDebugPacket, kDbgStdin, {'b'});
  s.Run();
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, (std::vector<u8>{'1', '\n'}));
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  s.peer().Request(kDebugPacket, kDbgStop);
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["loop"] + 1);
}

TEST(BoardDebug, AStopWhileTheProgramWaitsForAKeyStopsAtTheHook) {
  Program p = Assemble(CpuKind::Quendle, {"      ld sp,0D000h", "      rst 28h", "      call getc", "getc: ret"},
                       {"getc"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  s.peer().Request(kDebugPacket, kDbgStop);
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["getc"]);
  // A key given meanwhile is taken by the next run.
  s.peer().Send(kDebugPacket, kDbgStdin, {'z'});
  EXPECT_EQ(GetU16(s.Step(0x05), kHl), 'z');
}

TEST(BoardDebug, OutputWaitsForItsAcknowledgement) {
  // 600 characters: one packet of 256 goes out, the rest waits for the acknowledgement.
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      rst 28h", "      ld bc,600", "next: ld l,41h", "      call putc",
                        "      dec bc", "      ld a,b", "      or c", "      jr nz,next", "done: rst 28h",
                        "      jr done", "putc: ret"},
                       {"putc", "done"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  std::size_t total = 0;
  while (total < 600) {
    Packet out = s.peer().Expect(kDebugPacket, kDbgStdio);
    if (out.type != kDebugPacket) break;
    EXPECT_LE(out.data.size(), kBoardStdioPacket);
    total += out.data.size();
    s.peer().Send(kDebugPacket, kDbgStdioAck);
  }
  EXPECT_EQ(total, 600u);
  s.peer().Request(kDebugPacket, kDbgStop);
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["done"] + 1);
}

TEST(BoardDebug, OutputIsRepeatedUntilAcknowledgedAndTheStopWaitsForIt) {
  // Prints "A\n" twice, then goes round at a statement.
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      rst 28h", "      ld l,41h", "      call putc", "      ld l,0Ah",
                        "      call putc", "      ld l,41h", "      call putc", "      ld l,0Ah", "      call putc",
                        "done: rst 28h", "      jr done", "putc: ret"},
                       {"putc", "done"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  const std::vector<u8> line = {'A', '\n'};
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, line);
  // Not acknowledged: the same packet again.
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, line);
  // The stop asked for now is reported only after the rest of the output.
  s.peer().Request(kDebugPacket, kDbgStop);
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  // The equal line that follows is parted from the first by an empty packet.
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, std::vector<u8>{});
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  EXPECT_EQ(s.peer().Expect(kDebugPacket, kDbgStdio).data, line);
  s.peer().Send(kDebugPacket, kDbgStdioAck);
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["done"] + 1);
  // The board says it repeats its output.
  const Packet options = s.peer().Request(kDebugPacket, kDbgOptions, {0, 0, 0});
  ASSERT_EQ(options.data.size(), kOptionsSize);
  EXPECT_NE(options.data[0] & kOptionRepeatsOutput, 0);
}

const std::vector<std::string> kFailing = {
    "      ld sp,0D000h", "      rst 28h", "      exx", "      ld hl,0E123h", "      exx", "      ld hl,05E5h",
    "      call xexit", "xexit: jr xexit"};

TEST(BoardDebug, RunTimeErrorStopsAtTheExitWithItsRegisters) {
  Program p = Assemble(CpuKind::Quendle, kFailing, {"xexit"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.Run();
  std::vector<u8> regs = s.StopSequence();
  EXPECT_EQ(GetU16(regs, kPc), p["xexit"]);
  EXPECT_EQ(GetU16(regs, kHl), 0x05E5);
  EXPECT_EQ(GetU16(regs, kHlAlt), 0xE123);
  // The exit does not return: running stops there again; a start begins anew.
  s.Run();
  EXPECT_EQ(GetU16(s.StopSequence(), kPc), p["xexit"]);
  s.peer().Send(kDebugPacket, kDbgStart);
  EXPECT_EQ(GetU16(s.StopSequence(kDbgStart), kPc), 0x1004);
}

TEST(BoardDebug, RunTimeErrorBeforeTheFirstStatementEndsTheStart) {
  std::vector<std::string> lines = kFailing;
  lines.erase(lines.begin() + 1);
  Program p = Assemble(CpuKind::Quendle, lines, {"xexit"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(GetU16(s.Load(p), kPc), p["xexit"]);
}

TEST(BoardDebug, WatchesRunInTheStoppedProgramsContext) {
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      ld ix,1234h", "      rst 28h", "here: jr here",
                        // The watch code: the argument block [size 2][type 4][4 zero][IX][2 zero].
                        "wcode: ld hl,0", "      push hl", "      push ix", "      push hl", "      push hl",
                        "      ld hl,0402h", "      push hl", "      call watch", "      pop hl", "      pop hl",
                        "      pop hl", "      pop hl", "      pop hl", "      ret", "watch: ret"},
                       {"wcode", "watch", "here"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  std::vector<u8> before = s.Load(p);
  s.peer().Request(kDebugPacket, kDbgAddWatch, Cat(U32(p["wcode"]), {20}));
  s.peer().Request(kDebugPacket, kDbgEvaluateWatches);
  Packet rows = s.peer().Expect(kDebugPacket, kDbgWatchResults);
  EXPECT_EQ(rows.data, Cat(std::vector<u8>{2, 4, 0, 0, 0, 0, 0x34, 0x12, 0, 0}, Cat(U32(p["wcode"]), {20})));
  EXPECT_EQ(s.peer().Request(kDebugPacket, kDbgReadRegisters).data, before) << "the stopped program is untouched";
  // With send-flag bit 1 the results come with every stop.
  s.peer().Request(kDebugPacket, kDbgSendFlags, {0x02});
  s.Step(0x05);
  ASSERT_EQ(s.extra.size(), 2u);
  EXPECT_EQ(s.extra[0].subtype, kDbgWatchResults);
  // The limit, and deleting.
  for (int i = 1; i < 8; ++i) s.peer().Request(kDebugPacket, kDbgAddWatch, Cat(U32(p["wcode"]), {20}));
  s.peer().Send(kDebugPacket, kDbgAddWatch, Cat(U32(p["wcode"]), {20}));
  s.peer().Expect(kDebugPacket, kDbgAddWatch | kSubtypeRefused);
  s.peer().Request(kDebugPacket, kDbgDeleteWatch, U16(7));
  s.peer().Request(kDebugPacket, kDbgDeleteAllWatches);
  s.peer().Request(kDebugPacket, kDbgEvaluateWatches);
  EXPECT_TRUE(s.peer().Expect(kDebugPacket, kDbgWatchResults).data.empty());
}

TEST(BoardDebug, TheTimerTickInterruptsARunningProgram) {
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      ld hl,0", "      ld (3000h),hl", "      rst 28h",
                        "here: rst 28h", "      inc de", "      jr here",
                        "tick: push af", "      ld a,(3000h)", "      inc a", "      ld (3000h),a", "      pop af",
                        "      ipres", "      ret"},
                       {"tick", "here"});
  p.labels["tickPeriod"] = 1;
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  // Instruction steps take no tick.
  for (int i = 0; i < 3; ++i) s.Step(0x05);
  EXPECT_EQ(s.Read(0x3000, 1), std::vector<u8>{0});
  s.Run();
  s.peer().Request(kSystemPacket, kSysPoll);
  s.peer().Request(kSystemPacket, kSysPoll);
  s.peer().Request(kDebugPacket, kDbgStop);
  std::vector<u8> regs = s.StopSequence();
  EXPECT_EQ(GetU16(regs, kPc), p["here"] + 1);
  EXPECT_EQ(GetU16(regs, kSp), 0xD000) << "every tick returned";
  EXPECT_EQ(regs[24] & 0x03, 0) << "the priority came back";
  EXPECT_GT(s.Read(0x3000, 1)[0], 0);
}

TEST(BoardDebug, ANewPeerHearsNothingBeforeItsFirstRequest) {
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      rst 28h", "more: ld l,58h", "      call putc", "      ld l,0Ah",
                        "      call putc", "      jr more", "putc: ret"},
                       {"putc"});
  BoardServerOptions options;
  options.tcpPort = 0;
  RunningBoard board(options);
  {
    auto first = BoardPeer::ConnectTcp(board.server().TcpPort());
    ASSERT_NE(first, nullptr);
    first->Expect(kDebugPacket, kDbgChallenge);
    first->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0));
    first->Send(kSystemPacket, kSysStartMode, {kStartModeOne});
    first->Request(kSystemPacket, kSysWriteMemory, Cat(Cat({kAddressPhysical}, U16(3)), Cat(U32(0), kBootJump)));
    first->Request(kSystemPacket, kSysWriteMemory,
                   Cat(Cat({kAddressPhysical}, U16(static_cast<u16>(HookTable(p).size()))),
                       Cat(U32(kBiosHookTableAddress), HookTable(p))));
    first->Request(kSystemPacket, kSysWriteMemory,
                   Cat(Cat({kAddressPhysical}, U16(static_cast<u16>(p.code.size()))), Cat(U32(0x1000), p.code)));
    first->Send(kDebugPacket, kDbgStart);
    first->Expect(kDebugPacket, kDbgReadRegisters);
    first->Expect(kDebugPacket, kDbgStart);
    first->Request(kDebugPacket, kDbgRun);
    first->Expect(kDebugPacket, kDbgStdio);
    // Gone without acknowledging the output.
  }
  auto second = BoardPeer::ConnectTcp(board.server().TcpPort());
  ASSERT_NE(second, nullptr);
  second->Expect(kDebugPacket, kDbgChallenge);
  second->Send(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0));
  second->Request(kDebugPacket, kDbgChallengeCommand, {kChallengeCommandValue});
  // What the program wrote meanwhile comes after the answer.
  std::vector<u8> out = second->Expect(kDebugPacket, kDbgStdio).data;
  ASSERT_FALSE(out.empty());
  EXPECT_LE(out.size(), kBoardStdioPacket);
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i % 2 == 0 ? 'X' : '\n');
  second->Send(kDebugPacket, kDbgStdioAck);
  second->Expect(kDebugPacket, kDbgStdio);
}

TEST(BoardDebug, StandaloneResetRunsTheProgramWithoutStops) {
  Program p = Assemble(CpuKind::Quendle,
                       {"      ld sp,0D000h", "      ld hl,0", "      ld (3000h),hl", "more: rst 28h",
                        "      ld hl,(3000h)", "      inc hl", "      ld (3000h),hl", "      jr more"},
                       {"more"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  s.Load(p);
  s.peer().Request(kDebugPacket, kDbgResetCommand, {kResetCommandStandalone});
  // It counts on by itself; only answers come back.
  u16 first = GetU16(s.Read(0x3000, 2), 0);
  u16 later = first;
  for (int i = 0; i < 200 && later == first; ++i) later = GetU16(s.Read(0x3000, 2), 0);
  EXPECT_NE(later, first);
  s.peer().Request(kSystemPacket, kSysPoll);
}

TEST(BoardDebug, RegistersWrittenAreTheOnesRead) {
  Program p = Assemble(CpuKind::Quendle, kCounter, {"s2"});
  DebugSession s(CpuKind::Quendle);
  ASSERT_TRUE(s.ok());
  std::vector<u8> regs = s.Load(p);
  for (std::size_t i : {kBc, kDe, kHl, kIx, kHlAlt}) {
    regs[i] = static_cast<u8>(0x10 + i);
    regs[i + 1] = static_cast<u8>(0x80 + i);
  }
  s.peer().Request(kDebugPacket, kDbgWriteRegisters, regs);
  EXPECT_EQ(s.peer().Request(kDebugPacket, kDbgReadRegisters).data, regs);
}

}  // namespace
