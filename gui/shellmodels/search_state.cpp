/*
 * Holds the search state that the dialogs and search again share, and registers a reset that
 * empties both texts and zeroes the four flags.
 */
#include "gui/shellmodels/search_state.h"

#include "support/session_reset.h"

std::string gFindText;
std::string gReplaceText;
i16 gSearchBackward = 0;
i16 gSearchWholeWord = 0;
i16 gReplaceInSelection = 0;
i16 gLastSearchWasReplace = 0;

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/search_state", [] {
  gFindText.clear();
  gReplaceText.clear();
  gSearchBackward = gSearchWholeWord = gReplaceInSelection = gLastSearchWasReplace = 0;
});
}  // namespace
