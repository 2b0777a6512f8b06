// Lines of fixed bytes: one instruction whose operands are registers and
// numbers only, with an encoder that only puts bytes, assembles to the same
// bytes and leaves the same assembler state every time. Such a line is
// assembled once without emitting anything, then emitted again from what that
// gave, without reading its text.
#pragma once

#include <string>
#include <vector>

#include "asm/asm_line.h"
#include "asm/asm_names.h"
#include "asm/asm_scanner.h"
#include "asm/asm_tables.h"
#include "asm/code_bytes.h"
#include "platform/types.h"


struct PreparedLine {
  const InstructionTable* table = nullptr;  // the instruction set it was assembled for
  std::vector<u8> bytes;
  const InstructionRow* row = nullptr;
  AsmInstructionFlags flags;
  int column = 1;           // of the mnemonic
  AsmScannerState endScan;  // the scanner at the line's end
  long endOffset = 0;       // of endScan's cursor from the line's start
};

// Assembles `text` (a line of the current instruction set) into *line, as
// AssembleLine would up to emitting. False, with the assembler state to be
// set again by the caller's own assembly of the text, when the line is not
// one of fixed bytes or would report anything.
bool PrepareFixedLine(const char* text, PreparedLine* line);

// True when a prepared line may go out now: its instruction set is selected,
// the assembler is between instructions and no prefix is pending or armed.
inline bool PreparedLineFits(const PreparedLine& line) {
  return line.table == CurrentInstructionTable() && !AssemblingInstruction() && gAltdCount == 0 &&
         gIoPrefixCount == 0 && gIoPrefixPendingMark == 0 && gIoPrefixArmedMark == 0;
}

// The assembler state a prepared line leaves, but for the scanner's.
inline void SetPreparedLineState(const PreparedLine& line, bool debug) {
  EndLineContinuation();
  gAsmLineDebug = debug;
  gAsmCurrentRow = line.row;
  gAsmFlags = line.flags;
  SetInstructionColumn(line.column);
}

// Emits a prepared line of `text` (the same text, at any address) as
// AssembleLine would, and leaves the assembler state it would leave, but for
// the scanner's token text, which it does not set. False,
// with nothing done, when the line does not fit (PreparedLineFits).
// Inline: nearly every generated line goes out this way.
inline bool EmitPreparedLine(const PreparedLine& line, const char* text, bool debug) {
  if (!PreparedLineFits(line)) return false;
  // The scanner stands at the line's end, where a report made while the
  // bytes go out (a full code space) takes its column from. Its token text
  // is left as it is: only reading a line uses it.
  gAsmLineStart = text;
  gAsmScan.cursor = line.endOffset >= 0 ? text + line.endOffset : nullptr;
  gAsmScan.column = line.endScan.column;
  gAsmScan.value = line.endScan.value;
  gAsmScan.token = line.endScan.token;
  SetPreparedLineState(line, debug);
  if (IsDebugAssembledUserLine()) RegisterAsmDebugPoint();
  EmitCodeRun(line.bytes.data(), static_cast<int>(line.bytes.size()));
  return true;
}

// Lines whose one name is a label not yet defined (a jump over code still to
// come, the address of a table that follows): the same bytes for every such
// label, and one reference to the label at the same place in them. Prepared
// once with one label, then emitted for another label of the same length
// without reading the text.
struct PreparedLabelLine {
  PreparedLine line;
  std::size_t labelLength = 0;
  AsmReference reference;  // its location: the offset from the line's address
};

// As PrepareFixedLine, for a line whose operands are register and condition
// names, numbers and `label` once, and which would record exactly one
// reference, to the label, inside its own bytes. The label must not be
// defined.
bool PrepareLabelLine(const char* text, const std::string& label, PreparedLabelLine* line);

// Emits a prepared line for `label` (undefined, of the prepared length) in
// `text` as AssembleLine would: the reference, then the bytes. False, with
// nothing done, when EmitPreparedLine would refuse.
bool EmitPreparedLabelLine(const PreparedLabelLine& line, const char* text, const std::string& label, bool debug);

// A reference an instruction would record while it is only tried: kept when
// a preparation listens, else dropped.
void NoteTrialReference(const std::string& name, const AsmReference& reference);
