// The operand descriptor: what the expression and statement compilers hand to
// code generation for every value (its type, where it lives, the levels of
// pointer, array or function above its base type, the symbol it comes from)
// and the queries code generation asks of it. One record serves both sides.
//
// Names. The front end's older words for the flag bits map onto this record:
//   needsLoad   -> lvalue        (the operand designates storage; at location
//                                 255 the register holds its address)
//   storageBits -> storageKind
//   instances   -> declField     (six bits copied from the symbol's flag word)
//   scofunc     -> symbolBit6    (bit 6 of the symbol's first flag byte)
//                  symbolBit5    (bit 5 of the symbol's first flag byte)
//   assignable  -> frontEndMark
//   inPlace     -> valueLoaded   (the value is already in the primary register)
//   stored      -> storeDone     (the value is already written to storage)
// The front end's own bookkeeping (lvalueMark, addressConstant, sideEffect,
// intrinsic, checkDone) lives in the same record; code generation only keeps it.
#pragma once

#include <cstdlib>

#include "compcore/input/function_flags.h"
#include "compcore/symbols/type_sizes.h"
#include "platform/types.h"
#include "support/addr24.h"

struct SymbolEntry;

// Location codes.
enum : u8 {
  kLocConstant = 0,
  kLocGlobal = 1,
  kLocFrame = 2,
  kLocStatic = 3,
  kLocMemory4 = 4,
  kLocExtern = 252,
  kLocPushed = 254,
  kLocPrimary = 255,
};

// Type codes that have no name in the symbol layer.
enum : i32 { kTypeUnknown = 0, kTypeFirstStruct = 16 };

struct object {
  i32 type = 0;
  u8 location = 0;
  u32 indirection = 0;  // four bits a level, outermost in bits 0-3
  SymbolEntry* symbol = nullptr;
  i32 value = 0;  // constant, frame offset, or byte offset from the symbol's address
  const i16* dims = nullptr;  // array dimensions left, outermost first

  bool lvalue = false;
  bool charInA = false;
  u8 storageKind = 0;  // 0 plain, 1 shared, 2 protected
  u8 declField = 0;    // six bits
  bool symbolBit6 = false;
  bool symbolBit5 = false;
  bool valueLoaded = false;
  bool storeDone = false;
  bool frontEndMark = false;
  bool ioi = false;
  bool ioe = false;
  u8 lvalueAtCreation = 0;
  // A char made by + or - in HL: H may hold the carry of the sum, which a
  // conversion to char must clear.
  bool charCarryInH = false;

  // Condition state left by the value's code for a branch.
  i16 zSense = 0;       // >0: Z set exactly when false; <0: exactly when true
  i16 carrySense = 0;   // >0: carry clear means true; <0: carry set means true
  i16 trailLength = 0;  // minus the bytes of trailing 0/1 code a branch may drop
  // Code that changed the value since: the condition state says nothing of it.
  void ForgetConditionState() { zSense = carrySense = trailLength = 0; }

  const char* name = nullptr;         // string literal: its label
  const char* literalText = nullptr;  // string literal: its text
  i32 literalLength = 0;              // string literal: its bytes without the final zero (zeros inside count)

  // The front end's own fields.
  u8 lvalueMark = 0;
  u8 addressConstant = 0;
  u8 sideEffect = 0;
  u32 intrinsic = 0;
  i16 checkDone = 0;
  u32 calleePrototype = 0;  // a function pointer's parameter list (its symbol's, a member's, a cast's)

  // Fills the descriptor from its parts; see operand.cpp for what is copied
  // from the symbol.
  object& Init(u8 location, i16 type, u32 indirection, SymbolEntry* symbol, i32 value, const i16* dims, i16 lvalue,
               i16 charInA);
  object& InitWithValue(u8 location, i16 type, u32 indirection, SymbolEntry* symbol, i32 value, const i16* dims,
                        i16 lvalue, i16 charInA);
};

// Indirection levels.
inline u32 OutermostKind(const object* o) { return o->indirection & 3; }
inline bool IsDirect(const object* o) { return OutermostKind(o) == 0; }
inline bool IsStructType(i32 type) { return type >= kTypeFirstStruct; }

// Builders: each clears the record first.
struct MakeObject : object {
  static object FromSymbol(SymbolEntry* symbol);
  static object FromInt(int v);  // the low 16 bits, sign-extended
  static object FromShort(int v);
  static object FromLong(i32 v);
  static object FromUnsignedLong(u32 v);
  static object FromAddress(ADDR24 address);
  static object FromParts(i32 type, u32 indirection, u8 location, bool lvalue);
  static object InitConstant(i32 type, i32 value);
};

// The string literal pseudo-symbol that every string literal names.
extern SymbolEntry* gStringLiteralSymbol;
// Is the symbol the string literal pseudo-symbol?
bool IsStringLiteral(const object* o);

// The letters of type codes 0 to 8 in run-time routine names.
inline constexpr char kTypeLetters[] = "?ciulgbfd";

// The bytes the operand's value takes where it is kept.
inline i16 GetStoredSize(const object* o) {
  i16 size = TypeSize(o->type);
  // A pushed value takes whole 16-bit slots (a pushed address designates
  // the value itself); a structure on the stack takes its own bytes, as
  // many as its slot was given.
  if (IsDirect(o) && o->location == kLocPushed && !o->lvalue && size < 2 && !IsStructType(o->type)) size = 2;
  return size;
}
// The size of what the outermost pointer or array level designates.
i16 GetPointedSize(const object* o);
// mode 0: an address is 2 bytes; mode 1: the size of what the outermost level
// designates; mode 2: the base type's size. Inline: every move asks it.
inline i16 GetObjectSize(const object* o, int mode) {
  if (IsDirect(o) || mode == 2) return GetStoredSize(o);
  if (mode == 0) return 2;
  return GetPointedSize(o);
}
i32 GetValueType(const object* o, int mode);
const char* GetObjectName(const object* o);

bool IsConstantEqual(const object* o, double v);
bool IsIntegralConstant(const object* o);
bool IsConstantInRange(const object* o, double low, double high);
bool CheckConstantInRange(const object* o, double low, double high);

bool IsMemoryLocation(const object* o, u8 location);
bool HasFixedAddress(const object* o);
bool IsFunctionPointer(const object* o);
bool IsAddressDefined(const object* o);

// Frame addressing: the IX displacement when every byte of the operand is
// reachable with one displacement byte, else 0; the offset from the frame base
// (from SP when the function has no frame-mode bit).
inline i16 GetIxDisplacement(const object* o);
inline i16 GetStackOffset(const object* o);

// The 24-bit address of a memory operand plus offset, with a fixup recorded
// at the current code address when it is not known yet.
ADDR24 ReferenceObjectAddress(const object* o, i16 offset, u16 flags);

// State that frame addressing reads: bytes pushed by expression code and by
// interrupt-state saves (both as negative counts), and the frame base.
extern i16 gStackDepth;
extern i16 gIpSaveDepth;
extern i16 gFrameBase;

// Function flag tests of the function being compiled. Inline, with the frame
// addressing that follows: every frame operand's move asks them.
inline bool FunctionUsesIxFrame() { return (gCurFuncFlags[1] & 0x08) != 0; }
inline bool FunctionCompiledForSize() { return (gCurFuncFlags[1] & 0x10) != 0; }
inline bool FunctionHasFrameMode() { return ((gCurFuncFlags[1] | gCurFuncFlags[2] << 8) & 0x0FC0) != 0; }

inline i16 GetIxDisplacement(const object* o) {
  if (!FunctionUsesIxFrame()) return 0;
  i16 size = GetObjectSize(o, 0);
  bool directStruct = IsDirect(o) && IsStructType(o->type);
  if (size > 2 && !directStruct) return 0;
  // Every byte of the operand must be reachable with one signed displacement.
  if (o->value < -128 || o->value > 125 || o->value + size - 1 > 127) return 0;
  return static_cast<i16>(o->value);
}

inline i16 GetStackOffset(const object* o) {
  i32 offset = o->value + gFrameBase;
  if (!FunctionHasFrameMode()) offset += std::abs(gStackDepth) + std::abs(gIpSaveDepth);
  return static_cast<i16>(offset);
}

// Symbol flag fields the descriptor copies.
u8 SymbolStorageKind(const SymbolEntry* symbol);
bool SymbolIsFunction(const SymbolEntry* symbol);
