/*
 * Passes each call made through the host on to the code generator's free function of the same
 * name, and keeps one shared host for all callers.
 */
#include "codegen/compiler_assembler_host.h"

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/operand_move.h"

// The leading :: picks the free function; without it the method would call itself without end.
JumpRecord CompilerAssemblerHost::EmitJump(ADDR24 target, u8 opcode, bool keepAF) {
  return ::EmitJump(target, opcode, keepAF);
}
void CompilerAssemblerHost::EmitCall(ADDR24 target, u8 opcode, ADDR24* site, const CallSymbol* symbol) {
  ::EmitCall(target, opcode, site, symbol);
}
void CompilerAssemblerHost::PatchJump(const JumpRecord& record, ADDR24 target) { ::PatchJump(record, target); }
void CompilerAssemblerHost::StoreByte(ADDR24 address, u8 byte) { ::StoreByte(address, byte); }
void CompilerAssemblerHost::StoreWord(ADDR24 address, u16 word) { ::StoreWord(address, word); }
void CompilerAssemblerHost::ForgetLastHlStore() { ::ForgetLastHlStore(); }

CompilerAssemblerHost& CompilerAsmHost() {
  static CompilerAssemblerHost host;
  return host;
}
