/*
 * Turns numbered catalogue messages into finished text and passes them to the diagnostics
 * implementation in force. Each variadic entry point gathers its arguments into a va_list, lets
 * one shared helper load and fill the format, and hands the result to LibDiag(), except LibText,
 * which returns it. The session reset installs null, so an implementation installed during one run
 * does not stay for the next.
 */
#include "compcore/libraries/library_diagnostics.h"

#include <cstdarg>

#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/seam.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {

constexpr int kStatusTextSize = 1024;

Seam<LibraryDiagnostics> gLibraryDiagnostics;

// Uses up args: the caller starts the list, may not read from it afterwards, and ends it.
std::string FormatNumbered(int msgNo, va_list args) {
  char format[kResStringSize];
  LoadResStringInto(msgNo, format, sizeof format);
  return FormatStringV(kStatusTextSize, format, args);
}

}  // namespace

LibraryDiagnostics& LibDiag() { return gLibraryDiagnostics.Get(); }

void SetLibraryDiagnostics(LibraryDiagnostics* diagnostics) { gLibraryDiagnostics.Install(diagnostics); }
void SetStandardLibraryDiagnostics(LibraryDiagnostics* diagnostics) { gLibraryDiagnostics.SetStandard(diagnostics); }

std::string LibText(int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  std::string text = FormatNumbered(msgNo, args);
  va_end(args);
  return text;
}

void LibStatus(unsigned flags, int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  std::string text = FormatNumbered(msgNo, args);
  va_end(args);
  LibDiag().StatusLine(flags, text);
}

void LibError(int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  std::string text = FormatNumbered(msgNo, args);
  va_end(args);
  LibDiag().ReportErrorHere(msgNo, text);
}

void LibFatalAt(int line, int column, int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  std::string text = FormatNumbered(msgNo, args);
  va_end(args);
  // The argument list is already ended here, because ReportFatalAt normally leaves by throwing and
  // nothing after it would run.
  LibDiag().ReportFatalAt(line, column, msgNo, text);
}

namespace {
void ResetDiagnosticsSeam() { SetLibraryDiagnostics(nullptr); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_diagnostics",
                                            ResetDiagnosticsSeam);
}  // namespace
