#include "driver/statement_restart_state.h"


#include "codegen/code_output.h"
#include "codegen/statement_restart.h"
#include "driver/cursor_checkpoint.h"
#include "frontend/front_end_state.h"
#include "frontend/statement_debug_state.h"
#include "frontend/statements.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/input_position.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/symbol_table.h"
#include "image/build_flags.h"
#include "support/session_reset.h"

namespace {

struct LastStatement {
  i16 line = 0;
  i16 column = 0;
  ADDR24 afterPoint = 0;
};

struct SavedStatementSide {
  LastStatement last;
  BlockStack blocks;
  bool symbols = false;
  bool input = false;
  // The position is kept while the line made current at its save is.
  bool positionKept = false;
  u32 positionLineCount = 0;
  InputPosition position;
  CursorCheckpoint cursor;
};

SavedStatementSide gSide;

void SaveLastStatementPosition() { gSide.last = {gLastDebugLine, gLastDebugColumn, gAfterDebugPoint}; }

void RestoreLastStatementPosition() {
  gLastDebugLine = gSide.last.line;
  gLastDebugColumn = gSide.last.column;
  gAfterDebugPoint = gSide.last.afterPoint;
}

// The fills of a full build only; the marks of other compiles are their own.
void SaveSymbolFills() {
  gSide.symbols = gCompileKind == CompileKind::kFullBuild;
  if (!gSide.symbols) return;
  SetSymbolMark();
  SetLocalSymbolMark();
}

void RestoreSymbolFills() {
  if (!gSide.symbols) return;
  RestoreSymbolMark();
  RestoreLocalSymbolMark();
}

// A watch body is compiled from text of its own: its input is not put back.
// The statements of one current line mostly share the position.
void SaveInput() {
  gSide.input = gWatchBodyActive == 0;
  if (!gSide.input) return;
  if (gSide.positionKept && gSide.positionLineCount == gCurrentLineCount && InputStillAt(gSide.position)) return;
  SaveInputPosition(&gSide.position);
  gSide.positionKept = true;
  gSide.positionLineCount = gCurrentLineCount;
}

void RestoreInput() {
  if (gSide.input) RestoreInputPosition(gSide.position);
}

// One participant: the parts are saved and restored in the same order, by
// plain calls (they run at every statement), the front end's side tables
// (costatements, string pool, far-call queue and label counters) and its
// loop, switch and function state last.
void SaveStatementSide() {
  SaveLastStatementPosition();
  gSide.blocks = gBlockStack;
  SaveSymbolFills();
  SaveInput();
  gSide.cursor.Save();
  SaveFrontEndSideTables();
  SaveStatementState();
}

void RestoreStatementSide() {
  RestoreLastStatementPosition();
  gBlockStack = gSide.blocks;
  RestoreSymbolFills();
  RestoreInput();
  gSide.cursor.Restore();
  RestoreFrontEndSideTables();
  RestoreStatementState();
}

}  // namespace

void RegisterStatementRestartState() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddRestartParticipant({SaveStatementSide, RestoreStatementSide});
}

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kDriver, StateLife::kCompile,
                                               "driver/statement_restart_state", [] { gSide = SavedStatementSide{}; });
}  // namespace
