/*
 * Holds the build's options and registers a session reset that puts back the defaults BuildOptions
 * declares.
 */
#include "driver/build_options.h"

#include "support/session_reset.h"

BuildOptions gBuildOptions;

namespace {
void ResetBuildOptions() { gBuildOptions = BuildOptions{}; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/build_options",
                                            ResetBuildOptions);
}  // namespace
