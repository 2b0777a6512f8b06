// Operator code run on the emulator together with the target library's
// run-time routines: the routines are assembled at kRtCodeAt (the target
// library fixture), their labels declared in the compile session, and the
// generated code placed after them.
#pragma once

#include <string>
#include <vector>

#include "sim/cpu.h"
#include "tests/codegen/operand_fixture.h"
#include "tests/target/target_library.h"

inline constexpr u16 kOperatorCodeAt = 0x7000;

// Every integer and long routine the operators and conversions may call.
const std::vector<std::string>& OperatorRoutineNames();

class OperatorSession {
 public:
  explicit OperatorSession(CpuKind cpu, const std::vector<std::string>& names = OperatorRoutineNames());

  // Runs the generated code with the routines loaded; stops at the rst 28h
  // appended to the code.
  SimStop Run(SimCpu& sim, u16 sp, u16 ix);
  // Names of run-time routines the code references that the library image
  // does not hold.
  std::vector<std::string> MissingRoutines() const;

  const RtImage& routines;
  OperandSession session;
};
