// A seam: what a lower layer asks of a higher one, through an interface
// declared below and answered above. The layer that answers sets the standard
// answer at start-up (InstallStandardSeams); a test may install another for a
// while, and installing null brings the standard one back. Asking before any
// answer is set is an internal error.
#pragma once

#include "support/xerr.h"

template <class Interface>
class Seam {
 public:
  Interface& Get() const {
    if (installed_ != nullptr) return *installed_;
    if (standard_ == nullptr) VEK_THROW(xInternal);
    return *standard_;
  }
  void Install(Interface* answer) { installed_ = answer; }
  void SetStandard(Interface* answer) { standard_ = answer; }

 private:
  Interface* installed_ = nullptr;
  Interface* standard_ = nullptr;
};
