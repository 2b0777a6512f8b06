// Calls of run-time routines by the code generator's operators and
// conversions: every name goes through the run-time routine table, so that a
// call the target library cannot answer is caught at compile time.
#pragma once

#include <string_view>

// Emits a call of the routine; an internal error when the table has no such
// routine for the processor compiled for.
void CallRuntimeRoutine(std::string_view name);
// Does the table hold the routine for the processor compiled for?
bool RuntimeRoutineAvailable(std::string_view name);
