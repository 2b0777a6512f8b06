// How the assembler, the emit caches and the build driver pieces report numbered
// diagnostics. The compiler's diagnostics list plugs in through SetAsmReportSink;
// until it does, reports are counted and kept by the default sink.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

enum class AsmSeverity { Trivial, Warning, Serious, Error, Fatal };

struct AsmDiagnostic {
  int number;
  AsmSeverity severity;
  int line;
  int column;  // 1-based
  std::string file;
  std::string text;
};

using AsmReportSink = std::function<void(const AsmDiagnostic&)>;

// Where the text being assembled comes from: set by the caller for each line.
struct AsmSourcePosition {
  std::string file;
  int line = 0;
};
extern AsmSourcePosition gAsmSource;

// Installs a sink (an empty function restores the default collecting sink);
// returns the sink it replaces.
AsmReportSink SetAsmReportSink(AsmReportSink sink);
// Diagnostics collected by the default sink since the last reset.
const std::vector<AsmDiagnostic>& CollectedAsmDiagnostics();
int AsmErrorCount();
void ResetAsmReports();

// Keeps the reports made while it lives from the sink and the error count
// (holds nest): Release() delivers them as they came, Drop() and the
// destructor forget them. A fatal report is not held: every held report goes
// out before it.
class AsmReportHold {
 public:
  AsmReportHold();
  ~AsmReportHold();
  AsmReportHold(const AsmReportHold&) = delete;
  AsmReportHold& operator=(const AsmReportHold&) = delete;

  int Errors() const;
  // Every report held, of any severity.
  std::size_t Held() const { return held_.size(); }
  void Release();
  void Drop();

 private:
  friend bool KeepInHold(AsmDiagnostic& diagnostic);
  std::vector<AsmDiagnostic> held_;
  AsmReportHold* outer_;
};

// Reports text number `number` formatted with the arguments at a column of
// the current source line. A fatal report throws xCCErrOvflo after reporting.
void ReportNumbered(AsmSeverity severity, int number, int column, ...);
// Reports a literal text (texts the system gives verbatim).
void ReportLiteral(AsmSeverity severity, int number, int column, const char* text);
