/*
 * Keeps the host that CompileEntry() returns, through a seam with an installed and a standard
 * host; the run reset installs null, so an installed host does not carry over.
 */
#include "frontend/seam_compile_entry.h"

#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<CompileEntryHost> gHost;
}  // namespace

CompileEntryHost& CompileEntry() { return gHost.Get(); }
void SetCompileEntryHost(CompileEntryHost* host) { gHost.Install(host); }
void SetStandardCompileEntryHost(CompileEntryHost* host) { gHost.SetStandard(host); }

namespace {
void ResetCompileEntrySeam() { SetCompileEntryHost(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/seam_compile_entry",
                                            ResetCompileEntrySeam);
}  // namespace
