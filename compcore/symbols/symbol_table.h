// The compiler's symbol tables: a global one for the whole compile and a local
// one for the function being compiled, both open-addressing hash tables over
// one record pool and one name area sized by the symbol capacity.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

// Symbol kinds.
enum : i16 {
  kSymGlobal = 1,
  kSymAuto = 2,
  kSymStatic = 3,
  kSymRegister = 4,
  kSymLocalTypedef = 6,
  kSymGlobalTypedef = 7,
  kSymLocalEnumConst = 8,
  kSymGlobalEnumConst = 9,
  kSymAsmLabel = 11,
  kSymExtern = 0xFC,
  kSymLocalMember = 0xFD,
  kSymFileStatic = 0xFE,
  kSymGlobalMember = 0xFF,
};

inline constexpr int kSymbolRecordSize = 51;
inline constexpr int kSymbolFixedSize = 49;
inline constexpr int kSymbolNameSize = 33;
inline constexpr int kMaxNameArea = 0xFF00;

constexpr u8 kPlacementUnknown = 0xFF;

struct SymbolEntry {
  char* name;
  i32 nextOffset;  // the byte after this entry in the record pool
  u16 flagWord;
  u8 flagByte;
  i16 creation;
  i32 type;
  u8 kind;
  i32 modifiers;
  ADDR24 address;
  ADDR24 secondAddress;
  ADDR24 thirdAddress;  // the root far-call stub of an extended-memory function, 0 when none
  i16 value;
  u8 spare;
  u8 placement;  // a function's placement word from its first declaration; kPlacementUnknown before
  i16 line;
  i16 column;
  const char* file;
  i16 elementSize;
  i16 extra;
  std::vector<i16> dims;
  i32 offset;  // where the entry starts in the record pool
  bool precompiled = false;  // a function defined or listed in #precompile mode
  bool replaceable = false;  // a label defined it in #precompile mode: a later definition is no duplicate
  // A pointer to a function (or an array or a pointer of such): the front
  // end's number of the function's parameter list, 0 when it gave none.
  u32 calleePrototype = 0;
};

struct SymbolTableDesc {
  std::vector<SymbolEntry*> slots;
  i32 recordStart = 0, recordEnd = 0, fill = 0;
  SymbolEntry* last = nullptr;
  i32 nameStart = 0, nameEnd = 0, nameFill = 0;
  std::vector<std::unique_ptr<SymbolEntry>> entries;  // in pool order
  // Entries taken out of the table, kept for the next ones it makes.
  std::vector<std::unique_ptr<SymbolEntry>> spare;
  // The local table's slots given an entry since it was last emptied, so that
  // emptying it costs what it held, not its size.
  std::vector<u32> written;
};

extern SymbolTableDesc gGlobalSymTable;
extern SymbolTableDesc gLocalSymTable;
extern i32 gGlobalSymMark;
extern i32 gLocalSymMark;

// Builds both tables for a symbol capacity (once a run).
void AllocSymbolTables(i16 capacity);
void FreeSymbolTables();
// Empties the global table (a BIOS compile starts).
void ResetGlobalSymbols();
// Marks and restores for compiling a statement again: a mark records the
// fill of a table; restoring takes back every symbol declared since and puts
// back the fields of older symbols changed since (NoteSymbolChange).
//
// Global table: also empties the list of slots taken since the mark.
void SetSymbolMark();
void RestoreSymbolMark();
// Local table.
void SetLocalSymbolMark();
void RestoreLocalSymbolMark();
// Keeps the fields of a symbol about to be changed in place, so that
// restoring its table's mark puts them back.
void NoteSymbolChange(SymbolEntry* entry);

u32 SymbolHash(const char* name, u32 slotCount);
// A name as lookups read it: the count of its identifier bytes and their
// running hash, taken once for any number of lookups in either table.
struct SymbolKey {
  const char* name;
  std::size_t length;
  u32 hash;
};
SymbolKey SymbolKeyOf(const char* name);
SymbolEntry* FindSymbolSlot(SymbolTableDesc* table, const char* name);
void InsertSymbolSlot(u32 index, SymbolTableDesc* table, SymbolEntry* entry);
SymbolEntry* LookupSymbol(const char* name, i16 membersOnly, SymbolTableDesc* table);
SymbolEntry* LookupSymbol(const SymbolKey& key, i16 membersOnly, SymbolTableDesc* table);
// The local table's entry of the name, else the global table's.
SymbolEntry* LookupLocalThenGlobal(const char* name, i16 membersOnly);
SymbolEntry* DeclareSymbol(const char* name, i32 modifiers, i16 type, i16 value, i16 kind, const i16* dims,
                           u16 dimCount);
// The symbol's place of declaration (file, line, column) becomes the cursor's.
void RecordSymbolPlace(SymbolEntry* e);
// Whether that place is the cursor's.
bool SymbolPlacedHere(const SymbolEntry* e);
void DecorateLocalName(char* name, int index);
// The same for a name that stays as it is: the decorated copy.
std::string DecoratedLocalName(const char* name, int index);
void ClearLocalSymbols();
void PlaceLocalSymbolArea();

// Sizes, for the capacity checks.
u32 GlobalSlotCount();
u32 LocalSlotCount();
i32 NameAreaSize();
