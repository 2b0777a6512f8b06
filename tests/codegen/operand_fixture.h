// Code generation of operand moves for one processor: an assembly session
// with the compiler's symbol table and fixups, the generated lines collected,
// static variables declared at fixed addresses, and the emulator to run the
// code on.
#pragma once

#include <string>
#include <vector>

#include "codegen/operand.h"
#include "sim/cpu.h"
#include "tests/codegen/asm_fixture.h"

class OperandSession {
 public:
  explicit OperandSession(CpuKind cpu);
  ~OperandSession();

  // A static variable of the type (and pointer levels) at an address.
  SymbolEntry* Static(const char* name, i16 type, u16 address, i32 modifiers = 0);
  // A frame variable at a frame offset.
  SymbolEntry* Local(const char* name, i16 type, i16 offset, i32 modifiers = 0);
  object Operand(SymbolEntry* symbol);

  // Generated lines and bytes since the session began (or the last Take).
  std::vector<std::string> TakeLines();
  std::vector<u8> Bytes() { return asmSession.Bytes(); }
  // Compiler and assembler reports.
  std::vector<int> Messages();

  // Runs the generated code on the emulator with memory prepared by the
  // caller; stops at the rst 28h appended.
  SimStop Run(SimCpu& cpu, u16 sp = 0xD000, u16 ix = 0xC000);

  AsmSession asmSession;
  CpuKind cpu;
};

// Memory access helpers on the emulator.
void PokeBytes(SimCpu& cpu, u16 address, u32 value, int size);
u32 PeekBytes(const SimCpu& cpu, u16 address, int size);
