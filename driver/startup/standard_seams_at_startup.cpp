// Compiled into every program that links the Qt-free layers (vekcore's
// interface sources): the standard answers of the seams are set before main.
#include "driver/standard_seams.h"

namespace {
const bool kStandardSeams = (InstallStandardSeams(), true);
}  // namespace
