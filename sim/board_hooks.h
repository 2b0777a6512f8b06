// The table by which a BIOS running on the simulated board names its hooks:
// the entries the board carries out natively when the program reaches them,
// and the cells it keeps. sim/README.md ("BIOS hooks") is the contract.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "sim/cpu.h"

// Root logical address of the table and its size (version 3; version 1 ends
// before the kbhit entry, at 18, version 2 before the stack fields, at 20).
constexpr u16 kBiosHookTableAddress = 0x0040;
constexpr std::size_t kBiosHookTableSize = 26;
// The first four bytes: "VKH" and the version (1 or later is read).
constexpr u8 kBiosHookSignature[4] = {'V', 'K', 'H', 1};
// The first version whose table holds the kbhit entry.
constexpr u8 kBiosHookVersionKbhit = 2;
// The first version whose table names the stack.
constexpr u8 kBiosHookVersionStack = 3;
// The tick period counts in units of this many clock cycles.
constexpr u64 kBiosTickUnit = 1024;

struct BiosHooks {
  bool present = false;  // the signature was found
  u16 putc = 0;          // stdio output of the character in L
  u16 getc = 0;          // stdio input: the character in HL
  u16 exit = 0;          // the run-time error exit (HL = XPC << 8 | code, HL' = address)
  u16 watch = 0;         // the watch result: 10 bytes at SP + 2
  u16 tick = 0;          // the timer tick routine
  u16 tickPeriod = 0;    // cycles between ticks in kBiosTickUnit; 0: no tick
  u16 tagCell = 0;       // the 2-byte debug tag cell
  u16 kbhit = 0;         // the waiting-key test: HL = 1 when an input character waits, else 0
  u16 stack = 0;         // the program names the stack it moves to: HL lowest address, DE one past the top
  u16 stackLow = 0;      // the BIOS's stack: its lowest address
  u16 stackTop = 0;      // and its top, the SP it starts with; 0: no stack named

  // True when address is the entry of a hook the board carries out itself.
  bool IsEntry(u16 address) const {
    return present && address != 0 &&
           (address == putc || address == getc || address == exit || address == watch || address == kbhit ||
            address == stack);
  }
};

// Reads the table from root memory as the processor sees it; a table without
// the signature gives no hooks.
BiosHooks ReadBiosHooks(const SimCpu& cpu);

// The board's timer tick, taken like an interrupt when the processor lets it
// in: the return address pushed and the tick routine entered, with the
// Quendle's priority raised to 1 or the Z180's interrupts disabled. False when
// interrupts are held off: the tick stays pending.
bool EnterTick(SimCpu& cpu, const BiosHooks& hooks);
