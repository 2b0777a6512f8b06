#include "compcore/libraries/library_input_seam.h"

#include "support/session_reset.h"

namespace {
LibraryLinkHooks* gLinkHooks = nullptr;
}  // namespace

LibraryLinkHooks& LibLink() { return gLinkHooks != nullptr ? *gLinkHooks : StandardLibraryLinkHooks(); }
void SetLibraryLinkHooks(LibraryLinkHooks* hooks) { gLinkHooks = hooks; }

LibraryInThread::~LibraryInThread() = default;

void LibraryInThread::Close() {
  ReleaseFile();
  LibraryLinkHooks& hooks = LibLink();
  hooks.ClearBlockStack();
  hooks.EndDebugPointFile(hooks.CurrentSourceLine(), hooks.CurrentSourceColumn(), hooks.CurrentCodeAddress());
}

namespace {
void ResetLinkHooksSeam() { SetLibraryLinkHooks(nullptr); }
const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_input_seam", ResetLinkHooksSeam);
}  // namespace
