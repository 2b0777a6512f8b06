#include "support/seam.h"

VEK_LINK_SECTION_BOUNDS(const StandardAnswersSetter, vek_standard_answers)

namespace {
constinit bool gStandardAnswersSet = false;
}  // namespace

void InstallStandardAnswersOnce() {
  if (gStandardAnswersSet) return;
  // Set first: the setters give seams their standard answers through SetStandard.
  gStandardAnswersSet = true;
  for (StandardAnswersSetter setter : VEK_LINK_SECTION_ENTRIES(vek_standard_answers))
    if (setter != nullptr) setter();
}
