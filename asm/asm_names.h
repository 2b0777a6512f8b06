// What the assembler needs of names: look a value up, define labels and
// equates, and record a reference to a name not yet defined so that it is
// patched once the name is defined. The compiler's symbol table implements
// this (CompilerAsmNames, codegen/asm_names_compiler.h, set on first use);
// MemoryAsmNames (asm_names_memory.h) serves tests and the stage tool.
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"

// Reference kinds: how a pending reference is completed (bit values).
enum : u16 {
  kRefWord = 0x0,
  kRefTableBits = 0x3,
  kRefRemapRoot = 0x8,
  kRefRelative8 = 0x10,
  kRefByte = 0x20,
  kRefBank24 = 0x80,
  kRefJump = 0x100,
  kRefLongJump = 0x180,
  kRefBankOnly = 0x2000,
  kRefNever = 0x4000,
};

// One pending reference: where the value goes and how.
struct AsmReference {
  ADDR24 location = 0;  // target address of the first byte the value occupies
  u16 kind = 0;
  u16 addend = 0;
  u8 opcode = 0;  // kinds 100 and 180: the branch re-emitted
  bool longCall = false;
  i32 bank = 0;  // explicit bank of "lcall bank,name"
  int line = 0;
  std::string file;
};

enum class AsmDefineResult { Defined, Duplicate };

// What an operand finds under a name.
struct AsmOperandName {
  ADDR24 value = 0;
  i32 structType = 0;  // the struct or union type of a C symbol, 0 for others
  u32 size = 0;        // the size of a C symbol's type, arrays included
};

class AsmNameTable {
 public:
  virtual ~AsmNameTable() = default;
  // The value an assembly operand sees; false when the name is not defined.
  virtual bool Lookup(const std::string& name, ADDR24* value) = 0;
  // Records a reference to an undefined name.
  virtual void Reference(const std::string& name, const AsmReference& reference) = 0;
  // Defines a label at an address; pending references to it are completed.
  virtual AsmDefineResult DefineLabel(const std::string& name, ADDR24 address, bool global) = 0;
  // Defines an equate (a 16-bit value).
  virtual AsmDefineResult DefineEquate(const std::string& name, u16 value, bool global) = 0;
  // A macro whose body is a plain number: its value.
  virtual bool MacroNumber(const std::string& name, i16* value) = 0;

  // Names of C: an operand name in a member context (a struct or union type
  // code, 0 for none), where member names are found as well; the value, and
  // the type the name opens for members (0 none) and its size for @LENGTH.
  // A table without C symbols answers through Lookup alone.
  virtual bool LookupOperand(const std::string& name, i32 memberContext, AsmOperandName* found);
  // The type code of a struct or union tag of that name, 0 when none.
  virtual i32 StructTag(const std::string&) { return 0; }
  // The size of a struct or union type.
  virtual u32 StructSize(i32) { return 0; }
};

// The table the assembler uses: the installed one (tests and the stage tool
// install a MemoryAsmNames), else the compiler's. Null restores the compiler's.
void SetAsmNameTable(AsmNameTable* table);
// The compiler's table, set on first use (InstallStandardSeams).
void SetStandardAsmNameTable(AsmNameTable* table);
AsmNameTable& AsmNames();

// A macro body read as a number with C conventions (0x hexadecimal, leading 0
// octal, else decimal): true when the number ends the body or a blank follows
// it. The value (16 bits) is stored whenever digits were read.
bool ParseMacroNumber(const char* body, i16* value);

// Completes one reference with the now known value of its name: the byte,
// word, relative displacement or branch at the reference's location.
void ApplyAsmReference(const AsmReference& reference, ADDR24 value);
