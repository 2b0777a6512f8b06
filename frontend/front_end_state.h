// The front end's shared state, kept in a few records: the unit loop's
// defaults and directive stacks, the declarator being parsed, the declaration
// in progress, and the side tables that a restarted statement saves and puts
// back with the rest of the compiler's state.
#pragma once

#include <string>
#include <vector>

#include "frontend/string_pool.h"
#include "platform/types.h"
#include "support/addr24.h"

struct SymbolEntry;

// Bits of the 3-byte function flag groups (gDefaultFuncFlags, gCurFuncFlags
// of the compiler input, and the unit's declaration flags below).
enum : u8 {
  kFlag0Xmem = 0x01,
  kFlag0StackCheck = 0x02,
  kFlag0IndexCheck = 0x04,
  kFlag0PointerCheck = 0x08,
  kFlag0Step = 0x10,
  kFlag0Debug = 0x20,
  kFlag0Typed = 0x40,
  kFlag0FirstTime = 0x80,
  kFlag1Interrupt = 0x07,
  kFlag1UseIx = 0x08,
  kFlag1Size = 0x10,
  kFlag1CodeItem = 0x20,
  kFlag1CofuncLow = 0xC0,  // with byte 2 bits 0-3: the cofunction field
  kFlag2CofuncHigh = 0x0F,
  kFlag2Scofunc = 0x10,
};
using FuncFlags = u8[3];

// The current function asks for the run-time check of the bit (index or
// pointer) and has debug code, or the code is a watch compiled in it.
bool RunTimeCheckOn(u8 checkBit);

// The 6-bit cofunction field of a flag group: 0x3F while a cofunction is
// declared, later its instance count.
u8 CofuncField(const u8* flags);
void SetCofuncField(u8* flags, u8 value);

// Default placements of #memmap and the placement words.
enum : u16 { kPlaceRoot = 0, kPlaceXmem = 2, kPlaceAnymem = 4, kPlaceNone = 128 };
// Default storage classes of #class.
enum : u16 { kClassAuto = 2, kClassStatic = 3 };

inline constexpr int kDirectiveStackSize = 20;  // the base entry and 19 pushes

struct UnitLoopState {
  u8 declFuncFlags[3] = {};  // the declaration being parsed
  u16 memmapStack[kDirectiveStackSize] = {kPlaceAnymem};
  u16 memmapDepth = 0;
  u16 classStack[kDirectiveStackSize] = {kClassAuto};
  u16 classDepth = 0;
  u16 anymemThreshold = 0;
  i32 declPlacement = kPlaceAnymem;
  bool interleave = true;
  ADDR24 commonStart = 0;      // the variable address at #begincommon
  std::string openMapFunction;  // the function map entry still open
  // Where the current top-level item starts (the function record reads it).
  u16 itemLine = 0;
  u16 itemColumn = 0;
};
extern UnitLoopState gUnit;

// The declarator record, shared with the expression compilers (casts and
// sizeof), which save and restore it around their own use.
inline constexpr int kMaxDims = 8;
struct DeclaratorState {
  char name[33] = {};
  u32 modifiers = 0;
  i16 dims[kMaxDims] = {};
  i16 dimCount = 0;
  i16 totalSize = 0;
  i16 elementSize = 0;
  i16 type = 0;
  SymbolEntry* typedefSymbol = nullptr;
  u32 calleePrototype = 0;  // the parameter list of the function pointed to (KeepCalleePrototype)
};
extern DeclaratorState gDeclState;

// Storage-class codes while a declaration is parsed (also symbol kinds).
enum : i16 {
  kStorageNone = 0,
  kStorageGlobal = 1,
  kStorageAuto = 2,
  kStorageLocalStatic = 3,
  kStorageRegister = 4,
  kStorageLocalTypedef = 6,
  kStorageTypedef = 7,
  kStorageExtern = 0xFC,
  kStorageFileStatic = 0xFE,
};

// A place in the current line.
struct SourceSpot {
  char* cursor = nullptr;
  i16 column = 0;
};

// The parameter list of a function declarator that stands inside its
// parentheses ("int (*f(int a))(char)"): passed while the declarator is read,
// read where it stands when the function is compiled.
struct InnerParameterList {
  bool present = false;
  SourceSpot list;  // after the list's '('
  SourceSpot end;   // after the declarator
  u32 line = 0;     // the line both are in
};

struct DeclarationState {
  i16 sharedProtected = 0;  // 0 none, 1 shared, 2 protected
  i16 localsSize = 0;
  i16 prologExtra = 0;
  i16 varargs = 0;
  u32 baseQualifier = 0;      // the base const (bit value 4) and a typedef's derivations
  bool nestedDeclarator = false;
  bool paramsForbidBody = false;  // a prototype parameter without a name was not void
  u16 functionLine = 0;
  InnerParameterList innerParameters;  // of the last declarator read
  std::string curFunctionName = "GLOBAL";
  u8 storageClassWarning = 0;  // option "Storage Class Warning"
  u8 watchStorageClass = 0;
};
extern DeclarationState gDecl;

// Side tables of the front end. A statement compiled again after an overflow
// puts them back as they were before its first attempt. (Internal labels
// need not go back: the labels of an abandoned attempt are never referenced.)
inline constexpr int kMaxCostateEntries = 255;
struct CostateEntry {
  ADDR24 stateBlock = 0;
  u8 mode = 0;
};
struct FrontEndSideTables {
  std::vector<CostateEntry> costates;
  StringPool stringPool;
  i32 cofifCounter = 0;
  i32 wfdNumber = 0;
};
extern FrontEndSideTables gSideTables;

// A new costatement entry; false (nothing added) when the table is full.
bool AddCostateEntry(const CostateEntry& entry);

// Saves and restores the side tables and the far-call stubs still to come
// (the restart of a statement).
void SaveFrontEndSideTables();
void RestoreFrontEndSideTables();

// Back to the start-up state.
void ResetFrontEndState();
