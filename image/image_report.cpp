/*
 * Every report is built with the current source position and goes through one delivery step. That
 * step parks it in the innermost hold if there is one, or else counts it and passes it to the sink
 * or the default list. A fatal report ends in a throw once it is delivered. The holds form a chain
 * through a shared pointer to the innermost, so they must end in the reverse order of their
 * creation.
 */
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
AsmReportHold* gHold = nullptr;

void Deliver(AsmDiagnostic diagnostic);

}  // namespace

// Keeps a report in the innermost hold; a fatal one first releases them all.
bool KeepInHold(AsmDiagnostic& diagnostic) {
  if (gHold == nullptr) return false;
  if (diagnostic.severity != AsmSeverity::Fatal) {
    gHold->held_.push_back(std::move(diagnostic));
    return true;
  }
  // Outermost hold first, because its reports were made before those of the holds inside it.
  std::vector<AsmReportHold*> holds;
  for (AsmReportHold* h = gHold; h != nullptr; h = h->outer_) holds.insert(holds.begin(), h);
  AsmReportHold* innermost = gHold;
  // With no hold in force, the deliveries below reach the sink instead of being parked again. The
  // chain is restored before the fatal report itself goes on.
  gHold = nullptr;
  for (AsmReportHold* h : holds) {
    std::vector<AsmDiagnostic> held = std::move(h->held_);
    h->held_.clear();
    for (AsmDiagnostic& d : held) Deliver(std::move(d));
  }
  gHold = innermost;
  return false;
}

namespace {

void Deliver(AsmDiagnostic diagnostic) {
  if (KeepInHold(diagnostic)) return;
  bool fatal = diagnostic.severity == AsmSeverity::Fatal;
  // Counted only here, so a held error enters the total when it is released, and not if it is
  // dropped.
  if (diagnostic.severity >= AsmSeverity::Error) ++gErrorCount;
  if (gSink) {
    gSink(diagnostic);
  } else {
    gCollected.push_back(std::move(diagnostic));
  }
  if (fatal) VEK_THROW(xCCErrOvflo);
}

}  // namespace

AsmReportHold::AsmReportHold() : outer_(gHold) { gHold = this; }

AsmReportHold::~AsmReportHold() { gHold = outer_; }

int AsmReportHold::Errors() const {
  int errors = 0;
  for (const AsmDiagnostic& d : held_) errors += d.severity >= AsmSeverity::Error ? 1 : 0;
  return errors;
}

void AsmReportHold::Release() {
  if (held_.empty()) return;
  std::vector<AsmDiagnostic> held = std::move(held_);
  held_.clear();
  AsmReportHold* current = gHold;
  // The reports go to the enclosing hold when there is one, which may still drop them.
  gHold = outer_;
  for (AsmDiagnostic& d : held) Deliver(std::move(d));
  gHold = current;
}

void AsmReportHold::Drop() { held_.clear(); }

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
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/image_report",
                                            ResetReportSession);
}  // namespace
