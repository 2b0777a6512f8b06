/*
 * Holds the limits, switches and counters of message reporting, with resets of two depths. The
 * compile reset clears the counters and turns reports on but leaves limits and switches alone; the
 * run reset restores those as well.
 */
#include "compcore/input/report_counts.h"

#include "support/session_reset.h"

i16 gMaxWarningsShown[2] = {50, 50};
i16 gMaxErrorsShown = 10;
u8 gStopPastErrorLimit = 0;
i16 gSeriousWarningsOn = 1;
i16 gTrivialWarningsOn = 1;
u8 gReportsEnabled = 1;
u8 gExprFailed = 0;
i16 gErrorCount = 0;
i16 gCompileAborted = 0;

// These values repeat the initialisers above, so a changed default must be changed in both.
void ResetReportSettings() {
  gMaxWarningsShown[0] = 50;
  gMaxWarningsShown[1] = 50;
  gMaxErrorsShown = 10;
  gStopPastErrorLimit = 0;
  gSeriousWarningsOn = 1;
  gTrivialWarningsOn = 1;
  gExprFailed = 0;
  ResetReportCounts();
}

void ResetReportCounts() {
  gReportsEnabled = 1;
  gErrorCount = 0;
  gCompileAborted = 0;
}

namespace {
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/report_counts",
                                                   ResetReportCounts);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/report_counts",
                                               ResetReportSettings);
}  // namespace
