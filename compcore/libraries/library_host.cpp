#include "compcore/libraries/library_host.h"

#include "support/session_reset.h"

namespace {
LibraryHost* gLibraryHost = nullptr;
}  // namespace

LibraryHost& LibHost() { return gLibraryHost != nullptr ? *gLibraryHost : StandardLibraryHost(); }
void SetLibraryHost(LibraryHost* host) { gLibraryHost = host; }

namespace {
void ResetHostSeam() { SetLibraryHost(nullptr); }
const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_host", ResetHostSeam);
}  // namespace
