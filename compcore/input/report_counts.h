// What the reporters count and how far they go: the limits of listed
// messages, the warning switches and the error counters of a compile.
#pragma once

#include "platform/types.h"

extern i16 gMaxWarningsShown[2];  // the warning limit is the sum of both halves
extern i16 gMaxErrorsShown;       // the number of errors shown
extern u8 gStopPastErrorLimit;    // set: the compile stops at the first error past gMaxErrorsShown
extern i16 gSeriousWarningsOn;
extern i16 gTrivialWarningsOn;
extern u8 gReportsEnabled;
extern u8 gExprFailed;            // an error was reported in the current expression
extern i16 gErrorCount;
extern i16 gCompileAborted;

// Limits and switches back at their start-up values, counters cleared.
void ResetReportSettings();
// The part every compile set-up resets: counters cleared, reports on.
void ResetReportCounts();
