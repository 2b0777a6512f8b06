// The prototype of a called function as the call compiler reads it: one
// record per parameter (the layout of the prototype pool) and whether the
// list ends in "...". The function compiler, which keeps the pool, installs
// a reader, or records each function's prototype here; a function without
// one is called without conversions or checks.
#pragma once

#include <vector>

#include "platform/types.h"

struct SymbolEntry;

// Size classes of a parameter record.
enum : u8 {
  kParamWord = 2,       // char, int, unsigned, any pointer or array
  kParamLong = 4,       // long, unsigned long
  kParamOther = 253,    // float, structure
  kParamEndOpen = 254,  // the terminator of a list ending in "..."
  kParamEndClosed = 255,
};

struct PrototypeParameter {
  u8 sizeClass = kParamWord;
  u8 type = 0;
  u32 indirection = 0;
};

struct Prototype {
  std::vector<PrototypeParameter> parameters;
  bool variadic = false;
};

class PrototypeReader {
 public:
  virtual ~PrototypeReader() = default;
  // False when the function records no prototype.
  virtual bool Read(const SymbolEntry* function, Prototype* out) = 0;
};

// The record of a parameter of a type: its size class, type and levels.
PrototypeParameter ParameterOf(i16 type, u32 modifiers);

// The installed reader's answer, or else the recorded prototype.
bool ReadPrototype(const SymbolEntry* function, Prototype* out);
// The pool's room in 6-byte records, with the never-used first one: record
// offsets are 16 bits.
inline constexpr u32 kPrototypePoolRecords = 0xFFFF / 6;
// The option "Function Prototype Table Size": the pool's records (8192 at the
// start), at most what 16-bit offsets reach.
extern i16 gFuncProtoTableSize;
u32 PrototypePoolRecords();
// Records (or replaces) the prototype of the function named: one record per
// parameter and a terminator. False, recording nothing, when the pool has no
// room for them.
bool RecordPrototype(const char* name, Prototype prototype);
// The parameter lists of functions reached through pointers, each kept once:
// a declared pointer, a member, a typedef and an operand name theirs by its
// number (never 0). They live as long as the global symbols.
u32 KeepCalleePrototype(const Prototype& prototype);
// The number of a function's own list, for a pointer to it; 0 when the
// function records none.
u32 CalleePrototypeOfFunction(const SymbolEntry* function);
// The list of a number; false for 0.
bool ReadCalleePrototype(u32 number, Prototype* out);
// Installs a reader (not owned); null removes it.
void SetPrototypeReader(PrototypeReader* reader);
