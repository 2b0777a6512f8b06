#include "codegen/asm_session.h"

#include "codegen/asm_expr.h"
#include "codegen/asm_line.h"
#include "image/image_report.h"
#include "isa/asm_tables.h"
#include "codegen/code_output.h"
#include "codegen/compile_modes.h"
#include "image/emit_cache.h"
#include "codegen/statement_restart.h"
#include "isa/cpu_kind.h"
#include "image/debug_points.h"
#include "image/download_listing.h"
#include "image/origins.h"
#include "support/addr24.h"

void BeginAsmSession(CpuKind cpuKind) {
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
  ResetCompileModes();
  gTargetCpuKind = cpuKind;
  SelectInstructionSet();
  gAsmMode = 0;
}
