// The code generator's answers to what the assembler asks of it: the branch
// emitter, the stores into emitted code and the peephole's last HL store.
#pragma once

#include "asm/assembler_host.h"

class CompilerAssemblerHost final : public AssemblerHost {
 public:
  JumpRecord EmitJump(ADDR24 target, u8 opcode, bool keepAF) override;
  void EmitCall(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol) override;
  void PatchJump(const JumpRecord& record, ADDR24 target) override;
  void StoreByte(ADDR24 address, u8 byte) override;
  void StoreWord(ADDR24 address, u16 word) override;
  void ForgetLastHlStore() override;
};

CompilerAssemblerHost& CompilerAsmHost();
