#include "frontend/asm_block.h"

#include <string>

#include "asm/asm_line.h"
#include "codegen/emit_helpers.h"
#include "frontend/asm_c_statement.h"
#include "frontend/emission.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/directives.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "asm/source_mode.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"

namespace {

// The start of the source text the assembler reads, null while none.
const char* gAsmTextStart = nullptr;

void AssembleCurrentLine(u8 debug) {
  ScopedValue start(gAsmTextStart, static_cast<const char*>(gSrcCursor));
  AssembleTraced(gSrcCursor, debug != 0);
}

void SkipLineBlanks() {
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') ++gSrcCursor;
}

bool AtEndasm() { return WordAtCursor("#endasm"); }

}  // namespace

void CompileAsmBlock(u8 debug, u8 oneLine) {
  ScopedValue mode(gAsmMode, static_cast<i16>(0));
  // Lines that begin with the word "c" are C statements.
  ScopedValue cStatements(gAsmCStatementHook, CompileAsmCStatement);
  u16 start = Addr24Logical(CurrentCodeAddress());
  ClearConditionState();
  // A block ends with the file it starts in: an unclosed one has been
  // reported at its #asm when the file ended, and the next file's first line
  // is compiled as that file's own.
  const std::string file = gInputState.inputFileName;
  const i16 fileState = gInputState.state;
  bool fileEnded = false;
  if (oneLine != 0) {
    AssembleCurrentLine(debug);
  } else {
    for (;;) {
      ReadNextLine();
      if (gEndOfInput != 0) {
        ClearBlockStack();
        break;
      }
      if (gInputState.state != fileState || file != gInputState.inputFileName) {
        fileEnded = true;
        break;
      }
      SkipLineBlanks();
      // A directive inside the block is carried out; the line after it is
      // the next one to assemble.
      if (*gSrcCursor == '#' && !AtEndasm()) {
        DispatchDirective();
        if (gEndOfInput != 0) continue;
        SkipLineBlanks();
      }
      if (AtEndasm()) {
        MatchToken("#endasm");
        MatchBlock(11, GetSourceLine(), GetSourceColumn());
        break;
      }
      AssembleCurrentLine(debug);
    }
  }
  // An origin directive inside the block may have moved the code back.
  if (Addr24Logical(CurrentCodeAddress()) < start) ReportErrorHere(kMsgAsmCodeMovedBack);
  if (!fileEnded) DiscardCurrentLine();
  ClearConditionState();
}

int AsmSourceColumn(int asmColumn) {
  if (gAsmTextStart == nullptr || asmColumn < 1) return 0;
  return GetSourceColumnOf(gAsmTextStart + asmColumn - 1);
}

void ReportUnknownAsmOption() {
  std::string word;
  if (IsIdentStart(*gSrcCursor)) {
    while (IsIdentChar(*gSrcCursor)) {
      word.push_back(*gSrcCursor);
      ConsumeChar();
    }
  } else {
    word.push_back(*gSrcCursor);
    ConsumeChar();
  }
  ReportErrorHere(kMsgAsmOptionUnknown, word.c_str());
}
