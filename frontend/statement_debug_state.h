// Where the statement debug-point emitter stands: the source position of the
// last statement debug point, the address of its rst 28h and the code address
// right after its code. A statement at another position gets a new point.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

extern i16 gLastDebugLine;
extern i16 gLastDebugColumn;
extern ADDR24 gLastRst28Addr;
extern ADDR24 gAfterDebugPoint;

// No point yet: position 0, and an address after the last point that no
// code address equals.
void ResetStatementDebugState();
