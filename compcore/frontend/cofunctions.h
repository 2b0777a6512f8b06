// Cofunctions: functions whose body runs a little at each call from a
// waitfordone, in a static frame per instance with a state block of its own.
// Their entry (descriptor, frames, the prologue through "cofprolog_"), their
// common exit through "cofepilog_", the call protocol seen from the caller,
// and the waitfordone / waitforfirstdone expressions that call them.
#pragma once

#include "compcore/frontend/front_end_entries.h"
#include "platform/types.h"

struct object;

// Is the function being compiled a cofunction?
bool CompilingCofunction();
// The instance count of a callee (0: an ordinary function).
int CofunctionInstances(const object* callee);

// Reserves the frames, emits the descriptor, defines the entry point and
// emits the prologue; the body's context is installed until EndCofunction.
void EmitCofunctionEntry(const char* name, i16 localsSize, i16 paramBytes);
// The return path and the common exit (a return emits it once).
void EmitCofunctionEpilogue();
void EndCofunction();

// The call of a cofunction from a waitfordone element: CofunctionCallStart
// before the arguments (the jump that skips them after the first pass),
// CofunctionCallArgumentsDone after them, CofunctionCallEmit for the call
// with the caller's identification, CofunctionCallFinish for the clean-up.
struct CofunctionCall {
  bool skipArguments = false;
  JumpRecord skip;
};
void CofunctionCallStart(CofunctionCall* call, bool hasArguments);
void CofunctionCallArgumentsDone(CofunctionCall* call);
void CofunctionCallIdentify();
void CofunctionCallFinish(i16 argumentBytes);

class CostateExpressionCompiler : public CostateExpressions {
 public:
  void CompileWaitfordoneExpr(object* result, i16 firstDone) override;
};
