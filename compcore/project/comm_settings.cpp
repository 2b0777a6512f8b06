/*
 * Owns the live link settings as three globals, which a session reset replaces with freshly
 * constructed records, dropping the loaded values.
 */
#include "compcore/project/comm_settings.h"
#include "support/session_reset.h"

CommSettings gCommSettings;
BaudRates gBaudRates;
LoaderTimingOptions gLoaderTiming;

void ResetLinkSettings() {
  gCommSettings = CommSettings();
  gBaudRates = BaudRates();
  gLoaderTiming = LoaderTimingOptions();
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/comm_settings",
                                            ResetLinkSettings);
}  // namespace
