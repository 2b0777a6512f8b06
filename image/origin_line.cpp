/*
 * Hands the directive parser its line reader through a seam: the installed one, else the standard
 * one. The reset installs null, so a reader installed for one run does not outlive it.
 */
#include "image/origin_line.h"

#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<OriginLine> gLine;
}  // namespace

OriginLine& GetOriginLine() { return gLine.Get(); }
void SetOriginLine(OriginLine* line) { gLine.Install(line); }
void SetStandardOriginLine(OriginLine* line) { gLine.SetStandard(line); }

namespace {
void ResetOriginLineSeam() { SetOriginLine(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/origin_line",
                                            ResetOriginLineSeam);
}  // namespace
