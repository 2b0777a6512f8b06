/*
 * Keeps the image hooks in one seam; a run reset installs null, which drops hooks set during the
 * run.
 */
#include "image/image_hooks.h"

#include "support/seam.h"
#include "support/session_reset.h"

namespace {
Seam<ImageHooks> gHooks;
}  // namespace

ImageHooks& ImageHost() { return gHooks.Get(); }
// The hooks must stay alive until they are replaced.
void SetImageHooks(ImageHooks* hooks) { gHooks.Install(hooks); }
void SetStandardImageHooks(ImageHooks* hooks) { gHooks.SetStandard(hooks); }

namespace {
void ResetImageHooksSeam() { SetImageHooks(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/image_hooks",
                                            ResetImageHooksSeam);
}  // namespace
