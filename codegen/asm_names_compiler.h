// The assembler's names in the compiler: the local and global symbol tables
// with struct and union members under their decorated names, the tags, the
// name fixups (labels defined and pending references) and the macro table.
// In force unless another table is installed (SetAsmNameTable).
#pragma once

#include "asm/asm_names.h"

class CompilerAsmNames : public AsmNameTable {
 public:
  bool Lookup(const std::string& name, ADDR24* value) override;
  void Reference(const std::string& name, const AsmReference& reference) override;
  AsmDefineResult DefineLabel(const std::string& name, ADDR24 address, bool global) override;
  AsmDefineResult DefineEquate(const std::string& name, u16 value, bool global) override;
  bool MacroNumber(const std::string& name, i16* value) override;
  bool LookupOperand(const std::string& name, i32 memberContext, AsmOperandName* found) override;
  i32 StructTag(const std::string& name) override;
  u32 StructSize(i32 type) override;
};

CompilerAsmNames& CompilerAsmNameTable();
