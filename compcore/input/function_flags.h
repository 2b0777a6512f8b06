// The function flags: the defaults the directives set (debug code, useix and
// the like, three bytes) and those of the function being compiled, with the
// function count a directive may preset.
#pragma once

#include "platform/types.h"

extern u8 gDefaultFuncFlags[3];
extern u8 gCurFuncFlags[3];
extern u8 gNoUseIxDefault;
extern i16 gFunctionCount;

// Flags cleared and the count zero.
void ResetFunctionFlags();
// The part every compile set-up resets: the function count.
void ResetFunctionCount();
