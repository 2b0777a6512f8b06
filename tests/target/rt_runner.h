// Calls a run-time routine of the target library in the CPU emulator: the
// registers set, words pushed under the return address, the routine entered
// as a call, the run stopped when it returns.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codegen/runtime_routines.h"
#include "sim/cpu.h"
#include "tests/sim/machine.h"
#include "tests/target/target_library.h"

inline constexpr u16 kRtReturnAt = 0x0100;  // holds rst 28h: the routine's return stops the run

struct RtRegs {
  u16 hl = 0, de = 0, bc = 0, a = 0;
};

struct RtOutcome {
  SimStop stop = SimStop::None;
  u16 pc = 0;  // where the run stopped
  u16 returnTo = kRtReturnAt;
  SimRegisters before, after;
  u16 spBefore = 0;  // SP at the call, before the return address
  u64 cycles = 0;
  // The word at SP+offset after the return.
  std::vector<u16> stackAfter;
  bool Returned() const { return stop == SimStop::Rst28 && pc == returnTo; }
  i32 Popped() const { return static_cast<i32>(after.sp) - static_cast<i32>(spBefore); }
  u32 BCDE() const { return static_cast<u32>(after.bc()) << 16 | after.de(); }
};

class RtRunner {
 public:
  RtRunner(CpuKind cpu, const std::vector<std::string>& names, const std::vector<std::string>& program = {});
  // Calls the routine with the registers; stack[0] lies at SP+2 on entry.
  // Every other register holds a pattern so that changes show. The return
  // address is returnTo (where a rst 28h must stand).
  RtOutcome Call(const std::string& routine, const RtRegs& in, const std::vector<u16>& stack = {},
                 u16 returnTo = kRtReturnAt, u64 maxCycles = 2'000'000);
  // Runs the code at kCodeAt, a rst 28h after it, from the registers as they are.
  SimStop Run(const std::vector<u8>& code, u64 maxCycles = 1'000'000);
  Machine& machine() { return machine_; }
  const RtImage& image() const { return image_; }
  CpuKind cpu() const { return cpu_; }

 private:
  SimStop RunHere(u64 maxCycles);

  CpuKind cpu_;
  const RtImage& image_;
  Machine machine_;
  std::map<u16, std::vector<std::string>> entries_;  // the table's routines in the image, by address
};

// The routines of the table that some run entered, on each processor. A test
// that runs a routine another way notes it too.
std::set<std::pair<CpuKind, std::string>>& RoutinesReached();
void NoteRoutineReached(CpuKind cpu, const std::string& name);

// A value of 32 bits as the two words a push of BC then DE leaves: low word first.
std::vector<u16> Words(u32 value);
std::vector<u16> Words(u32 first, u32 second);

// Checks that the registers the routine's contract keeps came back unchanged;
// skip names registers that hold results in this call.
void ExpectKept(const RuntimeRoutine& routine, const RtOutcome& outcome, const std::string& context);

// The routine's table entry; fails the test when it is missing.
const RuntimeRoutine& Routine(const std::string& name);
