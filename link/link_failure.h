// A link failure as the user sees it: the numbered message, then where the
// link went (the device, or the host and port) and the system's reason.
#pragma once

#include <string>

#include "support/xerr.h"

class xLinkFailure : public xTCErr {
 public:
  xLinkFailure(i32 msgNo, std::string detail, const char* srcFile, i32 srcLine)
      : xTCErr(msgNo, srcFile, srcLine), detail_(std::move(detail)) {}
  // "127.0.0.1:4244: Connection refused"; may be empty.
  const std::string& detail() const { return detail_; }
  void FormatText(char* buffer, int size) const override;

 private:
  std::string detail_;
};
