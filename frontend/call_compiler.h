// Calls of functions: the argument list read last first and pushed, each
// argument checked against the callee's prototype and converted to its
// parameter's type, the call itself (direct, through the far-call forms of
// the branch emitter, or through a function pointer) and the removal of the
// arguments from the stack afterwards.
#pragma once

#include "frontend/call_prototypes.h"
#include "frontend/front_end_entries.h"
#include "platform/types.h"

struct object;

class FunctionCallCompiler : public CallCompiler {
 public:
  // The cursor after the call's '('. Afterwards callee is the call's result:
  // in the primary register (location 255) or, for a structure, on the stack
  // (254), no longer an lvalue; its function level is left for the caller to
  // remove.
  void CompileCofunctionCall(object* callee) override;
};

// The argument list of the callee at the cursor (the rewritten text): its
// arguments compiled and, with emit, converted and pushed; bytes is what was
// pushed before (the pointer of an indirect call). Returns the bytes pushed
// in all. Without emit the arguments are only checked: their code is
// discarded and their warnings are off.
i16 CompileCallArguments(object* callee, i16 bytes, bool emit);

// Serious warning 716 (with tcdmtn) when fewer arguments than parameters
// were compiled.
void CheckTooFewArguments(bool hasPrototype, i16 compiled, i16 parameterCount);

// A name that stands for a pseudo-call: nothing is called, what was pushed
// stays on the stack.
bool IsPseudoCall(const char* name);
