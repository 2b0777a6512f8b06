/*
 * Supplies a build's tick-count stamp, cut to 32 bits and so wrapping after about 49.7 days, and
 * zeroes the xdata base on session reset.
 */
#include "compcore/driver/compile_summary.h"

#include "platform/clock.h"
#include "support/session_reset.h"

u32 gXdataBase = 0;

namespace {
void ResetSummary() { gXdataBase = 0; }
const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/compile_summary", ResetSummary);
}  // namespace

u32 SummaryTime(bool includeTimeStamp) { return includeTimeStamp ? static_cast<u32>(NowMs()) : 0xFFFFFFFFu; }
