// What the assembler needs of the code generator above it: the branch emitter
// (calls and jumps that reach any target, trampolines where a branch cannot,
// the completion of a forward branch), stores into code emitted earlier, and
// the peephole's memory of the last store of HL. The code generator answers
// (CompilerAssemblerHost, set on first use by InstallStandardSeams).
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

// A branch emitted earlier: the opcode actually emitted (0: read it back from
// the code) and the address of its first operand byte.
struct JumpRecord {
  u8 opcode = 0;
  ADDR24 site = 0;
};

// What EmitAddressedOp needs of a called symbol.
struct CallSymbol {
  u16 callRoom = 0;
};

class AssemblerHost {
 public:
  virtual ~AssemblerHost() = default;
  virtual JumpRecord EmitJump(ADDR24 target, u8 opcode, bool keepAF) = 0;
  virtual void EmitCall(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol) = 0;
  virtual void PatchJump(const JumpRecord& record, ADDR24 target) = 0;
  virtual void StoreByte(ADDR24 address, u8 byte) = 0;
  virtual void StoreWord(ADDR24 address, u16 word) = 0;
  // A jump may arrive here: nothing in HL can be trusted any more.
  virtual void ForgetLastHlStore() = 0;
};

// The installed host, else the standard one.
AssemblerHost& AsmHost();
// Installs a host (not owned); null restores the standard one.
void SetAssemblerHost(AssemblerHost* host);
void SetStandardAssemblerHost(AssemblerHost* host);
