// Cofunctions: functions whose body runs a little at each call from a
// waitfordone, in a static frame per instance with a state block of its own.
// Their entry (descriptor, frames, the prologue through "cofprolog_"), their
// common exit through "cofepilog_", the call protocol seen from the caller,
// and the waitfordone / waitforfirstdone expressions that call them.
#pragma once

#include "frontend/front_end_entries.h"
#include "platform/types.h"

struct object;
struct SymbolEntry;

// Is the function being compiled a cofunction?
bool CompilingCofunction();
// Is an everytime block being compiled? When it is, reports that the
// statement `what` may not stand there and answers true.
bool InEverytimeBlock();
bool RefusedInEverytime(const char* what);
// The instance count of a callee (0: an ordinary function).
int CofunctionInstances(const object* callee);

// Marks the function symbol as the cofunction being defined (its instance
// count and whether it is single-user), for its callers.
void NoteCofunctionSymbol(SymbolEntry* e);
// The instance count a cofunction symbol carries; 0 for any other symbol or none.
int SymbolInstances(const SymbolEntry* e);
// Is the symbol a cofunction (single-user ones included)?
bool IsCofunctionSymbol(const SymbolEntry* e);
// The everytime and abandon blocks that may stand before the body: none yet,
// then one at the cursor (false when none is there).
void BeginCofunctionSections();
bool CompileCofunctionSection();
// Reserves the frames, emits the descriptor, defines the entry point and
// emits the prologue; the body's context is installed until EndCofunction.
void EmitCofunctionEntry(const char* name, i16 localsSize, i16 paramBytes);
// The return path and the common exit (a return emits it once).
void EmitCofunctionEpilogue();
void EndCofunction();

// name[index] of an indexed cofunction: the instance the call that follows
// names (kept in the caller's state block when it is not a constant).
void CompileCofunctionIndex(object* callee, object* index);
void ForgetCofunctionIndex();

// The call of a cofunction from a waitfordone element: CofunctionCallStart
// before the arguments (the jump that skips them when they are not taken),
// CofunctionCallArgumentsDone after them, CofunctionCallIdentify before the
// call (the instance, the call's index, a single-user call's busy byte, the
// caller's state block), CofunctionCallFinish for the clean-up.
struct CofunctionCall {
  bool skipArguments = false;
  JumpRecord skip;
  bool singleUser = false;
  int instances = 0;
  bool indexed = false;
  bool constantIndex = false;
  i32 instance = 0;
  ADDR24 busyByte = 0;
};
void CofunctionCallStart(CofunctionCall* call, const object* callee, bool hasArguments);
void CofunctionCallArgumentsDone(CofunctionCall* call);
void CofunctionCallIdentify(const CofunctionCall* call);
void CofunctionCallFinish(const CofunctionCall* call, i16 argumentBytes);

class CostateExpressionCompiler : public CostateExpressions {
 public:
  void CompileWaitfordoneExpr(object* result, i16 firstDone) override;
};
