/*
 * Both functions look the name up in the routine table and accept it only when its entry covers
 * the target processor.
 */
#include "codegen/runtime_call.h"

#include <string>

#include "codegen/runtime_routines.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

bool RuntimeRoutineAvailable(std::string_view name) {
  const RuntimeRoutine* routine = FindRuntimeRoutine(name);
  return routine != nullptr && RuntimeRoutineOn(*routine, gTargetCpuKind);
}

void CallRuntimeRoutine(std::string_view name) {
  const RuntimeRoutine* routine = FindRuntimeRoutine(name);
  if (routine == nullptr || !RuntimeRoutineOn(*routine, gTargetCpuKind)) {
    // A view need not end in a zero, so the string copy supplies one.
    ReportErrorHere(kMsgRuntimeRoutineMissing, std::string(name).c_str());
    return;
  }
  EmitRuntimeCall(routine->name);
}
