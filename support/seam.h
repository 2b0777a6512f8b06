// A seam: what a lower layer asks of a higher one, through an interface
// declared below and answered above. The layer that answers sets the standard
// answer (InstallStandardSeams); a test may install another for a while, and
// installing null brings the standard one back. Asking before any answer is
// set is an internal error.
//
// The standard answers are set when a seam is first asked or given a standard
// answer, not before main: a program registers the function that sets them
// with VEK_STANDARD_ANSWERS, constant data that runs no code at start-up.
#pragma once

#include "support/link_section.h"
#include "support/xerr.h"

// Runs every registered setter of standard answers, once per process.
void InstallStandardAnswersOnce();

using StandardAnswersSetter = void (*)();

// Registers fn (void fn()) as a setter of standard answers:
//   VEK_STANDARD_ANSWERS(kStandardSeams, InstallStandardSeams);
#define VEK_STANDARD_ANSWERS(name, fn) VEK_IN_LINK_SECTION(vek_standard_answers) const StandardAnswersSetter name = fn

template <class Interface>
class Seam {
 public:
  Interface& Get() const {
    if (installed_ != nullptr) return *installed_;
    if (standard_ == nullptr) InstallStandardAnswersOnce();
    if (standard_ == nullptr) VEK_THROW(xInternal);
    return *standard_;
  }
  void Install(Interface* answer) { installed_ = answer; }
  // The program's standard answers are set first, so that this one stays.
  void SetStandard(Interface* answer) {
    InstallStandardAnswersOnce();
    standard_ = answer;
  }

 private:
  Interface* installed_ = nullptr;
  Interface* standard_ = nullptr;
};
