/*
 * Small steps shared by the statement compilers: cursor tests, forward jumps patched once their
 * target is known, the loop context stack and the first part of a for statement.
 */
#include "frontend/statement_parts.h"

#include "frontend/declarations.h"
#include "frontend/front_end_entries.h"
#include "frontend/text_helpers.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"

bool AtChar(char c) {
  SkipBlanks();
  return *gSrcCursor == c;
}

void ExpectChar(char c) {
  if (!TakeChar(c)) ReportErrorHere(kMsgCharExpected, c);
}

// Jumps below from belong to outer statements and stay pending; the patched ones are removed.
void PatchAll(std::vector<JumpRecord>* jumps, size_t from, ADDR24 target) {
  for (size_t i = from; i < jumps->size(); ++i) PatchJump((*jumps)[i], target);
  jumps->resize(from);
}

JumpRecord ForwardJump() { return EmitJump(gNoAddress, 0xC3, false); }

void PushLoopContext(LoopContext context) {
  if (gStatements.loops.size() >= kMaxLoopContexts) {
    ReportErrorHere(kMsgLoopsTooDeep);
    return;
  }
  gStatements.loops.push_back(context);
}

void PopLoopContext(size_t depth) {
  // After a push refused at the limit the size still equals depth, so no outer context is lost.
  if (gStatements.loops.size() > depth) gStatements.loops.resize(depth);
}

void CompileForInitialisation() {
  ExpectChar('(');
  if (AtDeclarationStart()) {
    // `for (int i = 0; ...)`: the declaration is read up to its ';', so that
    // its name is known further on.
    ReportErrorHere(kMsgDeclarationInFor);
    CompileDeclaration(0);
  } else if (!AtChar(';')) {
    Expressions().CompileExpressionValue(0);
    ExpectStatementEnd();
  } else {
    // An empty initialisation compiles nothing.
    ConsumeChar();
  }
}
