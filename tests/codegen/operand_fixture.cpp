/*
 * Sets up and tears down the compiler state that operand tests generate code in, and runs the
 * result on the emulator. Generated lines reach the session through a global observer and a global
 * list, so only one session may exist at a time. Bytes come from the assembly session, while
 * reports are gathered from both assembler and compiler.
 */
#include "tests/codegen/operand_fixture.h"

#include "codegen/code_output.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/report_counts.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "image/emit_cache.h"

namespace {

std::vector<std::string>* gLines = nullptr;

void Collect(const char* line) {
  if (gLines != nullptr) gLines->push_back(line);
}

std::vector<std::string> gCollected;

}  // namespace

// The assembly session is constructed before this body runs. The observer is attached last, once
// the list it fills has been emptied.
OperandSession::OperandSession(CpuKind kind) : asmSession(kind), cpu(kind) {
  InstallCompilerHosts();
  AllocSymbolTables(400);
  CreateFixupTables();
  gReportsEnabled = 1;
  gCollected.clear();
  gLines = &gCollected;
  gAsmLineObserver = Collect;
}

// The observer goes first, so no line is collected during teardown; the assembly session is
// destroyed after this body.
OperandSession::~OperandSession() {
  gAsmLineObserver = nullptr;
  gLines = nullptr;
  FreeFixupTables();
  FreeSymbolTables();
}

SymbolEntry* OperandSession::Static(const char* name, i16 type, u16 address, i32 modifiers) {
  SymbolEntry* s = DeclareSymbol(name, modifiers, type, 0, kSymGlobal, nullptr, 0);
  s->address = MakeAddr24(0, address);
  return s;
}

SymbolEntry* OperandSession::Local(const char* name, i16 type, i16 offset, i32 modifiers) {
  SymbolEntry* s = DeclareSymbol(name, modifiers, type, offset, kSymAuto, nullptr, 0);
  s->value = offset;
  return s;
}

object OperandSession::Operand(SymbolEntry* symbol) { return MakeObject::FromSymbol(symbol); }

std::vector<std::string> OperandSession::TakeLines() {
  std::vector<std::string> lines;
  lines.swap(gCollected);
  return lines;
}

// Assembler messages precede compiler ones, whatever order they were reported in.
std::vector<int> OperandSession::Messages() {
  std::vector<int> numbers = asmSession.Messages();
  for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) numbers.push_back(e->number);
  return numbers;
}

SimStop OperandSession::Run(SimCpu& sim, u16 sp, u16 ix) {
  std::vector<u8> code = Bytes();
  // rst 28h, the stop. Bytes() returned a copy, so the session's own code does not grow.
  code.push_back(0xEF);
  // The code must sit at its assembled origin, as its absolute jumps point there.
  u16 at = Addr24Logical(asmSession.origin);
  for (size_t i = 0; i < code.size(); ++i) sim.WriteLogical(static_cast<u16>(at + i), code[i]);
  sim.regs().pc = at;
  sim.regs().sp = sp;
  sim.regs().ix = ix;
  return sim.Run(100000);
}

// Low byte first: 1234h of size 2 is stored as 34h, 12h. The size must not exceed 4, the width of
// the value.
void PokeBytes(SimCpu& cpu, u16 address, u32 value, int size) {
  for (int i = 0; i < size; ++i) cpu.WriteLogical(static_cast<u16>(address + i), static_cast<u8>(value >> (8 * i)));
}

u32 PeekBytes(const SimCpu& cpu, u16 address, int size) {
  u32 v = 0;
  for (int i = 0; i < size; ++i) v |= static_cast<u32>(cpu.ReadLogical(static_cast<u16>(address + i))) << (8 * i);
  return v;
}
