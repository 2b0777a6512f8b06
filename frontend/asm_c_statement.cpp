#include "frontend/asm_c_statement.h"

#include <cstdint>
#include <cstring>

#include "frontend/statements.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"

namespace {

// Positions of the wrapped text: '{' takes the first character's, '}' and
// the end of the text the column after the last character.
void WrapPositions(std::vector<u16>* positions, size_t count, bool columns) {
  if (positions->empty()) return;
  u16 first = positions->front();
  u16 end = count > 0 ? static_cast<u16>((*positions)[count - 1] + (columns ? 1 : 0)) : positions->back();
  positions->resize(count);
  positions->insert(positions->begin(), first);
  positions->push_back(end);
  positions->push_back(end);
}

// How far rest lies behind the cursor in the current line; -1 when it lies
// elsewhere.
std::ptrdiff_t OffsetInLine(const char* rest) {
  auto cursor = reinterpret_cast<std::uintptr_t>(gSrcCursor);
  auto at = reinterpret_cast<std::uintptr_t>(rest);
  if (at < cursor || at - cursor > std::strlen(gSrcCursor)) return -1;
  return static_cast<std::ptrdiff_t>(at - cursor);
}

// The lines of an assembly block come unexpanded (the one-line form's line
// is expanded already).
bool CursorInUnexpandedLine() {
  auto base = reinterpret_cast<std::uintptr_t>(gLogicalLine->data);
  auto at = reinterpret_cast<std::uintptr_t>(gSrcCursor);
  return gLineStart == gLogicalLine->data && gLogicalLineExpanded == 0 && at >= base && at <= base + static_cast<std::uintptr_t>(gLogicalLine->end);
}

void DropUnclosedBrackets(size_t depth) {
  if (gBlockStack.size() <= depth) return;
  ReportErrorHere(kMsgCharExpected, '}');
  while (gBlockStack.size() > depth) gBlockStack.pop();
}

}  // namespace

void WrapAsmCStatement() {
  SourceCursorMark mark;
  SaveSourceCursor(&mark);
  size_t count = mark.text.size();
  mark.text = "{" + mark.text + "}";
  WrapPositions(&mark.lines, count, false);
  WrapPositions(&mark.columns, count, true);
  if (mark.column > 0) --mark.column;
  RestoreSourceCursor(mark);
}

void CompileAsmCStatement(const char* rest) {
  std::ptrdiff_t skip = OffsetInLine(rest);
  if (skip < 0) {
    // Not text of the source line (a line the assembler got elsewhere).
    ReportErrorHere(kMsgInstructionExpected);
    return;
  }
  gSrcCursor += skip;
  gSrcColumn = static_cast<i16>(gSrcColumn + skip);
  if (CursorInUnexpandedLine()) ReadExpandedLine(gLogicalLine);
  WrapAsmCStatement();
  size_t depth = gBlockStack.size();
  {
    // Assembly may follow a return on the line: the block still ends as
    // the assembly leaves it.
    ScopedValue kind(gStatements.kind, gStatements.kind);
    // The statement ends with its line: the scanner reads no further line.
    ScopedValue lineEnd(gEndOfInput, static_cast<i16>(1));
    ScopedValue lineBound(gConstExprMode, static_cast<i16>(1));
    CompileStatementRestartable();
    SkipBlanks();
    // Text behind a '}' that closed the statement early.
    if (*gSrcCursor != 0) ReportErrorHere(kMsgTextAfterInstruction);
  }
  DropUnclosedBrackets(depth);
  gSrcCursor += std::strlen(gSrcCursor);
}
