// The code of the program's slice bodies: it runs on the slice's own stack,
// so the frame of the function around it is not where its offsets point.
#pragma once

#include "support/addr24.h"

// The body of a slice takes the code from start up to (not including) end.
// A body compiled again at the same start replaces the one before.
void AddSliceBody(ADDR24 start, ADDR24 end);
// The code at the address lies in a slice body.
bool InSliceBody(ADDR24 address);
// Forgets every body (a new build).
void ResetSliceBodies();
