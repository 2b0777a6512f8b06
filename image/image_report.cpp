#include "image/image_report.h"

#include <cstdarg>

#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

AsmSourcePosition gAsmSource;

namespace {

std::vector<AsmDiagnostic> gCollected;
int gErrorCount = 0;
AsmReportSink gSink;

void Deliver(AsmDiagnostic diagnostic) {
  if (diagnostic.severity >= AsmSeverity::Error) ++gErrorCount;
  bool fatal = diagnostic.severity == AsmSeverity::Fatal;
  if (gSink) {
    gSink(diagnostic);
  } else {
    gCollected.push_back(std::move(diagnostic));
  }
  if (fatal) VEK_THROW(xCCErrOvflo);
}

}  // namespace

AsmReportSink SetAsmReportSink(AsmReportSink sink) {
  AsmReportSink previous = std::move(gSink);
  gSink = std::move(sink);
  return previous;
}

const std::vector<AsmDiagnostic>& CollectedAsmDiagnostics() { return gCollected; }

int AsmErrorCount() { return gErrorCount; }

void ResetAsmReports() {
  gCollected.clear();
  gErrorCount = 0;
}

void ReportNumbered(AsmSeverity severity, int number, int column, ...) {
  char format[kResStringSize];
  LoadResStringInto(number, format, sizeof format);
  va_list args;
  va_start(args, column);
  std::string text = FormatStringV(512, format, args);
  va_end(args);
  Deliver(AsmDiagnostic{number, severity, gAsmSource.line, column, gAsmSource.file, std::move(text)});
}

void ReportLiteral(AsmSeverity severity, int number, int column, const char* text) {
  Deliver(AsmDiagnostic{number, severity, gAsmSource.line, column, gAsmSource.file, text});
}

namespace {
void ResetReportSession() {
  ResetAsmReports();
  gSink = nullptr;
  gAsmSource = AsmSourcePosition{};
}
const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/image_report", ResetReportSession);
}  // namespace
