#include "codegen/value_move.h"

#include <cstring>
#include <string>

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/emit_helpers.h"
#include "codegen/runtime_call.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

object* gPendingPrimary = nullptr;
i16 gPendingIsAddress = 0;
object* gFlushedOperand = nullptr;
u8 gTopIsComparison = 0;
std::vector<JumpFixupMap> gJumpFixupStack;

namespace {

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "value moves", [] {
  gPendingPrimary = nullptr;
  gPendingIsAddress = 0;
  gFlushedOperand = nullptr;
  gTopIsComparison = 0;
  gJumpFixupStack.assign(1, JumpFixupMap{});
});

// Conditional branches by sense: jp nz, jp z, jp nc, jp c, then the jr forms.
constexpr u8 kBranchOpcodes[8] = {0xC2, 0xCA, 0xD2, 0xDA, 0x20, 0x28, 0x30, 0x38};

// The 8-bit registers (and index registers) a register record occupies.
u32 RegisterMask(int reg) {
  switch (reg) {
    case kRBC: return 1u << kRB | 1u << kRC;
    case kRDE: return 1u << kRD | 1u << kRE;
    case kRHL: return 1u << kRH | 1u << kRL;
    case kRAF: return 1u << kRA;
    case kRPrimary: return 0;
    default: return 1u << reg;
  }
}

u32 RecordMask(const PrimaryRegister& r) {
  u32 mask = 0;
  for (int i = 0; i < r.count; ++i) mask |= RegisterMask(r.entries[i].pair);
  return mask;
}

// Brings the value into the primary register and sets Z exactly when it is
// zero; asValue: its truth as 0 or 1 in HL as well.
void TestValue(object* c, bool asValue) {
  LoadPrimaryCharInA(c);
  bool pointer = !IsDirect(c) || (c->location == kLocPrimary && c->lvalue);
  i32 type = pointer ? i32{kTypeVoid} : c->type;
  // A value held in HL for an outer operator is not in the way of a char in A
  // or a long in BCDE, but the test and the 0/1 value are made in HL.
  bool heldElsewhere = (type == kTypeChar && c->charInA) || type == kTypeLong || type == kTypeUnsignedLong ||
                       type == kTypeFloat;
  if (heldElsewhere && gPendingPrimary != c) SecurePendingHl();
  // On the Quendle the 0/1 form ends with "bool hl", which tests HL itself.
  bool boolFollows = asValue && IsQuendle();
  if (type == kTypeChar && c->charInA) {
    if (boolFollows) {
      // H is cleared first so that the final test sees the char alone.
      EmitConstantLine("bool hl");
      EmitConstantLine("ld l, a");
    } else {
      EmitConstantLine("or a");
    }
  } else if (type == kTypeLong || type == kTypeUnsignedLong || type == kTypeFloat) {
    if (IsQuendle()) {
      // Minus zero is false too.
      if (type == kTypeFloat) EmitConstantLine("res 7, b");
      EmitConstantLine("ld h, b");
      EmitConstantLine("ld l, c");
      EmitConstantLine("or hl, de");
    } else {
      CallRuntimeRoutine(type == kTypeFloat ? "flt_0" : "long_0");
    }
  } else if (!boolFollows) {
    EmitConstantLine("ld a, h");
    EmitConstantLine("or l");
  }
  if (asValue) EmitTruthValue(1);
}

void RetypeAsTruth(object* c) {
  c->type = kTypeInt;
  c->indirection = 0;
  c->charInA = false;
}

}  // namespace

// --- Pending primary value -----------------------------------------------------

void SetPendingPrimary(object* operand, bool isAddress) {
  if (operand->location != kLocPrimary) return;
  FlushPendingValue();
  gPendingIsAddress = isAddress ? 1 : 0;
  gPendingPrimary = operand;
}

namespace {

void FlushPending(bool keepA) {
  if (gPendingPrimary == nullptr) return;
  gFlushedOperand = gPendingPrimary;
  gPendingPrimary = nullptr;
  // The Z180 reads a word through HL byte by byte by way of A.
  bool saveA = keepA && !IsQuendle();
  if (saveA) EmitPushRegister(kRAF);
  MoveObject(gFlushedOperand).LoadObject(kRPrimary, gPendingIsAddress != 0, false);
  if (saveA) EmitPopRegister(kRAF);
  PushObjectValue(gFlushedOperand);
}

void SecureHl(bool keepA) {
  if (gPendingPrimary == nullptr) return;
  PrimaryRegister hl;
  hl.AddRegister(kRHL);
  if (ARegisterCollision(gPendingPrimary, hl, gPendingIsAddress != 0).collision) FlushPending(keepA);
}

}  // namespace

void FlushPendingValue() { FlushPending(false); }

object* TakePendingPrimary(object* operand) {
  object* pending = gPendingPrimary;
  if (pending == operand) gPendingPrimary = nullptr;
  return pending;
}

void SecurePendingHl() { SecureHl(false); }

void SecurePendingHlKeepingA() { SecureHl(true); }

i32 RegisterTypeOfOperand(const object* o) {
  i32 t = o->type;
  if (t == kTypeChar && !o->charInA) t = kTypeInt;
  if (HasFixedAddress(o) && !IsFunctionPointer(o)) {
    // A call's result keeps the function's symbol: a pointer it returned, or
    // the address of what that pointer reaches (*f()), is in HL.
    bool inHl = o->location == kLocPrimary && (!IsDirect(o) || o->lvalue);
    return IsStructType(o->type) || inHl ? kTypeVoid : t;
  }
  if (o->location == kLocPrimary) return (!IsDirect(o) || o->lvalue) ? kTypeVoid : t;
  return (!IsDirect(o) || IsStructType(o->type)) ? kTypeVoid : t;
}

ARegisterCollision::ARegisterCollision(const object* held, const PrimaryRegister& wanted, bool addressMode) {
  if (held->location == kLocPrimary) {
    if (addressMode && held->lvalue) {
      collision = true;
      return;
    }
  } else {
    if (!HasFixedAddress(held) || IsFunctionPointer(held)) return;
    if (held->type == kTypeVoid && ((held->indirection >> 4) & 0xF) == 0) return;
  }
  wideChar = false;
  i32 type = RegisterTypeOfOperand(held);
  if (type != kTypeChar && type != kTypeInt && type != kTypeUnsigned && type != kTypeLong &&
      type != kTypeUnsignedLong && type != kTypeFloat && type != kTypeVoid) {
    return;
  }
  SelectForType(type, kRHL);
  u32 heldMask = RecordMask(*this);
  if (held->location == kLocPrimary && held->lvalue && !addressMode && IsDirect(held) &&
      (held->type == kTypeLong || held->type == kTypeUnsignedLong || held->type == kTypeFloat)) {
    // Flushed, the value is read through HL into BC:DE: those are taken too.
    PrimaryRegister value;
    value.SelectForType(held->type, kRHL);
    heldMask |= RecordMask(value);
  }
  collision = (heldMask & RecordMask(wanted)) != 0;
}

// --- Wrappers ---------------------------------------------------------------------

void LoadPrimary(object* operand) { MoveObject(operand).LoadObject(kRPrimary, false, false); }

void LoadPrimaryCharInA(object* operand) {
  if (operand->type == kTypeChar && IsDirect(operand) && operand->location == kLocPrimary && !operand->lvalue) {
    if (!operand->charInA) operand->type = kTypeInt;
    return;
  }
  MoveObject(operand).LoadObject(kRPrimary, false, true);
}

void LoadAddressHL(object* operand) { MoveObject(operand).LoadObject(kRHL, true, false); }
void LoadBC(object* operand) { MoveObject(operand).LoadObject(kRBC, false, false); }
void StoreValueInto(object* operand) { MoveObject(operand).StoreValue(); }
void StoreConstantInto(object* destination, object* constant) { MoveObject(destination).StoreConstant(constant); }

void PushObjectValue(object* operand) {
  MoveObject(operand).PushObject(kRPrimary);
  if (gPendingPrimary != nullptr && gPendingPrimary != operand) ReportErrorHere(kMsgPushNotInRegister);
}

void PopObjectValue(object* operand) { MoveObject(operand).PopObject(kRPrimary); }

void LoadHLConstant(i32 n) { LoadRegisterConstant(kRHL, n); }
void LoadDEConstant(i32 n) { LoadRegisterConstant(kRDE, n); }
void LoadBCConstant(i32 n) { LoadRegisterConstant(kRBC, n); }
void PushHL() { EmitPushRegister(kRHL); }
void PushBCDE() {
  EmitPushRegister(kRBC);
  EmitPushRegister(kRDE);
}
void PopDE() { EmitPopRegister(kRDE); }
void PopHL() { EmitPopRegister(kRHL); }
void DoubleHL() { EmitAddHlHl(); }
void SwapDEHL() { EmitExDeHl(); }

// --- Labels and routines ----------------------------------------------------------

i16 GetAddressKind(u8 opcode, u16 flags) {
  if (opcode != 0) return 1;
  if (flags & 0x1000) return 3;
  if (flags & 0x800) return 2;
  return 1;
}

u16 AddressKindFlags(u8 opcode) {
  switch (GetAddressKind(opcode, 0)) {
    case 2: return 0x800;
    case 3: return 0x1000;
    default: return 0;
  }
}

namespace {

// The address of a global label given its global symbol (null: none): the
// symbol's when that has one, else the fixups' (a reference queued when it is
// not defined yet).
ADDR24 ReferenceGlobalSymbol(const SymbolKey& label, const SymbolEntry* symbol, u32 flags, u8 extra) {
  if (symbol != nullptr && Addr24Logical(symbol->address) != 0) return symbol->address;
  ADDR24 site = Addr24Step(CurrentCodeAddress(), GetAddressKind(extra, static_cast<u16>(flags)));
  return ReferenceSymbol(label.name, site, flags | kFixGlobal, 0, extra, nullptr);
}

// The same, the symbol looked up here.
ADDR24 ReferenceGlobalLabel(const SymbolKey& label, u32 flags, u8 extra) {
  return ReferenceGlobalSymbol(label, LookupSymbol(label, 0, &gGlobalSymTable), flags, extra);
}

}  // namespace

ADDR24 ReferenceLabelAt(const char* name, u32 flags, u8 extra) {
  // The label is the name with its dots made underscores.
  if (std::strchr(name, '.') == nullptr) return ReferenceGlobalLabel(SymbolKeyOf(name), flags, extra);
  std::string label(name);
  for (char& c : label) {
    if (c == '.') c = '_';
  }
  return ReferenceGlobalLabel(SymbolKeyOf(label.c_str()), flags, extra);
}

ADDR24 ReferenceLabel(const char* name, u16 flags, u8 extra) { return ReferenceLabelAt(name, flags, extra); }

ADDR24 ReferenceLabelNoCreate(const char* name) { return ReferenceLabel(name, kFixLookupOnly, 0); }

void EmitRuntimeCall(const char* name) {
  const SymbolKey key = SymbolKeyOf(name);
  SymbolEntry* symbol = LookupSymbol(key, 0, &gGlobalSymTable);
  FlushPendingValue();
  const auto flags = static_cast<u16>(AddressKindFlags(0xCD) | kFixCaptureOpcode);
  // A name without dots is its own label: its key and its symbol serve that
  // reference too (flushing the pending value declares no name).
  ADDR24 address = std::strchr(name, '.') == nullptr ? ReferenceGlobalSymbol(key, symbol, flags, 0xCD)
                                                     : ReferenceLabel(name, flags, 0xCD);
  CallSymbol declared{4};
  EmitCall(address, 0xCD, nullptr, symbol != nullptr ? &declared : nullptr);
}

JumpRecord EmitJumpToRoutine(const char* name) {
  ADDR24 address = ReferenceLabel(name, static_cast<u16>(AddressKindFlags(0xC3) | kFixCaptureOpcode), 0);
  return EmitJump(address, 0xC3, false);
}

// --- Branches ---------------------------------------------------------------------

namespace {
// The condition state describes the value in the primary register: an operand
// still elsewhere (or only its address in HL) is not that value.
bool ValueInPrimary(const object* c) { return c->location == kLocPrimary && !c->lvalue; }
}  // namespace

void EmitTestNonZero(object* c) {
  if (!ValueInPrimary(c)) ClearConditionState();
  if (gConditionDone == 0) {
    if (gConditionInFlags != 0) {
      EmitTruthValue(1);
    } else {
      TestValue(c, true);
    }
    gConditionDone = 1;
    gConditionInFlags = 1;
  }
  RetypeAsTruth(c);
}

void EmitZeroTest(object* c) {
  if (!ValueInPrimary(c)) ClearConditionState();
  if (gConditionDone == 0 && gConditionInFlags == 0) {
    TestValue(c, false);
    gConditionInFlags = 1;
  }
  RetypeAsTruth(c);
}

JumpRecord EmitBranchOnValue(object* c, i32 target, int sense, bool relative) {
  if (c->trailLength != 0 && gTopIsComparison != 0) {
    if (c->zSense != 0) sense = sense == 0 ? 1 : 0;
    EmitCache* cache = gCurrentCodeCache;
    ADDR24 current = cache->current;
    u16 logical = static_cast<u16>(Addr24Logical(current) + c->trailLength);
    cache->RestartAt(MakeAddr24(Addr24Bank(cache->start), logical));
    if (relative) target -= c->trailLength;
  } else {
    c->carrySense = 0;
  }
  if (sense < 0 || sense > 7) {
    ReportErrorHere(kMsgBranchSense);
    sense = 0;
  } else if (c->carrySense != 0) {
    if (c->carrySense < 0) sense = sense == 0 ? 1 : 0;
    sense += 2;
  } else if (c->zSense != 0) {
    if (c->zSense < 0) sense = sense == 0 ? 1 : 0;
  } else {
    u32 before = Addr24ToPhysical(CurrentCodeAddress());
    EmitZeroTest(c);
    if (relative) target -= static_cast<i32>(Addr24ToPhysical(CurrentCodeAddress()) - before);
  }
  ClearConditionState();
  c->zSense = c->carrySense = c->trailLength = 0;
  gTopIsComparison = 0;
  if (!relative) return EmitJump(static_cast<ADDR24>(target), kBranchOpcodes[sense & 3], false);
  // A backward displacement that one byte reaches takes the jr form; any other
  // becomes an absolute jump to the same place.
  i32 displacement = static_cast<i16>(target);
  if (displacement >= -128 && displacement < 0) {
    return EmitJump(static_cast<u8>(displacement), kBranchOpcodes[(sense & 3) + 4], false);
  }
  ADDR24 absolute = Addr24Step(CurrentCodeAddress(), displacement + 2);
  return EmitJump(absolute, kBranchOpcodes[sense & 3], false);
}

void PatchPendingJumps(i16 level) {
  if (gJumpFixupStack.empty()) return;
  JumpFixupMap& map = gJumpFixupStack.back();
  auto [first, last] = map.equal_range(level);
  if (first == last) return;
  for (auto it = first; it != last; ++it) PatchJump(it->second, CurrentCodeAddress());
  map.erase(first, last);
  ForgetLastHlStore();
}

// --- Queries --------------------------------------------------------------------------

bool IsFourByteScalar(const object* o) {
  return IsDirect(o) && (o->type == kTypeLong || o->type == kTypeUnsignedLong || o->type == kTypeFloat);
}

u8 StorageClassBits(const object* o) {
  if (o->storageKind == 0 && o->symbol != nullptr) return SymbolStorageKind(o->symbol);
  return o->storageKind;
}

bool ReadCodeByte(ADDR24 address, u8* byte) {
  *byte = gCurrentCodeCache->ReadByte(address);
  return true;
}
