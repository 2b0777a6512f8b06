/*
 * Puts a message into one shared buffer, then drops it, lists it or ends the compile with an
 * exception. The variadic entry points load their format by number and the text ones copy a given
 * text; after that, errors and warnings take one common path and fatal errors another. Two kinds
 * of scoped guard steer this through file-level flags: one drops what follows a first error, the
 * other replaces the cursor's position. A report overwrites the buffer even when it is then
 * dropped.
 */
#include "compcore/input/scanner_reports.h"

#include <cstdarg>
#include <string>

#include "compcore/input/diagnostics.h"
#include "compcore/input/report_counts.h"
#include "image/build_flags.h"
#include "compcore/input/scanner.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/xerr.h"
#include "support/session_reset.h"

char gReportText[1024];

namespace {

enum class Kind { Error, Serious, Trivial };

// The innermost FirstErrorOnly guard: armed while one lives, seen once an
// error was reported under it.
bool gFirstErrorArmed = false;
bool gFirstErrorSeen = false;

// Set while a ReportsForWholeProgram guard lives.
bool gWholeProgram = false;


void FormatReport(int msgNo, va_list args) {
  std::string format = LoadResString(msgNo);
  FormatIntoV(gReportText, sizeof gReportText, format.c_str(), args);
}

[[noreturn]] void ThrowWatchText() {
  ++gErrorCount;
  char message[1024];
  SplitDiagnosticText(gReportText, message, nullptr);
  VEK_THROW(xWatch, message);
}

// The order of the tests matters: with reports off not even gExprFailed is set, while an error
// dropped by a FirstErrorOnly guard still sets it. Warnings pass that guard until an error has
// been seen.
void ReportFormattedAt(Kind kind, int msgNo, int line, int column) {
  if (gReportsEnabled == 0) return;
  if (gFirstErrorArmed && gFirstErrorSeen) {
    if (kind == Kind::Error) gExprFailed = 1;
    return;
  }
  if (kind == Kind::Serious && gSeriousWarningsOn == 0) return;
  if (kind == Kind::Trivial && gTrivialWarningsOn == 0) return;
  if (kind == Kind::Error) {
    gExprFailed = 1;
    // Copying the armed flag keeps this false while no guard lives.
    gFirstErrorSeen = gFirstErrorArmed;
  }
  // A warning that gets this far ends a watch compile too.
  if (IsWatchCompile()) ThrowWatchText();
  int stop = 0;
  {
    ScopedValue number(gReportNumber, msgNo);
    if (kind == Kind::Error) {
      // The text is passed as an argument, so a percent sign in it is not taken for a format.
      stop = ReportError(line, column, "%s", gReportText);
    } else {
      ReportWarning(kind == Kind::Serious ? 1 : 0, line, column, "%s", gReportText);
    }
  }
  if (stop != 0) VEK_THROW(xCCErrOvflo);
}

void ReportFormatted(Kind kind, int msgNo) { ReportFormattedAt(kind, msgNo, ReportLineHere(), ReportColumnHere()); }

// Ignores gReportsEnabled and the FirstErrorOnly flags. It returns normally once gCompileAborted
// is set, so callers must cope with coming back.
void FatalFormatted(int line, int column, int msgNo) {
  if (gCompileAborted != 0) return;
  if (IsWatchCompile()) {
    ++gCompileAborted;
    ThrowWatchText();
  }
  {
    ScopedValue number(gReportNumber, msgNo);
    ReportError(line, column, "%s", gReportText);
  }
  // Counted before the throw, so a fatal report made while the stack unwinds returns at once.
  ++gCompileAborted;
  VEK_THROW(xCCErrOvflo);
}

}  // namespace

// A macro because va_start has to run in the variadic function itself, on its own last named
// parameter.
#define VEK_REPORT_BODY(kind)    \
  va_list args;                  \
  va_start(args, msgNo);         \
  FormatReport(msgNo, args);     \
  va_end(args);                  \
  ReportFormatted(kind, msgNo)

void ReportErrorHere(int msgNo, ...) { VEK_REPORT_BODY(Kind::Error); }
void ReportSeriousWarningHere(int msgNo, ...) { VEK_REPORT_BODY(Kind::Serious); }
void ReportTrivialWarningHere(int msgNo, ...) { VEK_REPORT_BODY(Kind::Trivial); }
#undef VEK_REPORT_BODY

void ReportErrorAt(int line, int column, int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  FormatReport(msgNo, args);
  va_end(args);
  ReportFormattedAt(Kind::Error, msgNo, line, column);
}

void ReportSeriousWarningAt(int line, int column, int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  FormatReport(msgNo, args);
  va_end(args);
  ReportFormattedAt(Kind::Serious, msgNo, line, column);
}

void ReportTextAt(int kind, int line, int column, const char* text, int msgNo) {
  FormatInto(gReportText, sizeof gReportText, "%s", text);
  switch (kind) {
    case 0: ReportFormattedAt(Kind::Error, msgNo, line, column); break;
    case 1: ReportFormattedAt(Kind::Serious, msgNo, line, column); break;
    case 2: ReportFormattedAt(Kind::Trivial, msgNo, line, column); break;
    // Any kind outside 0 to 2 is fatal, not only 3.
    default: FatalFormatted(line, column, msgNo); break;
  }
}

void ReportTextHere(int kind, const char* text, int msgNo) {
  ReportTextAt(kind, ReportLineHere(), ReportColumnHere(), text, msgNo);
}

void ReportFatalTextAt(int line, int column, int msgNo, const char* text) {
  FormatInto(gReportText, sizeof gReportText, "%s", text);
  FatalFormatted(line, column, msgNo);
}

void ReportFatalHere(int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  FormatReport(msgNo, args);
  va_end(args);
  FatalFormatted(ReportLineHere(), ReportColumnHere(), msgNo);
}

void ReportFatalAt(int line, int column, int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  FormatReport(msgNo, args);
  va_end(args);
  FatalFormatted(line, column, msgNo);
}

int ReportLineHere() { return gWholeProgram ? kDiagWholeProgram : GetSourceLine(); }
int ReportColumnHere() { return gWholeProgram ? kDiagWholeProgram : GetSourceColumn(); }

ReportsForWholeProgram::ReportsForWholeProgram() : saved_(gWholeProgram) { gWholeProgram = true; }
ReportsForWholeProgram::~ReportsForWholeProgram() { gWholeProgram = saved_; }

// Seen starts false even if the enclosing guard already has an error, so the first error under an
// inner guard is still reported.
FirstErrorOnly::FirstErrorOnly() : savedArmed_(gFirstErrorArmed), savedSeen_(gFirstErrorSeen) {
  gFirstErrorArmed = true;
  gFirstErrorSeen = false;
}

// If the enclosing guard had seen nothing and this one saw an error, seen becomes true && (false
// || true), and the enclosing guard drops what follows. With no enclosing guard it becomes false.
FirstErrorOnly::~FirstErrorOnly() {
  // An error under this guard is one under the enclosing guard too.
  gFirstErrorSeen = savedArmed_ && (savedSeen_ || gFirstErrorSeen);
  gFirstErrorArmed = savedArmed_;
}

// Reads the shared flag, so the answer is the innermost living guard's; ask an outer guard after
// the inner ones have ended.
bool FirstErrorOnly::Failed() const { return gFirstErrorSeen; }

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kInput, StateLife::kCompile, "input/scanner_reports", [] {
  gReportText[0] = '\0';
  gFirstErrorArmed = false;
  gFirstErrorSeen = false;
});
}  // namespace
