#include "codegen/asm_session.h"

#include "codegen/asm_expr.h"
#include "codegen/asm_line.h"
#include "codegen/asm_report.h"
#include "codegen/asm_tables.h"
#include "codegen/code_output.h"
#include "codegen/emit_cache.h"
#include "codegen/statement_restart.h"
#include "codegen/target_kind.h"
#include "compcore/debug_points.h"
#include "compcore/download_listing.h"
#include "compcore/origins.h"
#include "support/addr24.h"

void BeginAsmSession(i16 cpuKind) {
  ResetAddressWindow();
  ResetOrigins();
  ResetEmitCaches();
  ResetDownloadListing();
  ResetDebugPoints();
  ResetInstructionSet();
  ResetAssemblerState();
  ResetAsmExpressionState();
  ResetAsmReports();
  ResetStatementRestart();
  ResetCodeOutput();
  gTargetCpuKind = cpuKind;
  SelectInstructionSet();
  gAsmMode = 0;
}
