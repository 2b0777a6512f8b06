#include "frontend/nesting_limit.h"

#include "compcore/input/scanner_reports.h"
#include "support/xerr.h"

void NestingLimit::TooDeep(int msgNo) {
  ReportFatalHere(msgNo);
  VEK_THROW(xCCErrOvflo);  // a compile already aborted reports nothing more
}
