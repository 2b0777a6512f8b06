// The run-time routines that compiled code calls by name, with the register
// contract of each: where its operands are, where its result goes, what it
// keeps, what it removes from the stack and which processors have it. The
// code generator calls routines through this table; the target library
// (target/lib) defines every name, and its tests run each contract.
//
// Register model: a char, int, unsigned or pointer value is in HL (a char in
// L, H = 0); a long, unsigned long or float value is in BC:DE, BC the high
// word. A pushed left operand S lies under the return address: [SP+2] its low
// word, [SP+4] its high word. Every routine keeps IX.
#pragma once

#include <span>
#include <string_view>

#include "isa/cpu_kind.h"
#include "platform/types.h"

// Registers as bits of a set. The alternate pairs are those exx exchanges.
enum RtReg : u16 {
  kRtA = 0x0001,
  kRtF = 0x0002,
  kRtBC = 0x0004,
  kRtDE = 0x0008,
  kRtHL = 0x0010,
  kRtIX = 0x0020,
  kRtIY = 0x0040,
  kRtAltAF = 0x0080,
  kRtAltBC = 0x0100,
  kRtAltDE = 0x0200,
  kRtAltHL = 0x0400,
};
inline constexpr u16 kRtAltSet = kRtAltBC | kRtAltDE | kRtAltHL;
inline constexpr u16 kRtMainPairs = kRtBC | kRtDE | kRtHL;

enum class RtArea : u8 { Int, Long, Float, Conversion, Memory, Frame, Interrupt, Control, Check, Bit };

// Bits of RuntimeRoutine::traits.
enum : u8 {
  kRtTruthInHL = 0x01,    // HL = 0 or 1, and Z is set exactly when HL is 0
  kRtZeroTest = 0x02,     // the result is the Z flag alone: set exactly when the value is 0
  kRtAfterExx = 0x04,     // entered with the alternate set current; returns with the main set current
  kRtInlineBytes = 0x08,  // data follows the call; the routine returns past it
  kRtNoReturn = 0x10,     // never returns to its caller
  kRtCallerDrops = 0x20,  // leaves the pushed operand for the caller to drop
  kRtJumpsAway = 0x40,    // continues at an address it computes, its return address dropped
};

// Processors of a routine, as bits of 1 << CpuKindNumber.
inline constexpr u8 kRtOnZ180 = 1 << CpuKindNumber(CpuKind::Z180);
inline constexpr u8 kRtOnQuendle = 1 << CpuKindNumber(CpuKind::Quendle);
inline constexpr u8 kRtOnBoth = kRtOnZ180 | kRtOnQuendle;

struct RuntimeRoutine {
  const char* name;   // the label compiled code references ('.' already '_')
  RtArea area;
  u8 processors;      // the processors whose library defines it
  i8 popped;          // stack bytes the routine removes under its return address (negative: adds)
  u16 kept;           // registers whose values the routine keeps
  u8 traits;
  const char* operands;  // where the operands are on entry
  const char* result;    // where the result is on return
};

// Every routine, grouped by area.
std::span<const RuntimeRoutine> RuntimeRoutines();
// The routine of that label, or null.
const RuntimeRoutine* FindRuntimeRoutine(std::string_view name);
bool RuntimeRoutineOn(const RuntimeRoutine& routine, CpuKind cpu);

// Error codes a run-time check stops with: the routine jumps to the exit
// routine __xexit__ with HL = page << 8 | code and HL' = the address of the
// failing call.
enum RuntimeErrorCode : u8 {
  kRtErrIndexRange = 228,  // abound_e: an array index beyond its bound
  kRtErrPointerStore = 229,  // bound_e: a store through a pointer into a page not writable
  kRtErrStackOverflow = 230,  // a frame routine found the stack below its area
};
