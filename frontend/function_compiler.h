// Function definitions: the parameter list, the prototype, the frame (the
// parameters' offsets, the register variables' static storage), the prolog,
// the body through the statement compiler and the implicit return.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

// The function being compiled.
struct FunctionState {
  bool inBody = false;       // a body is being compiled
  bool epilogDone = false;   // the epilog is in place; later returns jump to it
  ADDR24 epilogAddr = 0;
  i16 returnType = 0;
  u32 returnIndirection = 0;
  i16 paramBytes = 0;
  i16 localsSize = 0;
  i16 prologExtra = 0;
  bool ixFrame = false;
  ADDR24 functionStart = 0;
  i16 structResultOffset = 0;
  i16 functionCount = 0;
  ADDR24 rootStart = 0;          // the root code address where the definition began
  bool watchExpression = false;  // the body is a watch text (a watch compile)
  i16 frameVarReferenced = 0;    // stack and register locals named in the watch text
  bool autoVarsForbidden = false;  // a chain fragment is compiled: no frame to name
};
extern FunctionState gFunction;

// Compiles a function definition (the declarator just read; kind 2: the
// parameter list follows). 1 when the declaration ends here.
int CompileFunctionDefinition(i16 kind, i16 type, i16 storage, i32 placement);

// The frame offset of the first parameter.
i16 FirstParameterOffset();
// Is the function being compiled placed in extended memory?
bool CompilingXmemFunction();
// True once a function of this compile has a Z180 bouncer: its calls go
// through the universal bouncer, whose vector the start-up code sets.
bool UsesUniversalBouncer();
// The entry of the extended-memory function `name` at xmemEntry; answers the
// address its callers call. With bouncers: its bouncer in root. Without them
// (far calls reach the entry itself): the entry, and when its address has
// been taken already, its root stub, which the address stands for.
ADDR24 EmitXmemEntry(const char* name, ADDR24 xmemEntry);
// Gives every parameter its frame offset and every register variable its
// static storage.
void AssignParameterOffsets();

// True while the function being compiled has the step bit (statement
// debug points).
bool FunctionSteps();
