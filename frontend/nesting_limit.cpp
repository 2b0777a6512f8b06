#include "frontend/nesting_limit.h"

#include "compcore/input/scanner_reports.h"
#include "support/xerr.h"

NestingLimit::NestingLimit(int& depth, int limit, int msgNo) : depth_(depth) {
  if (depth >= limit) {
    ReportFatalHere(msgNo);
    VEK_THROW(xCCErrOvflo);  // a compile already aborted reports nothing more
  }
  ++depth;
}
