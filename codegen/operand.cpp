/*
 * Describes the operands of expressions and answers what the code generator asks about them: type,
 * pointed size, constant value and place in memory. The MakeObject functions fill an object from a
 * symbol, a number or an address through Init, and the queries read its packed derivation levels,
 * four bits each with the outermost lowest. ReferenceObjectAddress turns an operand into an
 * address, going through the fixups when its target has none yet and queueing a root stub for an
 * extended-memory function that lacks one.
 */
#include "codegen/operand.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/far_call_stubs.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

SymbolEntry* gStringLiteralSymbol = nullptr;
i16 gStackDepth = 0;
i16 gIpSaveDepth = 0;
i16 gFrameBase = 0;

namespace {

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "operand", [] {
  gStackDepth = 0;
  gIpSaveDepth = 0;
  gFrameBase = 0;
});

// The symbol's first and second flag bytes.
u8 FirstFlagByte(const SymbolEntry* s) { return static_cast<u8>(s->flagWord & 0xFF); }
u8 SecondFlagByte(const SymbolEntry* s) { return static_cast<u8>(s->flagWord >> 8); }

bool IsMemoryKind(u8 kind) {
  return kind == kLocGlobal || kind == kLocStatic || kind == kLocMemory4 || kind == kLocExtern;
}

// Symbol kinds whose storage is static memory (register variables live in a
// static area; file statics are static variables).
bool IsMemorySymbolKind(u8 kind) {
  return IsMemoryKind(kind) || kind == kSymRegister || kind == kSymRegister + 1 || kind == kSymFileStatic;
}

// Copies the bit pattern without converting it: 3F800000h becomes 1.0.
float FloatOf(i32 bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The constant as a number: integers for codes up to 5 (and pointers), the
// IEEE single for floats.
double ConstantNumber(const object* o) {
  if (o->type == kTypeFloat) return FloatOf(o->value);
  // The cast keeps large values positive: a stored -1 counts as 4294967295 here.
  if (o->type == kTypeUnsignedLong) return static_cast<u32>(o->value);
  return o->value;
}

}  // namespace

u8 SymbolStorageKind(const SymbolEntry* symbol) { return static_cast<u8>((FirstFlagByte(symbol) >> 2) & 3); }

// The lowest two modifier bits are the outermost derivation, and 3 there means a function. A null
// symbol gives false.
bool SymbolIsFunction(const SymbolEntry* symbol) { return symbol != nullptr && (symbol->modifiers & 0xF & 3) == 3; }

object& object::Init(u8 loc, i16 typeCode, u32 ind, SymbolEntry* sym, i32 v, const i16* d, i16 lv, i16 inA) {
  type = typeCode;
  location = loc;
  indirection = ind;
  symbol = sym;
  value = v;
  dims = d;
  calleePrototype = sym != nullptr ? sym->calleePrototype : 0;
  if (sym != nullptr) {
    storageKind = SymbolStorageKind(sym);
    // Six bits that straddle the two flag bytes, bits 7 to 12 of the word: 0180h gives 3.
    declField = static_cast<u8>((sym->flagWord >> 7) & 0x3F);
    symbolBit6 = (FirstFlagByte(sym) & 0x40) != 0;
    symbolBit5 = (FirstFlagByte(sym) & 0x20) != 0;
    ioi = (SecondFlagByte(sym) & 0x40) != 0;
    ioe = (SecondFlagByte(sym) & 0x80) != 0;
  } else {
    storageKind = 0;
    declField = 0;
    ioi = false;
    ioe = false;
  }
  lvalue = lv != 0;
  lvalueAtCreation = lvalue ? 1 : 0;
  charInA = inA != 0;
  zSense = 0;
  carrySense = 0;
  valueLoaded = false;
  storeDone = false;
  // Constants and the string literal symbol start without the mark; FromSymbol replaces this value
  // after Init.
  frontEndMark = loc != kLocConstant && (sym == nullptr || sym != gStringLiteralSymbol);
  return *this;
}

object& object::InitWithValue(u8 loc, i16 typeCode, u32 ind, SymbolEntry* sym, i32 v, const i16* d, i16 lv,
                              i16 inA) {
  Init(loc, typeCode, ind, sym, 0, d, lv, inA);
  value = v;
  return *this;
}

object MakeObject::FromSymbol(SymbolEntry* symbol) {
  object o;
  u8 location = symbol->kind;
  // Register variables live in a static area, and so do file statics.
  if (location == kSymRegister || location == kSymRegister + 1 || location == kSymFileStatic) location = kLocStatic;
  u32 outer = static_cast<u32>(symbol->modifiers) & 3;
  // Arrays and functions cannot be assigned to as a whole, so they are not lvalues.
  bool lvalue = outer != kDeriveArray && outer != kDeriveFunction;
  o.Init(location, static_cast<i16>(symbol->type), static_cast<u32>(symbol->modifiers), symbol, symbol->value,
         symbol->dims.empty() ? nullptr : symbol->dims.data(), lvalue ? 1 : 0, 0);
  // This must follow Init, which sets the mark by its own rule; here bit 5 of the symbol's second
  // flag byte decides.
  o.frontEndMark = (SecondFlagByte(symbol) & 0x20) != 0;
  return o;
}

object MakeObject::InitConstant(i32 type, i32 value) {
  object o;
  o.Init(kLocConstant, static_cast<i16>(type), 0, nullptr, 0, nullptr, 0, 0);
  o.value = value;
  return o;
}

// The value is cut to 16 signed bits, so FromInt(65535) holds -1, while FromShort(65535) keeps
// 65535.
object MakeObject::FromInt(int v) { return InitConstant(kTypeInt, static_cast<i16>(v)); }
object MakeObject::FromShort(int v) { return InitConstant(kTypeInt, v); }
object MakeObject::FromLong(i32 v) { return InitConstant(kTypeLong, v); }
object MakeObject::FromUnsignedLong(u32 v) { return InitConstant(kTypeUnsignedLong, static_cast<i32>(v)); }

object MakeObject::FromAddress(ADDR24 address) {
  object o;
  o.Init(kLocConstant, kTypeVoid, kDerivePointer, nullptr, static_cast<i32>(address), nullptr, 0, 0);
  return o;
}

object MakeObject::FromParts(i32 type, u32 indirection, u8 location, bool lvalue) {
  object o;
  o.Init(location, static_cast<i16>(type), indirection, nullptr, 0, nullptr, lvalue ? 1 : 0, 0);
  return o;
}

bool IsStringLiteral(const object* o) { return o->symbol != nullptr && o->symbol == gStringLiteralSymbol; }

// Multiplies the dimensions below the outermost level by the size of what they hold. For a 3 by 4
// array of 2-byte elements the first dimension is skipped and 4 * 2 = 8 results, the step from one
// row to the next. An array level without a known dimension makes the result 0, and the product is
// cut to 16 bits.
i16 GetPointedSize(const object* o) {
  u32 levels = o->indirection;
  const i16* dims = o->dims;
  i32 size = 1;
  // A pointer or an array designates what its next level describes (one
  // element of the array: its first dimension is passed).
  if ((levels & 3) == kDeriveArray && dims != nullptr) ++dims;
  if ((levels & 3) != kDeriveNone) levels >>= 4;
  for (int level = 0; level < 8; ++level, levels >>= 4) {
    u32 kind = levels & 3;
    if (kind == kDeriveArray) {
      i32 dim = 0;
      if (IsStringLiteral(o) && dims == nullptr && o->literalText != nullptr) {
        // Five characters count as 6, with room for the closing zero.
        dim = o->literalLength + 1;
      } else if (dims != nullptr) {
        dim = *dims++;
      }
      size *= dim;
      continue;
    }
    // A pointer or function level ends the walk with 2 bytes each, whatever lies beneath: an array
    // of pointers to long has a pointed size of 2.
    if (kind == kDerivePointer || kind == kDeriveFunction) return static_cast<i16>(size * 2);
    return static_cast<i16>(size * TypeSize(o->type));
  }
  return static_cast<i16>(size);
}

i32 GetValueType(const object* o, int mode) {
  // An lvalue in the primary location is not plain even when direct, so in mode 0 it yields void
  // like a pointer does.
  bool plain = IsDirect(o) && !(o->location == kLocPrimary && o->lvalue);
  if (plain || mode == 2) return o->type;
  if (mode == 0) return kTypeVoid;
  // Other modes look one level down on a copy, leaving the operand unchanged. A pointer to int in
  // static memory gives int, and a pointer to a pointer gives void.
  object lower = *o;
  lower.indirection >>= 4;
  return GetValueType(&lower, 0);
}

const char* GetObjectName(const object* o) {
  if (IsStringLiteral(o)) return o->name;
  if (o->location != kLocConstant && o->symbol != nullptr) return o->symbol->name;
  return nullptr;
}

bool IsConstantEqual(const object* o, double v) {
  if (o->location != kLocConstant) return false;
  // Constants of other types compare unequal to every number, even when their bits match.
  if (o->type <= kTypeUnsignedLong || o->type == kTypeFloat) return ConstantNumber(o) == v;
  return false;
}

bool IsIntegralConstant(const object* o) {
  if (o->location != kLocConstant) return false;
  double v = ConstantNumber(o);
  return v == std::floor(v);
}

// The location is not looked at, so the caller must already know that the operand is a constant.
// Both bounds are included.
bool IsConstantInRange(const object* o, double low, double high) {
  double v = ConstantNumber(o);
  return low <= v && v <= high;
}

bool CheckConstantInRange(const object* o, double low, double high) {
  if (IsConstantInRange(o, low, high)) return true;
  ReportErrorHere(kMsgConstantOutOfRange);
  return false;
}

// The location is passed separately from the operand, so a caller can ask about another place than
// the one it is in. For a pushed or primary operand the symbol behind it decides.
bool IsMemoryLocation(const object* o, u8 location) {
  if (IsMemoryKind(location)) return true;
  if (location != kLocPushed && location != kLocPrimary) return false;
  if (IsStringLiteral(o)) return true;
  if (o->symbol == nullptr) return false;
  return IsMemorySymbolKind(o->symbol->kind);
}

bool HasFixedAddress(const object* o) {
  return o->symbol != nullptr && IsMemoryLocation(o, o->location) && SymbolIsFunction(o->symbol);
}

bool IsFunctionPointer(const object* o) {
  u32 outer = o->indirection & 3;
  return (outer == kDerivePointer || outer == kDeriveArray) && ((o->indirection >> 4) & 3) == kDeriveFunction;
}

bool IsAddressDefined(const object* o) {
  if (IsStringLiteral(o)) return false;
  if (o->symbol == nullptr) return false;
  // A logical address of 0 marks a function that has not been placed yet.
  if (HasFixedAddress(o)) return Addr24Logical(o->symbol->address) != 0;
  if (o->symbol->kind != kLocExtern) return true;
  KxString key(o->symbol->name);
  // An extern counts as defined through its fixup record; the local table is searched only when
  // the global one has no record.
  KxFixupRec* record = gGlobalFixups != nullptr ? gGlobalFixups->Find(key) : nullptr;
  if (record == nullptr && gLocalFixups != nullptr) record = gLocalFixups->Find(key);
  return record != nullptr && record->defined != 0;
}

ADDR24 ReferenceObjectAddress(const object* o, i16 offset, u16 flags) {
  ADDR24 here = CurrentCodeAddress();
  bool quietCompile = IsWatchCompile() && gCompileKind != CompileKind::kWatchBody;
  ADDR24 address = 0;
  if (IsStringLiteral(o)) {
    // For literals and variables the operand's own value is part of the offset. The function
    // branch leaves it out.
    offset = static_cast<i16>(offset + o->value);
    u32 f = flags | kFixLocal | (quietCompile ? u32{kFixLookupOnly} : 0u);
    address = ReferenceSymbol(o->name, here, f, static_cast<u16>(offset), 0, nullptr);
  } else if (HasFixedAddress(o)) {
    SymbolEntry* s = o->symbol;
    u32 f = flags | kFixLocal | kFixGlobal;
    address = s->address;
    if (XmemWithoutBouncers()) {
      // An extended-memory function's address is the one of its root stub.
      if (Addr24Logical(address) >= gXmemWindowStart) {
        address = s->thirdAddress;
        // No stub address yet: the function is queued for one, and the address stays 0, so the
        // test below records a fixup.
        if (address == 0) {
          f |= kFixRenewable;
          QueueFarCallStub(s);
        }
      }
      f &= ~static_cast<u32>(kFixNothing);
      s->flagByte |= 1;
    }
    if (Addr24Logical(address) == 0) {
      if (quietCompile) f |= kFixLookupOnly;
      address = ReferenceSymbol(s->name, here, f, static_cast<u16>(offset), 0, nullptr);
    }
  } else if (o->location != kLocConstant && o->symbol != nullptr) {
    offset = static_cast<i16>(offset + o->value);
    if (IsAddressDefined(o)) {
      address = o->symbol->address;
    } else {
      address = ReferenceSymbol(o->symbol->name, here, flags | kFixLocal | kFixGlobal, static_cast<u16>(offset), 0,
                                nullptr);
    }
  } else {
    // Reported only while the error count is 0, so earlier errors do not bring this one in their
    // wake.
    if (gErrorCount == 0) ReportErrorHere(kMsgConstantAddress);
    address = 0;
  }
  // A defined variable at C000h with value 2 and an offset of 4 comes out as C006h.
  return Addr24Add(address, offset);
}
