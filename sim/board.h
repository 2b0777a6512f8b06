// The simulated board's monitors. The board has 512 KB of flash and 512 KB of
// RAM in one 1 MB store, seen through two mappings: the boot mapping of the
// pilot monitor (RAM low, flash high) and the run mapping of the BIOS monitor
// (flash low, RAM high), which is the processor's physical space. The pilot
// monitor answers the system packets; the BIOS monitor answers every packet of
// the catalogue and is the debug kernel: it runs the loaded program on the CPU
// emulator, stops at statements and breakpoints, steps, carries out the BIOS
// hooks and evaluates watches. Transport-free: packets come in through
// HandlePacket and leave through the sink; the serial line and the TCP session
// frame them.
#pragma once

#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "isa/cpu_kind.h"
#include "platform/types.h"
#include "sim/board_hooks.h"
#include "sim/call_exit.h"
#include "sim/stack_guard.h"
#include "sim/step_level.h"
#include "sim/board_id.h"
#include "sim/cpu.h"

struct BoardOptions {
  CpuKind cpu = CpuKind::Quendle;
  BoardIdentity identity;
  u32 maxBaud = 115200;        // (0,6) accepts rates up to this one
  u8 watchLimit = 8;
  u8 breakpointLimit = 32;  // as many as the debugger options' Max Breakpoints holds by default
  u64 startBudget = 2'000'000;  // instructions a start runs to reach its first statement
  u64 stopBudget = 1'000'000;   // instructions a stop request waits for the next statement
  u64 watchBudget = 200'000;    // instructions one watch may take
};

enum class BoardPhase : u8 { kPilot, kBios };

// Sizes of the store.
constexpr u32 kBoardStoreSize = 0x100000;
constexpr u32 kBoardHalf = 0x80000;
// Where the ID block lies in the run mapping: the top of flash.
constexpr u32 kBoardIdBlockStore = kBoardHalf - kIdBlockSize;
// Stdio output: the most one (1,21) packet carries, and what the board keeps
// waiting for an acknowledgement before the program waits.
constexpr std::size_t kBoardStdioPacket = 256;
constexpr std::size_t kBoardStdioBuffer = 1024;
constexpr std::size_t kBoardStdinQueue = 256;
// Output not acknowledged within this time is sent again.
constexpr i32 kBoardStdioRepeatMs = 500;
// A stdin request without an answer is asked again after this time.
constexpr i32 kBoardStdinRetryMs = 1000;

// Reasons of the board's (0,0) refusal [reason][type][subtype].
constexpr u8 kBoardNakUnknown = 1;  // a packet the board does not know
constexpr u8 kBoardNakNotNow = 2;   // a debug packet before the BIOS runs

class Board {
 public:
  using Sink = std::function<void(u8 type, u8 subtype, std::span<const u8> data)>;

  explicit Board(const BoardOptions& options);

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  const BoardOptions& options() const { return options_; }
  BoardPhase phase() const { return phase_; }
  SimCpu& cpu() { return cpu_; }
  const SimCpu& cpu() const { return cpu_; }
  const BiosHooks& hooks() const { return hooks_; }

  // The reset line: the program stops, the boot mapping and the pilot monitor
  // come back; memory keeps its contents, and nothing else of what a peer set
  // before (breakpoints, watches, send flags, stdio and its acknowledgement,
  // a held stop) is left for the next.
  void ResetToBoot();
  // A new peer on the line: packets the board sends by itself wait for its
  // first request.
  void PeerOpened();
  // One good frame from the peer.
  void HandlePacket(u8 type, u8 subtype, std::span<const u8> data);
  // True while the program runs and is not waiting for the peer.
  bool WantsTime() const;
  // Runs the program for up to `instructions`.
  void Run(u64 instructions);
  // The millisecond clock: asks again for stdin when a request went unanswered.
  void Tick(i32 nowMs);
  // 0 running, 1 programmed (stopped), 2 waiting (no program started yet).
  u16 Status() const;

  // Memory as the monitors address it: physical addresses of the current
  // mapping, and logical addresses with a window page.
  u32 BusToStore(u32 physical) const;
  u32 LogicalToStore(u16 logical, u8 page) const;
  u8 ReadStore(u32 store) const { return cpu_.ReadPhysical(store); }
  void WriteStore(u32 store, u8 value);

 private:
  enum class Mode : u8 { kIdle, kRun, kStepStatement, kStepInstruction, kStepOver, kStandalone };
  enum class Event : u8 { kNone, kStatement, kBreakpoint, kExit, kFault, kBlocked, kSpin };
  struct Breakpoint {
    u32 store;
    u8 saved;
  };
  struct Watch {
    u32 code;  // ADDR24 as the IDE sent it
    u8 length;
    std::array<u8, 10> result{};
  };

  // board.cpp: answers, memory and the system packets.
  void Answer(u8 type, u8 subtype, std::span<const u8> data = {});
  void Refuse(u8 type, u8 subtype, std::span<const u8> data = {});
  void Nak(u8 reason, u8 type, u8 subtype);
  void SendUnasked(u8 type, u8 subtype, std::span<const u8> data = {});
  void HandleSystem(u8 subtype, std::span<const u8> data);
  // The network loader's packets and the TCP poll, answered in either phase.
  void HandleLoader(u8 subtype, std::span<const u8> data);
  void MemoryRequest(u8 subtype, std::span<const u8> data);
  void EraseFlash(std::span<const u8> data);
  void EnterBios();

  // board_debug.cpp: the debug packets.
  void HandleDebug(u8 subtype, std::span<const u8> data);
  void ToggleBreakpoint(std::span<const u8> data);
  void RemoveBreakpoints();
  void DropBreakpointsAt(u32 store, u32 count);
  void AddWatch(std::span<const u8> data);
  void ReadRegisters(std::vector<u8>* block) const;
  void WriteRegisters(std::span<const u8> block);
  void SetWindowPage(u8 page);
  void ResetProgram();
  void Start(bool standalone);
  void Step(u8 how);
  // A run or step request is taken when it carries no stop count (after its
  // own data, from at) or the count of the stop the board is at; else it is
  // a copy, which runs nothing.
  bool GoIsCurrent(std::span<const u8> data, std::size_t at) const;
  void StdinChar(std::span<const u8> data);

  // board_run.cpp: the program on the processor.
  Event ExecuteOne(bool ticks);
  bool JumpsToItself(u16 pc) const;
  Event CarryOutHook(u16 entry);
  void ReturnFromHook();
  void TakeTick();
  void Drive(u64 instructions);
  bool CallTaken(u16 pc, u16 sp);
  // What the instruction about to run at the PC may do to the flow.
  InstructionFlow FlowBefore() const;
  void FlowAfter(InstructionFlow* f) const;
  void Stop();
  // A step that moves nothing: the stop is reported again, as a stop of its own.
  void ReportStopAgain();
  void SendStopSequence(bool startAnswer);
  void EvaluateWatches();
  void EvaluateWatch(Watch& watch);
  void FlushStdio();
  void SendStdio(std::vector<u8> bytes);
  void SendHeldStop();
  void AskForStdin();

  BoardOptions options_;
  SimCpu cpu_;
  Sink sink_;
  BoardPhase phase_ = BoardPhase::kPilot;
  BiosHooks hooks_;
  StackGuard stackGuard_;

  bool peerReady_ = true;
  std::vector<std::vector<u8>> held_;  // type, subtype, data of packets waiting for the peer

  // Network loader: where the pilot goes.
  static constexpr u32 kDefaultPilotAddress = 0x4000;
  u32 pilotAddress_ = kDefaultPilotAddress;

  // Run state.
  Mode mode_ = Mode::kIdle;
  bool started_ = false;
  bool starting_ = false;
  bool blocked_ = false;
  bool stopRequested_ = false;
  u64 stopCountdown_ = 0;
  bool stepOver_ = false;  // bit 0 of the step request
  StepLevel stepLevel_;  // where a statement step over ends
  CallExit callExit_;  // the call an instruction step over runs
  u8 sendFlags_ = 0;
  u64 nextTick_ = 0;
  std::vector<Breakpoint> breakpoints_;
  std::vector<Watch> watches_;
  Watch* evaluating_ = nullptr;

  // Stdio.
  std::vector<u8> stdout_;
  bool stdioAckPending_ = false;
  // The output packet last sent, and when: repeated until acknowledged.
  std::vector<u8> lastStdio_;
  i32 stdioSentAt_ = 0;
  // A stop is reported once all output before it has been acknowledged.
  enum class HeldStop : u8 { kNone, kStopped, kStartAnswer };
  HeldStop heldStop_ = HeldStop::kNone;
  // Stops made, each counted when the program stops (a stop held back
  // behind output counts at once, so two stops before the first is reported
  // count two): the debug poll tells them.
  u16 stopsMade_ = 0;
  std::deque<u8> stdin_;
  u8 keysReported_ = 0;
  bool stdinAsked_ = false;
  i32 stdinAskedAt_ = 0;
  // Characters taken from the peer: each ask carries it and each answer
  // gives it back, so a lost answer is sent again and a copy or a late one
  // is dropped. Never reset, so an answer of a program before cannot pass
  // for the answer of the next.
  u16 stdinTaken_ = 0;
  i32 nowMs_ = 0;
};
