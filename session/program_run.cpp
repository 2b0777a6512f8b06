/*
 * Works in turns: each pass of the outer loop reads the registers, compares the PC with the two
 * exit addresses, and either returns a result or sets the program going again. The inner loop then
 * pumps the link while the callbacks set on the comm's events record a stop, pass output on and
 * answer key requests. A stop asked for after a quiet spell ends the run only if the PC is at an
 * exit.
 */
#include "session/program_run.h"

#include <algorithm>

#include "link/link_errors.h"
#include "link/link_failure.h"
#include "resources/message_names.h"
#include "support/addr24.h"

namespace {

// The program is asked where it is after this long without output.
constexpr i64 kQuietProbeMs = 500;
constexpr i64 kPumpSliceMs = 20;

// Keys typed ahead, handed to the program one at a time on its requests.
class KeyQueue {
 public:
  KeyQueue(TargetComm& comm, ProgramRunIo& io) : comm_(comm), io_(io) {}
  // Takes what was typed; reports new keys to the board.
  void Poll() {
    if (ended_) return;
    const std::size_t before = keys_.size();
    ended_ = !io_.TakeKeys(keys_);
    // Reports how many keys wait, not how many are new; the count is one byte, so 300 waiting keys
    // go out as 255.
    if (keys_.size() != before) comm_.SendStdioCharCount(static_cast<u8>(std::min<std::size_t>(keys_.size(), 255)));
  }
  void Requested() {
    if (keys_.empty()) return;
    const u8 key = keys_.front();
    keys_.pop_front();
    comm_.SendStdinChar(key);
  }

 private:
  TargetComm& comm_;
  ProgramRunIo& io_;
  std::deque<u8> keys_;
  bool ended_ = false;
};

}  // namespace

ProgramRunResult RunProgramToEnd(TargetComm& comm, LinkHost& host, const LoadedProgram& program, i64 stopLimitMs,
                                 ProgramRunIo& io) {
  bool stopped = false;
  i64 lastOutput = host.NowMs();
  KeyQueue input(comm, io);
  TargetEvents& events = comm.Events();
  events.stopped = [&](u8) { stopped = true; };
  events.stdioOutput = [&](std::span<const u8> bytes) {
    io.Output(bytes);
    lastOutput = host.NowMs();
  };
  events.stdinRequested = [&] { input.Requested(); };
  bool probing = false;
  for (;;) {
    // Where it stopped, asked for: the registers sent with the stop may have
    // been lost on the way.
    comm.ReadTargetRegisters();
    const RegisterRecord& r = comm.Registers();
    const u16 pc = Addr24Logical(r.pc);
    ProgramRunResult result;
    // An exit address of 0 turns the check off. With HL at 0x12E4 the code is 0xE4 and the bank
    // 0x12.
    if (program.errorExit != 0 && pc == program.errorExit) {
      result.end = ProgramRunEnd::kRunTimeError;
      result.errorCode = static_cast<u8>(r.hl & 0xFF);
      result.errorBank = static_cast<u8>(r.hl >> 8);
      result.errorAddress = r.hlAlt;
      return result;
    }
    if (program.normalEnd != 0 && pc == program.normalEnd) return result;
    // On the first pass nothing has stopped yet, so the program is started; a stop this loop asked
    // for is no end either, and the program goes on.
    if (stopped && !probing) {
      result.end = ProgramRunEnd::kStopped;
      result.stopAddress = r.pc;
      return result;
    }
    // Cleared before the run request, so that a stop reported while it is under way is kept.
    stopped = false;
    probing = false;
    comm.RunTargetProgram();
    lastOutput = host.NowMs();
    i64 probedAt = 0;
    while (!stopped) {
      if (host.QuitRequested())
        throw xLinkFailure(kMsgQuitDuringLink, "the run was stopped", "session\\program_run", __LINE__);
      host.Pump(host.NowMs() + kPumpSliceMs);
      input.Poll();
      if (!probing && !stopped && host.NowMs() - lastOutput >= kQuietProbeMs) {
        probing = true;
        probedAt = host.NowMs();
        comm.StopTargetProgram();
      }
      if (probing && !stopped && host.NowMs() - probedAt >= stopLimitMs) {
        throw xLinkFailure(kMsgNoAnswer,
                           comm.Link().FailureDetail() + ": the program did not stop within " +
                               DurationText(stopLimitMs),
                           "session\\program_run", __LINE__);
      }
    }
  }
}
