// Compiled into every program that links the Qt-free layers (vekcore's
// interface sources): registers the setter of the seams' standard answers,
// which runs when a seam is first used (support/seam.h).
#include "driver/standard_seams.h"
#include "support/seam.h"

namespace {
VEK_STANDARD_ANSWERS(kStandardSeams, InstallStandardSeams);
}  // namespace
