// The statement compiler: blocks, expression statements, if, the loops,
// switch with its case labels, labels and goto, return, break, continue and
// inline assembly. Expressions and conditions go to the expression compiler.
#pragma once

#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/control_emit.h"
#include "platform/types.h"
#include "support/addr24.h"

// What a statement leaves: control falls through (2), or it returned (3) or
// jumped away (4); 0 at the end of the input.
enum : i16 { kStmtEnd = 0, kStmtPlain = 2, kStmtReturn = 3, kStmtJump = 4 };

// Loop and switch bookkeeping of the function being compiled. A statement
// compiled again after an overflow puts it back as it was.
inline constexpr size_t kMaxLoopContexts = 19;
inline constexpr size_t kMaxCaseEntries = 4096;
inline constexpr size_t kMaxJumpSites = 1024;
struct LoopContext {
  bool continueAllowed = false;
  bool breakAllowed = false;
};
struct StatementState {
  std::vector<JumpRecord> breakJumps;
  std::vector<JumpRecord> continueJumps;
  std::vector<LoopContext> loops;
  std::vector<SwitchCase> cases;  // shared by nested switches; the table a switch emits
  size_t switchFirstCase = 0;
  bool inSwitch = false;
  bool switchOnLong = false;  // labels that differ as longs (-1 and 0xFFFF) are two cases
  bool hasDefault = false;
  ADDR24 defaultTarget = 0;
  i16 kind = kStmtPlain;
};
extern StatementState gStatements;

// The loop and switch state and the function's state, kept by the checkpoint
// before each statement and put back by its restart.
void SaveStatementState();
void RestoreStatementState();

i16 CompileStatementRestartable();
i16 CompileStatement();
// The statements up to the matching '}' (the '{' consumed).
i16 CompileBlock();
// Consumes ';' or reports it missing.
void ExpectStatementEnd();
// A step point for a statement at line and column (0: the cursor's column).
void EmitStatementDebugPoint(i16 line, i16 column);
void EmitDebugPointHere(i16 column);
// fromStatement 1: the keyword was read; 0: the end of the body.
void CompileReturn(i16 fromStatement);

// Back to the start of a function.
void ResetStatementState();
