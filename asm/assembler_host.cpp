/*
 * Holds the single host through which the assembler reaches the code generator. The session reset
 * drops an installed host, so the standard one answers again afterwards.
 */
#include "asm/assembler_host.h"

#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<AssemblerHost> gHost;
}  // namespace

AssemblerHost& AsmHost() { return gHost.Get(); }
void SetAssemblerHost(AssemblerHost* host) { gHost.Install(host); }
void SetStandardAssemblerHost(AssemblerHost* host) { gHost.SetStandard(host); }

namespace {
void ResetAssemblerHostSeam() { SetAssemblerHost(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kRun, "asm/assembler_host",
                                            ResetAssemblerHostSeam);
}  // namespace
