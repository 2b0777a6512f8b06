// A loaded program run from reset without a debugger: the processor runs
// until the program ends, stops at a run-time error, faults or uses up its
// cycles; the BIOS hooks (sim/README.md) serve stdio from and to the caller,
// the timer tick is taken and the stack checked as on the board. Statements
// (rst 28h) are passed over.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"
#include "sim/board_hooks.h"
#include "sim/cpu.h"

enum class ProgramEnd : u8 {
  kExited,      // reached the end address (the BIOS's __xexit)
  kRunError,    // reached the exit hook (__xexit__)
  kFault,       // a trap, halt or sleep
  kCycleLimit,  // the cycles ran out
  kInterrupted, // the caller's interrupted test said so (a signal, a time limit)
};

struct ProgramOutcome {
  ProgramEnd end = ProgramEnd::kCycleLimit;
  u16 errorCode = 0;     // a run-time error: the code (L of HL)
  u8 errorPage = 0;      // and the page (H of HL)
  u16 errorAddress = 0;  // and HL', the address of the error
  u16 stopAddress = 0;   // where the processor stopped
  u64 cycles = 0;
};

struct ProgramIo {
  std::function<void(u8)> put;
  // The next input character, or -1 at the end of the input.
  std::function<int()> get;
  // True when an input character waits (the kbhit entry); none: never.
  std::function<bool()> waiting;
  // True when the run is to end now (a signal came, a time limit passed);
  // asked every few thousand instructions. None: never.
  std::function<bool()> interrupted;
};

// Runs the processor's memory from reset (PC 0). exitAddress: the root
// logical address whose arrival ends the program normally (0: none).
ProgramOutcome RunProgram(SimCpu& cpu, u16 exitAddress, u64 maxCycles, const ProgramIo& io);
