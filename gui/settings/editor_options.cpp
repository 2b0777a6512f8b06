/*
 * Holds the editor and search settings as plain globals and registers a session reset that assigns
 * the same starting values again; both lists must agree.
 */
#include "gui/settings/editor_options.h"

#include "support/session_reset.h"

i16 gTabSize = 3;
i16 gAutoIndent = 1;
i16 gRemoveTrailingWhitespace = 1;
i16 gCaseSensitiveSearch = 0;
i16 gSearchFromCursor = 1;
i16 gNoPromptReplace = 0;

namespace {

const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/editor_options", [] {
  gTabSize = 3;
  gAutoIndent = 1;
  gRemoveTrailingWhitespace = 1;
  gCaseSensitiveSearch = 0;
  gSearchFromCursor = 1;
  gNoPromptReplace = 0;
});

}  // namespace
