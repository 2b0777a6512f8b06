/*
 * Keeps the library host in force behind a seam that LibHost() reads at each call; the session
 * reset installs null, which brings the standard host back.
 */
#include "compcore/libraries/library_host.h"

#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<LibraryHost> gLibraryHost;
}  // namespace

LibraryHost& LibHost() { return gLibraryHost.Get(); }
void SetLibraryHost(LibraryHost* host) { gLibraryHost.Install(host); }
void SetStandardLibraryHost(LibraryHost* host) { gLibraryHost.SetStandard(host); }

namespace {
void ResetHostSeam() { SetLibraryHost(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_host",
                                            ResetHostSeam);
}  // namespace
