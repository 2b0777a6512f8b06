// The debug packets of the BIOS monitor.
#include <algorithm>

#include "link/packets.h"
#include "sim/board.h"

namespace {

constexpr u8 kZ180CbrPort = 0x38;
// A step runs this much at once; the rest runs like any run.
constexpr u64 kStepSlice = 20000;

u16 GetU16(std::span<const u8> d, std::size_t at) { return static_cast<u16>(d[at] | d[at + 1] << 8); }
u32 GetU32(std::span<const u8> d, std::size_t at) {
  return static_cast<u32>(d[at]) | static_cast<u32>(d[at + 1]) << 8 | static_cast<u32>(d[at + 2]) << 16 |
         static_cast<u32>(d[at + 3]) << 24;
}
void PutU16(std::vector<u8>* out, u16 value) {
  out->push_back(static_cast<u8>(value));
  out->push_back(static_cast<u8>(value >> 8));
}
void SetPairFrom(std::array<u8, 8>& set, int hi, u16 value) {
  set[hi] = static_cast<u8>(value >> 8);
  set[hi + 1] = static_cast<u8>(value);
}

}  // namespace

// Serves the debug packets of the BIOS phase. Run and step are acknowledged before anything runs,
// so the acknowledgement goes out ahead of a stop that follows; a run only sets the mode, and Run
// carries it out later.
void Board::HandleDebug(u8 subtype, std::span<const u8> data) {
  if (subtype == kDbgStdioAck) {
    // Order matters: the acknowledged packet is settled first, so that waiting output can go next
    // and a held stop comes after it.
    stdioAckPending_ = false;
    blocked_ = false;
    FlushStdio();
    SendHeldStop();
    return;
  }
  u8 number = subtype & kSubtypeNumberMask;
  switch (number) {
    case kDbgSingleStep:
      Answer(kDebugPacket, number);
      // A stale copy is acknowledged like a new request but runs nothing; the stop count follows
      // the one step byte, hence the 1.
      if (GoIsCurrent(data, 1)) Step(data.empty() ? 0 : data[0]);
      return;
    case kDbgToggleBreakpoint:
      ToggleBreakpoint(data);
      return;
    case kDbgRemoveAllBreakpoints:
      RemoveBreakpoints();
      Answer(kDebugPacket, number);
      return;
    case kDbgStart:
      Start(false);
      return;
    case kDbgRun:
      Answer(kDebugPacket, number);
      if (mode_ == Mode::kIdle && GoIsCurrent(data, 0)) {
        mode_ = Mode::kRun;
        blocked_ = false;
      }
      return;
    case kDbgStop:
      Answer(kDebugPacket, number);
      if (mode_ != Mode::kIdle && !stopRequested_) {
        stopRequested_ = true;
        stopCountdown_ = options_.stopBudget;
        blocked_ = false;
      }
      return;
    case kDbgAddWatch:
      AddWatch(data);
      return;
    case kDbgDeleteWatch: {
      // A request too short for a slot number gets the slot past the last one and is refused
      // below.
      std::size_t slot = data.size() >= 2 ? GetU16(data, 0) : watches_.size();
      if (slot >= watches_.size()) {
        Refuse(kDebugPacket, number);
        return;
      }
      // Later watches move down: with slot 1 of three erased, slot 2 becomes slot 1.
      watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(slot));
      Answer(kDebugPacket, number);
      return;
    }
    case kDbgDeleteAllWatches:
      watches_.clear();
      Answer(kDebugPacket, number);
      return;
    case kDbgEvaluateWatches: {
      Answer(kDebugPacket, number);
      EvaluateWatches();
      return;
    }
    case kDbgStdin:
      StdinChar(data);
      return;  // the IDE's character needs no answer
    case kDbgResetProgram:
      ResetProgram();
      Answer(kDebugPacket, number);
      return;
    case kDbgSendFlags:
      if (!data.empty()) sendFlags_ = data[0];
      Answer(kDebugPacket, number);
      return;
    case kDbgReadRegisters: {
      std::vector<u8> block;
      ReadRegisters(&block);
      Answer(kDebugPacket, number, block);
      return;
    }
    case kDbgWriteRegisters:
      if (data.size() < kRegisterBlockSize) {
        Refuse(kDebugPacket, number);
        return;
      }
      WriteRegisters(data);
      Answer(kDebugPacket, number);
      return;
    case kDbgStdinCount:
      keysReported_ = data.empty() ? 0 : data[0];
      blocked_ = false;
      Answer(kDebugPacket, number);
      return;
    case kDbgOptions: {
      const u8 options[] = {kOptionBreakpoints | kOptionInstructionStep | kOptionWatches | kOptionRepeatsOutput,
                            options_.watchLimit,
                            options_.breakpointLimit};
      Answer(kDebugPacket, number, options);
      return;
    }
    case kDbgWord12:
    case kDbgReserved26:
    case kDbgReserved27:
      Answer(kDebugPacket, number);
      return;
    default:
      // The board's own notifications, and numbers the catalogue lacks.
      Nak(kBoardNakUnknown, kDebugPacket, subtype);
  }
}

void Board::ToggleBreakpoint(std::span<const u8> data) {
  if (data.size() < 5) {
    Refuse(kDebugPacket, kDbgToggleBreakpoint);
    return;
  }
  u32 address = GetU32(data, 0);
  // 0x02E010 splits into logical 0xE010 and page 2, which gives store 0x10010.
  u32 store = LogicalToStore(static_cast<u16>(address), static_cast<u8>(address >> 16));
  u8 op = data[4];
  auto it = std::find_if(breakpoints_.begin(), breakpoints_.end(),
                         [store](const Breakpoint& b) { return b.store == store; });
  if (op == kBreakpointRemove) {
    if (it != breakpoints_.end()) {
      cpu_.WritePhysical(store, it->saved);
      breakpoints_.erase(it);
    }
    Answer(kDebugPacket, kDbgToggleBreakpoint);
    return;
  }
  // 0xDF is rst 18h and 0xE7 is rst 20h; 0 stands for an unknown op and is refused.
  u8 planted = op == kBreakpointSet ? 0xDF : op == kBreakpointSetSecondKind ? 0xE7 : 0;
  // A breakpoint replaces the rst 28h that starts a statement, and nothing else.
  bool room = it != breakpoints_.end() || breakpoints_.size() < options_.breakpointLimit;
  if (planted == 0 || !room || (it == breakpoints_.end() && ReadStore(store) != 0xEF)) {
    Refuse(kDebugPacket, kDbgToggleBreakpoint);
    return;
  }
  // The original byte is saved once, before planting. Setting the other kind at the same place
  // keeps it, so removal still brings back 0xEF.
  if (it == breakpoints_.end()) breakpoints_.push_back({store, ReadStore(store)});
  cpu_.WritePhysical(store, planted);
  Answer(kDebugPacket, kDbgToggleBreakpoint);
}

void Board::RemoveBreakpoints() {
  for (const Breakpoint& b : breakpoints_) cpu_.WritePhysical(b.store, b.saved);
  breakpoints_.clear();
}

void Board::DropBreakpointsAt(u32 store, u32 count) {
  if (breakpoints_.empty()) return;
  // Unsigned subtraction tests both bounds: with store 0x100 and count 0x10, a breakpoint at 0x10F
  // gives 0x0F and goes, while one at 0xFF wraps to a huge number and stays. The memory byte is
  // left alone, since the caller overwrites it.
  std::erase_if(breakpoints_, [&](const Breakpoint& b) { return b.store - store < count; });
}

void Board::AddWatch(std::span<const u8> data) {
  if (data.size() < kAddWatchRequestSize || watches_.size() >= options_.watchLimit) {
    Refuse(kDebugPacket, kDbgAddWatch);
    return;
  }
  watches_.push_back(Watch{GetU32(data, 0), data[4], {}});
  Answer(kDebugPacket, kDbgAddWatch);
}

// The layout is SP, window page, a zero byte, the alternate AF, BC, DE and HL, the main four, IX,
// IY, IP and PC: 27 bytes, words low byte first. WriteRegisters reads the same offsets, so the two
// must change together.
void Board::ReadRegisters(std::vector<u8>* block) const {
  const SimRegisters& r = cpu_.regs();
  PutU16(block, r.sp);
  block->push_back(cpu_.WindowPage());
  block->push_back(0);
  for (u16 v : {r.af2(), r.AltPair(kRegB), r.AltPair(kRegD), r.AltPair(kRegH), r.af(), r.bc(), r.de(), r.hl(), r.ix,
                r.iy})
    PutU16(block, v);
  block->push_back(r.ip);
  PutU16(block, r.pc);
}

void Board::WriteRegisters(std::span<const u8> b) {
  SimRegisters& r = cpu_.regs();
  r.sp = GetU16(b, 0);
  auto pairs = [&](std::array<u8, 8>& set, std::size_t at) {
    u16 af = GetU16(b, at);
    set[kRegA] = static_cast<u8>(af >> 8);
    set[kRegF] = static_cast<u8>(af);
    SetPairFrom(set, kRegB, GetU16(b, at + 2));
    SetPairFrom(set, kRegD, GetU16(b, at + 4));
    SetPairFrom(set, kRegH, GetU16(b, at + 6));
  };
  pairs(r.alt, 4);
  pairs(r.main, 12);
  r.ix = GetU16(b, 20);
  r.iy = GetU16(b, 22);
  r.ip = b[24];
  r.pc = GetU16(b, 25);
  SetWindowPage(b[2]);
}

// The Quendle takes the page in XPC; any other processor takes it through an internal port.
void Board::SetWindowPage(u8 page) {
  if (cpu_.kind() == CpuKind::Quendle) {
    cpu_.SetXpc(page);
  } else {
    cpu_.Out(SimIoSpace::Internal, kZ180CbrPort, page);
  }
}

// Breakpoints go first, so the hooks are read from memory without planted bytes. Watches, send
// flags and the stop count outlive this reset; ResetToBoot also drops the first two.
void Board::ResetProgram() {
  RemoveBreakpoints();
  mode_ = Mode::kIdle;
  started_ = false;
  stopRequested_ = false;
  blocked_ = false;
  cpu_.Reset();
  hooks_ = ReadBiosHooks(cpu_);
  stackGuard_.Reset(hooks_);
  stdout_.clear();
  heldStop_ = HeldStop::kNone;
  stdin_.clear();
  stdinAsked_ = false;
  keysReported_ = 0;
}

void Board::Start(bool standalone) {
  // The output of a program before is gone with it.
  ResetProgram();
  stdioAckPending_ = false;
  lastStdio_.clear();
  started_ = true;
  nextTick_ = static_cast<u64>(hooks_.tickPeriod) * kBiosTickUnit;
  if (standalone) {
    mode_ = Mode::kStandalone;
    return;
  }
  // The start runs to the program's first statement and reports that stop in
  // its answer.
  starting_ = true;
  mode_ = Mode::kRun;
  Drive(options_.startBudget);
  // When Drive returns without having stopped the program, for instance with the budget spent, the
  // stop is forced, so the start still gets its answer.
  if (mode_ != Mode::kIdle) Stop();
  starting_ = false;
}

void Board::Step(u8 how) {
  if (mode_ != Mode::kIdle || !started_) {
    // Not stopped in a started program: report where it is.
    if (mode_ == Mode::kIdle) ReportStopAgain();
    return;
  }
  blocked_ = false;
  stepLevel_.Begin(cpu_.regs().sp, stackGuard_.Which());
  stepOver_ = (how & 0x01) != 0;
  // Statement wins over instruction when both bits are set: 0x09 is a statement step over, 0x05 an
  // instruction step over, and 0x01 runs nothing.
  if (how & 0x08) {
    mode_ = Mode::kStepStatement;
  } else if (how & 0x04) {
    mode_ = Mode::kStepInstruction;
  } else {
    ReportStopAgain();
    return;
  }
  Drive(kStepSlice);
}

bool Board::GoIsCurrent(std::span<const u8> data, std::size_t at) const {
  if (data.size() < at + kGoStopCountSize) return true;
  // At stop 7 a run carrying 7 is taken; a copy arriving while the program runs fails on the mode,
  // and one arriving at stop 8 fails on the count.
  return mode_ == Mode::kIdle && started_ && GetU16(data, at) == stopsMade_;
}

void Board::StdinChar(std::span<const u8> data) {
  if (data.empty()) return;
  // A numbered answer is taken only for the ask it answers; a peer that
  // does not number its answers is taken at its word.
  if (data.size() >= 3 && static_cast<u16>(data[1] | (data[2] << 8)) != stdinTaken_) return;
  // With 5 taken, an answer numbered 5 passes and makes it 6, so a copy of it no longer matches.
  // The count goes up even when a full queue drops the key.
  ++stdinTaken_;
  if (stdin_.size() < kBoardStdinQueue) stdin_.push_back(data[0]);
  stdinAsked_ = false;
  // Stays at 0 instead of wrapping to 255 when a key comes without a reported count.
  if (keysReported_ > 0) --keysReported_;
  blocked_ = false;
}

u16 Board::Status() const {
  if (!started_) return 2;
  return mode_ == Mode::kIdle ? 1 : 0;
}

void Board::Tick(i32 nowMs) {
  nowMs_ = nowMs;
  // Output the peer did not acknowledge (lost, or its acknowledgement lost)
  // goes again; while a new peer has not spoken, the held copy waits for it.
  if (stdioAckPending_ && peerReady_ && nowMs - stdioSentAt_ >= kBoardStdioRepeatMs) {
    SendUnasked(kDebugPacket, kDbgStdio, lastStdio_);
    stdioSentAt_ = nowMs;
  }
  if (stdinAsked_ && nowMs - stdinAskedAt_ >= kBoardStdinRetryMs) {
    // Nothing is sent here: the program runs again and asks anew if it still needs a key.
    stdinAsked_ = false;
    blocked_ = false;
  }
}

bool Board::WantsTime() const { return mode_ != Mode::kIdle && !blocked_; }

void Board::Run(u64 instructions) {
  // A blocked program uses none of its instructions until something clears blocked_, such as an
  // acknowledgement, a key or a stop request.
  if (WantsTime()) Drive(instructions);
}
