// Diagnostics of the stage tool, in one form for every subcommand:
// FILE:LINE:COL: error|warning NNN: text
#include <cstdio>
#include <cstring>
#include <string>

#include "compcore/input/diagnostic_limits.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/report_counts.h"
#include "debug/runtime_errors.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"

void PrintStageDiagnostic(std::FILE* out, const std::string& file, int line, int column, bool isError,
                          int number, const std::string& text) {
  std::fprintf(out, "%s\n", DiagnosticLine(file, line, column, isError, number, text).c_str());
}

// Walks the gDiagnostics list in its order and returns how many entries are errors; warnings are
// printed but not counted. An entry located in source is shown under given, the name the caller
// wants printed, while one from another file keeps its own name.
int ReportStageDiagnostics(std::FILE* out, const std::string& source, const std::string& given) {
  int errors = 0;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) {
    // A summary of what the limits left out.
    if (e->kind < 0) {
      // A negative kind carries no place worth printing, so it skips both the location form and
      // the error count.
      std::fprintf(out, "-- %s\n", DiagnosticText(*e));
      continue;
    }
    const std::string file = DiagnosticFileOf(*e, source);
    if (e->kind == kDiagError) ++errors;
    PrintStageDiagnostic(out, file == source ? given : file, e->line, e->column, e->kind == kDiagError, e->number,
                         DiagnosticText(*e));
  }
  return errors;
}

int ReportStageBuildDiagnostics(std::FILE* out, const std::string& source, const std::string& given) {
  // Trimming comes before the walk, so the count returned covers what the list holds afterwards.
  // The two warning limits are added into one bound for warnings.
  TrimToLimits({gMaxErrorsShown, gMaxWarningsShown[0] + gMaxWarningsShown[1]});
  return ReportStageDiagnostics(out, source, given);
}

void ReportStageRuntimeError(const char* command, u8 code, u8 page, u16 address) {
  // The page fills the high byte and the code the low one: page 0x12 with code 0x05 gives 0x1205.
  const std::string text = RuntimeErrorText(static_cast<u16>(page << 8 | code), address);
  std::fprintf(stderr, "vekstage %s: run-time error %u at %02X:%04X: %s\n", command, code, page, address, text.c_str());
}
