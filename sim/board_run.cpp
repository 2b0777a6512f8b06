// The program on the processor: one instruction at a time with the BIOS hooks,
// planted breakpoints and statement points, the run and step modes, the stop
// sequence, watches and stdio.
#include <algorithm>

#include "link/packets.h"
#include "sim/board.h"

namespace {

constexpr u16 kWindowStart = 0xE000;
constexpr u8 kPlantedFirstKind = 0xDF;
constexpr u8 kPlantedSecondKind = 0xE7;
constexpr int kStackWords = 16;
constexpr u8 kJumpRelative = 0x18;
// Displacement -2, counted from the end of the two-byte jump, leads back to its own start.
constexpr u8 kToItself = 0xFE;
constexpr u8 kJumpAbsolute = 0xC3;

}  // namespace

// Stands in for the routine's own ret: the caller's return address is popped into pc.
void Board::ReturnFromHook() { cpu_.regs().pc = cpu_.Pop(); }

// Does the work of the BIOS routine at entry, then returns to its caller. On kBlocked and kExit
// nothing is popped and pc stays on the entry, so a blocked hook is simply tried again when the
// program next runs.
Board::Event Board::CarryOutHook(u16 entry) {
  SimRegisters& r = cpu_.regs();
  if (entry == hooks_.exit) return Event::kExit;
  if (entry == hooks_.putc) {
    if (mode_ != Mode::kStandalone) {
      // With the buffer full the character is not taken; it stays in L for the next try.
      if (stdout_.size() >= kBoardStdioBuffer) {
        FlushStdio();
        return Event::kBlocked;
      }
      u8 c = r.main[kRegL];
      stdout_.push_back(c);
      if (c == '\n' || stdout_.size() >= kBoardStdioPacket) FlushStdio();
    }
    ReturnFromHook();
    return Event::kNone;
  }
  if (entry == hooks_.getc) {
    if (stdin_.empty()) {
      // A watch must not ask the peer for keys; kBlocked ends its evaluation instead.
      if (evaluating_ == nullptr) AskForStdin();
      return Event::kBlocked;
    }
    r.SetPair(kRegH, stdin_.front());
    stdin_.pop_front();
    ReturnFromHook();
    return Event::kNone;
  }
  if (entry == hooks_.stack) {
    stackGuard_.Switch(r);
    ReturnFromHook();
    return Event::kNone;
  }
  if (entry == hooks_.kbhit) {
    if (stdin_.empty() && evaluating_ == nullptr) AskForStdin();
    // Unlike getc this does not block: the program gets 0 and may poll again.
    r.SetPair(kRegH, stdin_.empty() ? 0 : 1);
    ReturnFromHook();
    return Event::kNone;
  }
  // The watch result: the argument block above the return address.
  if (evaluating_ != nullptr) {
    // Of the entries IsEntry accepts, just watch is left here. The result starts at SP + 2 because
    // the return address is still on the stack; outside an evaluation the call merely returns.
    for (std::size_t i = 0; i < evaluating_->result.size(); ++i)
      evaluating_->result[i] = cpu_.ReadLogical(static_cast<u16>(r.sp + 2 + i));
  }
  ReturnFromHook();
  return Event::kNone;
}

void Board::TakeTick() {
  if (!EnterTick(cpu_, hooks_)) return;  // stays pending until interrupts are let in
  // Counted from the moment of entry, not from when the tick was due, so a delayed tick is not
  // followed by a burst. A period of 2 gives 2048 cycles.
  nextTick_ = cpu_.cycles() + static_cast<u64>(hooks_.tickPeriod) * kBiosTickUnit;
}

// jr $ or jp $: the processor can never leave it (a tick returns to it).
bool Board::JumpsToItself(u16 pc) const {
  // At 0x4000 both 18 FE and C3 00 40 match.
  const u8 op = cpu_.ReadLogical(pc);
  if (op == kJumpRelative) return cpu_.ReadLogical(static_cast<u16>(pc + 1)) == kToItself;
  return op == kJumpAbsolute && cpu_.ReadLogicalWord(static_cast<u16>(pc + 1)) == pc;
}

// Carries out what stands at pc and tells what happened. The order matters: a hook entry is served
// natively before its bytes are looked at, and a self-jump or planted restart is reported without
// being executed.
Board::Event Board::ExecuteOne(bool ticks) {
  SimRegisters& r = cpu_.regs();
  u16 pc = r.pc;
  // From 0xE000 up the same logical address can belong to different pages, so hooks are matched
  // below it.
  if (pc < kWindowStart && hooks_.IsEntry(pc)) return CarryOutHook(pc);
  if (JumpsToItself(pc)) return Event::kSpin;
  // Breakpoints are compared by physical address, which tells the window's pages apart. The opcode
  // alone proves nothing: without a breakpoint at that place the byte runs as ordinary code.
  u32 store = cpu_.ToPhysical(pc);
  u8 op = cpu_.ReadPhysical(store);
  if ((op == kPlantedFirstKind || op == kPlantedSecondKind) &&
      std::any_of(breakpoints_.begin(), breakpoints_.end(), [store](const Breakpoint& b) { return b.store == store; })) {
    // The planted restart stops before it runs, at the statement it starts.
    r.pc = static_cast<u16>(pc + 1);
    return Event::kBreakpoint;
  }
  const u16 sp = r.sp;
  switch (cpu_.Step()) {
    case SimStop::Rst28:
      // The statement restart is one byte long, so the program goes on right behind it.
      r.pc = static_cast<u16>(pc + 1);
      return Event::kStatement;
    case SimStop::Trap:
    case SimStop::Halt:
    case SimStop::Sleep:
      return Event::kFault;
    default:
      break;
  }
  // An overflow goes on at the exit routine, which stops the program next.
  if (!stackGuard_.Check(cpu_, pc, sp)) return Event::kNone;
  // Reached after an ordinary instruction; a tick that falls due at a hook or statement restart
  // waits for a later one.
  if (ticks && hooks_.tick != 0 && hooks_.tickPeriod != 0 && cpu_.cycles() >= nextTick_) TakeTick();
  return Event::kNone;
}

// Asked after the instruction has run, with the pc and sp from before it. If it was a call,
// callExit_ begins to follow it until the program has left it again.
bool Board::CallTaken(u16 pc, u16 sp) {
  InstructionFlow f;
  f.pc = pc;
  f.sp = sp;
  FlowAfter(&f);
  if (!IsCall(f)) return false;
  callExit_.Begin(f, stackGuard_.Which());
  return true;
}

// Must be taken before ExecuteOne, which changes these values; FlowAfter fills in the other half.
InstructionFlow Board::FlowBefore() const {
  const SimRegisters& r = cpu_.regs();
  InstructionFlow f;
  f.pc = r.pc;
  f.sp = r.sp;
  f.top = cpu_.ReadLogicalWord(r.sp);
  f.jumpsThrough = JumpsThroughRegister(cpu_.ReadLogical(r.pc), cpu_.ReadLogical(static_cast<u16>(r.pc + 1)));
  return f;
}

void Board::FlowAfter(InstructionFlow* f) const {
  const SimRegisters& r = cpu_.regs();
  f->nextPc = r.pc;
  f->nextSp = r.sp;
  f->nextTop = cpu_.ReadLogicalWord(r.sp);
}

// Runs up to the given number of instructions. It ends early when the mode becomes idle or the
// program blocks; the mode, the block and a pending stop live in members, so the next call carries
// on from there.
void Board::Drive(u64 instructions) {
  SimRegisters& r = cpu_.regs();
  for (u64 n = 0; n < instructions && mode_ != Mode::kIdle && !blocked_; ++n) {
    // Kept for this pass, since the switch below may change mode_.
    Mode mode = mode_;
    u16 pc = r.pc;
    u16 sp = r.sp;
    InstructionFlow flow;
    if (mode == Mode::kStepOver) flow = FlowBefore();
    // Instruction steps and stepping over a call take no ticks, so the step is not diverted into
    // the tick routine.
    bool ticks = mode == Mode::kRun || mode == Mode::kStepStatement || mode == Mode::kStandalone;
    Event event = ExecuteOne(ticks);
    // A requested stop prefers the next statement. The countdown limits the wait: when it reaches
    // 0 the check at the end of the loop stops the program wherever it is.
    if (stopRequested_ && stopCountdown_ > 0) --stopCountdown_;
    if (mode == Mode::kStepStatement) stepLevel_.After(r.sp, stackGuard_.Which(), stackGuard_.Holds(r.sp));
    if (mode == Mode::kStandalone) {
      // Standalone ends without a stop report; breakpoints and statement points are passed over.
      if (event == Event::kExit || event == Event::kFault || event == Event::kSpin) mode_ = Mode::kIdle;
      if (event == Event::kBlocked) blocked_ = true;
      continue;
    }
    switch (event) {
      case Event::kBlocked:
        blocked_ = true;
        // A waiting program would reach no statement, so a pending stop or start is answered now.
        if (stopRequested_ || starting_) {
          Stop();
        } else {
          FlushStdio();  // a prompt before the program waits for its key
        }
        return;
      case Event::kSpin:
        // The end is reported once the peer has taken the program's output:
        // the processor waits there until then.
        if (!stopRequested_ && (stdioAckPending_ || !stdout_.empty())) {
          blocked_ = true;
          FlushStdio();
          return;
        }
        Stop();
        return;
      case Event::kExit:
      case Event::kFault:
      case Event::kBreakpoint:
        Stop();
        return;
      case Event::kStatement: {
        // A step into ends at the next statement; a step over also needs stepLevel_ to agree, so
        // statements inside called functions are passed.
        bool stepDone = mode == Mode::kStepStatement && (!stepOver_ || stepLevel_.EndsAt(r.sp, stackGuard_.Which()));
        // For an instruction step, passing the statement restart already counts as the step.
        if (stopRequested_ || starting_ || stepDone || mode == Mode::kStepInstruction) {
          Stop();
          return;
        }
        break;
      }
      case Event::kNone:
        if (mode == Mode::kStepInstruction) {
          if (stepOver_ && CallTaken(pc, sp)) {
            // The call's first instruction is still to come: the following passes run in kStepOver
            // until callExit_ reports that the call was left.
            mode_ = Mode::kStepOver;
            break;
          }
          Stop();
          return;
        }
        if (mode == Mode::kStepOver) {
          FlowAfter(&flow);
          if (callExit_.Left(flow, stackGuard_.Which())) {
            Stop();
            return;
          }
        }
        break;
    }
    if (stopRequested_ && stopCountdown_ == 0) {
      Stop();
      return;
    }
  }
  // The slice is used up: output without a newline goes out now instead of waiting for a full
  // packet.
  FlushStdio();
}

// Ends the run and reports it behind the program's output. While a stdio packet is unacknowledged
// or bytes remain, the report is kept in heldStop_ for SendHeldStop.
void Board::Stop() {
  ++stopsMade_;
  bool start = starting_;
  mode_ = Mode::kIdle;
  stopRequested_ = false;
  blocked_ = false;
  FlushStdio();
  if (stdioAckPending_ || !stdout_.empty()) {
    heldStop_ = start ? HeldStop::kStartAnswer : HeldStop::kStopped;
    return;
  }
  SendStopSequence(start);
}

void Board::ReportStopAgain() {
  ++stopsMade_;
  SendStopSequence(false);
}

void Board::SendHeldStop() {
  if (heldStop_ == HeldStop::kNone || stdioAckPending_ || !stdout_.empty()) return;
  const bool start = heldStop_ == HeldStop::kStartAnswer;
  // Cleared before sending, so one stop is reported once.
  heldStop_ = HeldStop::kNone;
  SendStopSequence(start);
}

// Sends registers, then stack, code and watch results as sendFlags_ asks, and last the packet that
// names the stop or answers the start.
void Board::SendStopSequence(bool startAnswer) {
  const SimRegisters& r = cpu_.regs();
  std::vector<u8> block;
  ReadRegisters(&block);
  SendUnasked(kDebugPacket, kDbgReadRegisters, block);
  if (sendFlags_ & 0x01) {
    std::vector<u8> stack;
    // 32 bytes upward from SP; the cast wraps the address past 0xFFFF to 0.
    for (int i = 0; i < 2 * kStackWords; ++i) stack.push_back(cpu_.ReadLogical(static_cast<u16>(r.sp + i)));
    SendUnasked(kDebugPacket, kDbgStack, stack);
  }
  if (sendFlags_ & 0x04) {
    std::vector<u8> code;
    for (std::size_t i = 0; i < kMaxCodeAnswerSize; ++i) code.push_back(cpu_.ReadLogical(static_cast<u16>(r.pc + i)));
    SendUnasked(kDebugPacket, kDbgCode, code);
  }
  if ((sendFlags_ & 0x02) && !watches_.empty()) EvaluateWatches();
  SendUnasked(kDebugPacket, startAnswer ? kDbgStart : kDbgStopped);
}

void Board::EvaluateWatches() {
  std::vector<u8> rows;
  for (Watch& watch : watches_) {
    EvaluateWatch(watch);
    rows.insert(rows.end(), watch.result.begin(), watch.result.end());
    // The code address follows the result low byte first: 0x00051234 goes out as 34 12 05 00.
    for (int shift = 0; shift < 32; shift += 8) rows.push_back(static_cast<u8>(watch.code >> shift));
    rows.push_back(watch.length);
  }
  SendUnasked(kDebugPacket, kDbgWatchResults, rows);
}

// Runs the watch's code on the program's own processor, with a budget of instructions. Registers,
// window page, block state and stack guard are put back afterwards; what the code writes to memory
// stays.
void Board::EvaluateWatch(Watch& watch) {
  const SimRegisters saved = cpu_.regs();
  const u8 page = cpu_.WindowPage();
  const bool blocked = blocked_;
  // The stack the program runs on is its own: a watch's calls leave it so.
  const StackGuard guard = stackGuard_;
  u16 entry = static_cast<u16>(watch.code);
  // A code value of 0x0005E123 means entry 0xE123 on page 5; an entry below the window needs no
  // page.
  if (entry >= kWindowStart) SetWindowPage(static_cast<u8>(watch.code >> 16));
  // The watch code is called with its own start as the return address; it has
  // finished when it returns there.
  cpu_.Push(entry);
  u16 sp = cpu_.regs().sp;
  cpu_.regs().pc = entry;
  watch.result.fill(0);
  evaluating_ = &watch;
  bool done = false;
  // Holds if the budget runs out with no other cause found.
  WatchFailure failure = WatchFailure::kCutOff;
  u8 error = 0;
  for (u64 n = 0; n < options_.watchBudget && !done; ++n) {
    // Address 0 starts the program again: a null function pointer.
    if (cpu_.regs().pc == 0) {
      failure = WatchFailure::kNullCall;
      break;
    }
    // No ticks during a watch. Breakpoints and statement points met on the way do not end it.
    Event event = ExecuteOne(false);
    if (event == Event::kExit) {
      failure = WatchFailure::kRunTimeError;
      error = cpu_.regs().main[kRegL];
      break;
    }
    if (event == Event::kFault || event == Event::kBlocked || event == Event::kSpin) {
      failure = event == Event::kFault     ? WatchFailure::kFault
                : event == Event::kBlocked ? WatchFailure::kWaitsForInput
                                           : WatchFailure::kCutOff;
      break;
    }
    // Both tests are needed: a loop back to the code's start has the same pc, but the pushed
    // address is still on the stack.
    done = cpu_.regs().pc == entry && cpu_.regs().sp == static_cast<u16>(sp + 2);
  }
  evaluating_ = nullptr;
  if (!done) {
    // Drops a result the code may already have delivered, so the marker, reason and error code
    // stand alone.
    watch.result.fill(0);
    watch.result[0] = kWatchUnfinished;
    watch.result[6] = static_cast<u8>(failure);
    watch.result[7] = error;
  }
  cpu_.regs() = saved;
  SetWindowPage(page);
  blocked_ = blocked;
  stackGuard_ = guard;
}

// Sends at most one packet; further output waits for the acknowledgement.
void Board::FlushStdio() {
  if (mode_ == Mode::kStandalone) stdout_.clear();
  if (stdioAckPending_ || stdout_.empty()) return;
  std::size_t n = std::min(stdout_.size(), kBoardStdioPacket);
  std::vector<u8> next(stdout_.begin(), stdout_.begin() + static_cast<std::ptrdiff_t>(n));
  // The peer takes a packet equal to the one before as its repeat: equal
  // outputs in a row are told apart by an empty one between them.
  if (next == lastStdio_) {
    // The bytes stay in stdout_ for a later flush: printing "A" twice as separate packets sends
    // "A", an empty packet, then "A".
    SendStdio({});
    return;
  }
  stdout_.erase(stdout_.begin(), stdout_.begin() + static_cast<std::ptrdiff_t>(n));
  SendStdio(std::move(next));
}

void Board::SendStdio(std::vector<u8> bytes) {
  lastStdio_ = std::move(bytes);
  SendUnasked(kDebugPacket, kDbgStdio, lastStdio_);
  stdioAckPending_ = true;
  stdioSentAt_ = nowMs_;
}

void Board::AskForStdin() {
  // One request is outstanding at a time, and none is made while keysReported_ is 0.
  if (keysReported_ == 0 || stdinAsked_) return;
  const u8 ask[] = {static_cast<u8>(stdinTaken_ & 0xFF), static_cast<u8>(stdinTaken_ >> 8)};
  SendUnasked(kDebugPacket, kDbgStdin, ask);
  stdinAsked_ = true;
  stdinAskedAt_ = nowMs_;
}
