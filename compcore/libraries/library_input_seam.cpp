/*
 * Holds the link hooks in force and the closing sequence that line sources share, which reports to
 * those hooks.
 */
#include "compcore/libraries/library_input_seam.h"

#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<LibraryLinkHooks> gLinkHooks;
}  // namespace

LibraryLinkHooks& LibLink() { return gLinkHooks.Get(); }
void SetLibraryLinkHooks(LibraryLinkHooks* hooks) { gLinkHooks.Install(hooks); }
void SetStandardLibraryLinkHooks(LibraryLinkHooks* hooks) { gLinkHooks.SetStandard(hooks); }

LibraryInThread::~LibraryInThread() = default;

// ReleaseFile is virtual, so a derived source drops its own file first. Line, column and code
// address are asked for only after EndOfPart has returned.
void LibraryInThread::Close() {
  ReleaseFile();
  LibraryLinkHooks& hooks = LibLink();
  hooks.EndOfPart();
  hooks.EndDebugPointFile(hooks.CurrentSourceLine(), hooks.CurrentSourceColumn(), hooks.CurrentCodeAddress());
}

namespace {
void ResetLinkHooksSeam() { SetLibraryLinkHooks(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_input_seam",
                                            ResetLinkHooksSeam);
}  // namespace
