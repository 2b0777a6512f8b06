// One line of assembly: labels, prefixes, the instruction with its encoder,
// the debug hook, and the bytes it produces.
#pragma once

#include <string>
#include <vector>

#include "asm/code_bytes.h"
#include "asm/source_mode.h"
#include "platform/types.h"
#include "support/addr24.h"

// The bytes of one instruction (any length: data lines of any size fit), and
// whether the encoder emitted the code itself.
struct InstructionBuffer {
  std::vector<u8> bytes;
  bool emitted = false;
};

// The context an encoder works on.
struct AssembleRecord {
  AssembleRecord(ADDR24 address, i16 cls, u16 opcode, InstructionBuffer* buffer, size_t base);
  ~AssembleRecord();
  AssembleRecord(const AssembleRecord&) = delete;
  AssembleRecord& operator=(const AssembleRecord&) = delete;

  // Bytes this instruction has put into the buffer so far.
  size_t Count() const { return buffer->bytes.size() - base; }
  void Put(u8 b) { buffer->bytes.push_back(b); }
  void Unput() { buffer->bytes.pop_back(); }
  u8& Last() { return buffer->bytes.back(); }
  // The target address of the next byte: the instruction's address plus the
  // bytes already written (a prefix byte in front is counted).
  ADDR24 Here() const { return Addr24Step(address, static_cast<i32>(Count())); }
  ADDR24 HereAt(size_t offset) const { return Addr24Step(address, static_cast<i32>(offset)); }
  void MarkEmitted() { buffer->emitted = true; }

  ADDR24 address;
  i16 cls;
  u16 opcode;
  InstructionBuffer* buffer;
  size_t base;
  u8 alternate = 0;
};

// Per-instruction flags, reset by the outermost record.
struct AsmInstructionFlags {
  bool destinationSeen = false;
  bool prefixRules = true;
  bool memoryAccess = false;
  // An operand names a register where a symbol belongs ("(sp+2)" where the
  // set has no sp-relative form): the name is never defined.
  bool registerAsName = false;
};
extern AsmInstructionFlags gAsmFlags;

extern i16 gAltdCount;
extern i16 gIoPrefixCount;
extern bool gAsmLineDebug;

// Assembles one instruction (or C statement) from *line and emits its bytes;
// true with *line behind a '$' when another instruction follows.
bool AssembleLine(const char** line, bool debug);
bool AssembleInstruction(ADDR24 address, InstructionBuffer* buffer, size_t base);
void EmitWithDebugHook(AssembleRecord& record, void (*encoder)(AssembleRecord&));
void RegisterAsmDebugPoint();
// User code (not a generated line) that is debug-assembled.
inline bool IsDebugAssembledUserLine() { return gAsmFeedActive == 0 && gAsmLineDebug; }

// Compiles the C statement of an assembly line ("c x = 1;"; text: behind the
// word "c"); installed by the front end's block compiler while it assembles
// source lines. Without it (assembly outside a C compile) such a line is
// refused.
extern void (*gAsmCStatementHook)(const char* text);

void ResetAssemblerState();

// The depth of the instructions being assembled (a prefix's instruction is
// inside the prefix's), where the instruction after a '$' starts (columns
// stay those of the line), and the column of the last instruction's
// mnemonic.
extern int gAsmRecordDepth;
extern const char* gAsmContinuation;
extern int gAsmInstructionColumn;

// For lines emitted without their text (asm/prepared_line.h): the column of
// the last instruction's mnemonic, whether an instruction is being
// assembled, and the end of a '$' continuation that a new line brings.
// Inline: every generated line goes through them.
inline int InstructionColumn() { return gAsmInstructionColumn; }
inline void SetInstructionColumn(int column) { gAsmInstructionColumn = column; }
inline bool AssemblingInstruction() { return gAsmRecordDepth != 0; }
inline void EndLineContinuation() { gAsmContinuation = nullptr; }
