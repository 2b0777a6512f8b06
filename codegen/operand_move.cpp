/*
 * Emits the instructions that load an operand into registers, store registers or constants into
 * it, and push or pop it, keeping the descriptor in step with the code. LoadObject settles array
 * decay, registers and collisions, then goes through LoadValue to LoadBytes; StoreValue goes
 * through StoreRegisters to StoreBytes. Both paths meet in MoveBytes, which cuts the operand into
 * steps of one or two bytes and asks PrimaryRegister for a register for each. The addressing class
 * must be current by then, since it picks the step size, template and operand bytes. Four-byte
 * values may go to run-time routines instead, and shared state remembers the last store of HL so
 * that a reload can be left out.
 */
#include "codegen/operand_move.h"

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/emit_helpers.h"
#include "codegen/runtime_call.h"
#include "codegen/runtime_names.h"
#include "codegen/value_move.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

// PrepareOperandBytes moves its byte offset on by this amount, so MoveBytes sets it before it
// prepares a step.
i16 gMoveStepBytes = 0;
// The record means something only while the current code address equals this one; once code has
// been emitted after the store, HL may have changed.
ADDR24 gLastHlStoreEnd = 0;
i32 gLastHlStoreClass = 0;
// A logical address for kClassAbsolute, an SP displacement for kClassSp; it must be read together
// with the class.
i32 gLastHlStorePlace = 0;
u8 gReuseStoredHl = 0;
// One-shot: the load of a constant zero into HL that uses it also clears it.
u8 gZeroByBool = 0;
u8 gLoopBottomTest = 0;

namespace {

constexpr ADDR24 kNoHlStore = MakeAddr24(0xFF, 0xFFFF);
// Symbol definitions counted at the store. A label adds no code, so the address alone would not
// show that a jump may arrive with another HL. It is read only when a store is remembered.
u32 gLastHlStoreDefinitions = 0;

// A code address kept from an earlier compile could match by chance in a new one and drop a load
// that is needed.
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "operand moves", [] {
  gMoveStepBytes = 0;
  ForgetLastHlStore();
  gLastHlStoreClass = 0;
  gLastHlStorePlace = 0;
  gReuseStoredHl = 0;
  gZeroByBool = 0;
  gLoopBottomTest = 0;
});

bool IsFourByteType(i32 type) { return type == kTypeLong || type == kTypeUnsignedLong || type == kTypeFloat; }
// Void counts as two bytes because LoadObject and StoreValue move pointers and addresses under
// that type.
bool IsTwoByteType(i32 type) { return type == kTypeInt || type == kTypeUnsigned || type == kTypeVoid; }
bool InMemory(u8 location) {
  return location == kLocGlobal || location == kLocStatic || location == kLocMemory4 || location == kLocExtern;
}

// The 4-byte helper of an operand: shared, protected, or (in a function
// compiled for size, or always when `always`) the plain one; null for none.
const char* FourByteHelper(const object* o, const char* shared, const char* protectedName, const char* plain,
                           bool usePlain) {
  u8 kind = StorageClassBits(o);
  if (kind == 1) return shared;
  if (kind == 2) return protectedName;
  // An I/O operand gets no plain helper; it goes on to MoveBytes, which can put the I/O prefix
  // before each step.
  if (usePlain && !o->ioi && !o->ioe) return plain;
  return nullptr;
}

}  // namespace

// The class and place may stay stale: ReuseStoredHl looks at the end address first.
void ForgetLastHlStore() { gLastHlStoreEnd = kNoHlStore; }

// --- PrimaryRegister -------------------------------------------------------

void PrimaryRegister::Clear() {
  // wideChar is left as it is, because SelectForType clears the entries and then still reads it.
  entries[0] = Entry{};
  entries[1] = Entry{};
  count = cursor = taken = total = 0;
  fixed = false;
}

// Appends one register, low-order part first; 13 in a half means the register has no halves. A
// third register is ignored, as there are two entries.
void PrimaryRegister::AddRegister(int pair) {
  if (count >= 2) return;
  Entry e;
  switch (pair) {
    case kRA: e = {kRA, 13, 13, 1}; break;
    case kRBC: e = {kRBC, kRB, kRC, 2}; break;
    case kRDE: e = {kRDE, kRD, kRE, 2}; break;
    case kRHL: e = {kRHL, kRH, kRL, 2}; break;
    // Zero bytes make Take hand this register out whole whatever size is asked, and leave the
    // total unchanged.
    default: e = {static_cast<i8>(pair), 13, 13, 0}; break;
  }
  entries[count++] = e;
  total = static_cast<i16>(total + e.bytes);
}

// The choice is fixed afterwards, so a later SelectForType leaves the caller's register alone. The
// mark must come after Clear, which resets it.
void PrimaryRegister::SelectRegister(int reg) {
  Clear();
  AddRegister(reg);
  fixed = true;
}

void PrimaryRegister::SelectForType(i32 type, int reg) {
  if (fixed) return;
  Clear();
  switch (type) {
    case kTypeChar: AddRegister(wideChar ? kRHL : kRA); break;
    case kTypeInt:
    case kTypeUnsigned: AddRegister(kRHL); break;
    case kTypeLong:
    case kTypeUnsignedLong:
    case kTypeFloat:
      // DE comes first because steps run from the lowest address up: 0x12345678 ends with 0x5678
      // in DE and 0x1234 in BC.
      AddRegister(kRDE);
      AddRegister(kRBC);
      break;
    case kTypeVoid: AddRegister(reg == kRPrimary ? kRHL : reg); break;
    default: ReportErrorHere(kMsgRegisterType); break;
  }
}

// Hands out the register for the next n bytes, low half before high half, and wraps round at the
// end. With DE and BC selected, steps of one give E, D, C, B; steps of two give DE, BC.
int PrimaryRegister::Take(int n) {
  if (count == 0) return kRPrimary;
  Entry& e = entries[cursor];
  int reg;
  if (n < e.bytes) {
    reg = taken == 0 ? e.low : e.high;
    taken = static_cast<i16>(taken + e.bytes / 2);
  } else if (n == e.bytes) {
    reg = e.pair;
    taken = static_cast<i16>(taken + e.bytes);
  } else {
    // More bytes than this entry holds: the whole register is returned and the next call starts
    // again at the first entry.
    cursor = taken = 0;
    return e.pair;
  }
  if (taken >= e.bytes) {
    taken = 0;
    cursor = static_cast<i16>(cursor + 1 < count ? cursor + 1 : 0);
  }
  return reg;
}

// Either way a whole entry comes back for a long: 4 bytes over 2 entries is 2, which is also the
// size of DE.
int PrimaryRegister::NextPart(bool whole) {
  if (count == 0) return kRPrimary;
  return Take(whole ? total / count : entries[cursor].bytes);
}

// LoadBytes zeroes this part after widening a char: H for HL. A has no halves and is returned
// itself.
int PrimaryRegister::HighPart() const {
  if (count == 2) return entries[1].pair;
  return entries[0].high != 13 ? entries[0].high : entries[0].pair;
}

// Overlap counts in both directions: an entry for HL holds L, and an entry for H alone makes HL
// count as held.
bool PrimaryRegister::Holds(int reg) const {
  for (int i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    if (e.pair == reg || e.high == reg || e.low == reg) return true;
    if (reg == kRHL && (e.pair == kRH || e.pair == kRL)) return true;
    if (reg == kRBC && (e.pair == kRB || e.pair == kRC)) return true;
    if (reg == kRDE && (e.pair == kRD || e.pair == kRE)) return true;
  }
  return false;
}

// --- Operand bytes -----------------------------------------------------------

int OpcodeOperand::EmitBytes(int n) {
  // Successive calls hand out successive bytes, and a call for more than are left emits just the
  // rest. For 0x12345678 two calls with n = 2 emit 78 56 and then 34 12.
  const int first = position;
  int emitted = count - first;
  if (emitted > n) emitted = n;
  if (emitted < 0) emitted = 0;
  position = static_cast<i16>(first + emitted);
  // A zero count tells MoveBytes and EmitOperandBytes that no immediate bytes are waiting.
  if (position >= count) count = 0;
  // A copy goes out, as one run: the code cache's byte stores cannot change
  // it, so it is read once.
  u8 out[4];
  for (int i = 0; i < 4; ++i) out[i] = data[i];
  if (first >= 0 && emitted > 0 && emitted <= 4 - first) {
    EmitCodeRun(out + first, emitted);
  } else {
    for (int i = 0; i < emitted; ++i) EmitCodeByte(out[first + i]);
  }
  return emitted;
}

// The low byte goes first, so 0x1234 in two bytes is 34 12. The four data bytes are filled
// whatever the count, which rewinds to the first byte.
void OpcodeOperand::Set(u32 v, int bytes) {
  for (int i = 0; i < 4; ++i) data[i] = static_cast<u8>(v >> (8 * i));
  count = static_cast<i16>(bytes);
  position = 0;
}

// The number of bytes follows the constant's type, not its value, and a constant with a pointer
// level is a two-byte address. A direct void or structure constant is reported.
OpcodeOperand::OpcodeOperand(const object* constant) {
  u32 v = static_cast<u32>(constant->value);
  if (!IsDirect(constant)) {
    Set(v, 2);
  } else if (constant->type == kTypeChar) {
    Set(v, 1);
  } else if (constant->type == kTypeInt || constant->type == kTypeUnsigned) {
    Set(v, 2);
  } else if (IsFourByteType(constant->type)) {
    Set(v, 4);
  } else {
    ReportErrorHere(kMsgConstantBytesType);
  }
}

void EmitImmediateByte(i32 v) { EmitCodeByte(static_cast<u8>(v)); }

void EmitImmediateWord(i32 v) { EmitWord(static_cast<u16>(v)); }

// The fewest bytes that hold v with its sign: 127 gives 1, 128 gives 2, -129 gives 2.
// PrepareOperandBytes uses it to see whether a displacement fits in one byte.
int SignedValueSize(i32 v) {
  if (v >= -128 && v <= 127) return 1;
  if (v >= -32768 && v <= 32767) return 2;
  if (v >= -8388608 && v <= 8388607) return 3;
  return 4;
}

// --- Addressing ---------------------------------------------------------------

int AddressingClassOf(const object* o) {
  // The answer for a frame operand depends on the stack depth as well as the descriptor, so it has
  // to be asked again after a push, a pop or a change of location.
  switch (o->location) {
    case kLocConstant: return kClassImmediate;
    case kLocGlobal:
    case kLocStatic:
    case kLocMemory4:
    case kLocExtern: return kClassAbsolute;
    case kLocPushed: return kClassViaHl;
    case kLocPrimary: return o->lvalue ? kClassViaHl : kClassRegister;
    case kLocFrame: {
      // Zero stands for "not reachable", so an operand at offset 0 goes on to the SP or HL forms
      // too.
      if (GetIxDisplacement(o) != 0) return kClassIx;
      if (IsQuendle() && GetObjectSize(o, 0) == 2 && !FunctionHasFrameMode()) {
        // The displacement is one unsigned byte and counts what is pushed: value 4 with frame base
        // 0 and four bytes pushed gives 8.
        i16 offset = GetStackOffset(o);
        if (offset >= 0 && offset <= 255) return kClassSp;
      }
      // Any other frame operand is reached through its address in HL.
      return kClassViaHl;
    }
    default: return kClassNone;
  }
}

// gStackDepth is a negative count of pushed bytes, so releasing 4 after two pushes takes it from
// -4 to 0. Passing true keeps the value in HL.
void AdjustStack(i16 n) {
  EmitStackAdjust(n, true);
  gStackDepth = static_cast<i16>(gStackDepth + n);
}

// FromInt keeps the low 16 bits, so 65535 is loaded as -1. A value waiting in HL is flushed before
// the load overwrites it, and the condition state is dropped because HL no longer holds what was
// tested.
void LoadRegisterConstant(int reg, i32 v) {
  object constant = MakeObject::FromInt(v);
  if (reg == kRHL) FlushPendingValue();
  MoveObject(&constant).LoadObject(reg, false, false);
  if (reg == kRHL) ClearConditionState();
}

// --- CodeGenForObject ---------------------------------------------------------

CodeGenForObject::CodeGenForObject(object* o) : operand(o) {
  // A char is loaded zero-extended into HL unless A is asked for.
  registers.wideChar = true;
  gMoveStepBytes = 0;
  gLastTemplateRegister = kRPrimary;
}

void CodeGenForObject::Classify() { operandClass = AddressingClassOf(operand); }

// charInA follows the latest register set. When the low byte waits in A while H is loaded, the
// step for H clears the mark again.
void CodeGenForObject::SetTargetRegister(int reg) {
  gLastTemplateRegister = reg;
  operand->charInA = reg == kRA;
}

// The selection changes along with the code, so that the store that follows takes its byte from A.
void CodeGenForObject::MoveLToA() {
  EmitLdAL();
  registers.SelectRegister(kRA);
  SetTargetRegister(kRA);
}

// Flushes a value waiting in the primary register if the coming code would overwrite it. For an
// address only reg counts; for a value, the registers its type needs. The operand never collides
// with itself.
void CodeGenForObject::CheckCollision(int reg, bool asAddress) {
  if (gPendingPrimary == nullptr || gPendingPrimary == operand) return;
  PrimaryRegister wanted;
  if (asAddress) {
    wanted.AddRegister(reg);
  } else {
    wanted.wideChar = true;
    wanted.SelectForType(RegisterTypeOfOperand(operand), reg);
  }
  if (ARegisterCollision(gPendingPrimary, wanted, gPendingIsAddress != 0).collision) FlushPendingValue();
}

// Brings the value, or with wantAddress the address, into reg, or into the registers the type
// calls for when reg is kRPrimary. allowA lets a direct char end in A instead of HL. On success
// the operand is at kLocPrimary, with lvalue set only when the caller asked for the address.
void CodeGenForObject::LoadObject(int reg, bool wantAddress, bool allowA) {
  wantA = false;
  if (gExprFailed) return;
  object* o = operand;
  bool structValue = IsDirect(o) && IsStructType(o->type);
  // The register already holds the address. That is enough for an address request and for a
  // structure, whose value is not loaded into registers.
  if (o->location == kLocPrimary && o->lvalue) {
    if (o->valueLoaded || wantAddress || structValue) return;
  } else {
    if (o->valueLoaded) return;
    if (structValue && !wantAddress) {
      ReportErrorHere(kMsgStructValue);
      return;
    }
  }
  bool decayed = false;
  // An array's value is the address of its first element: the outermost level becomes a pointer
  // and dims steps past its dimension. For int a[3][4] the dimension left is 4.
  if (OutermostKind(o) == kDeriveArray) {
    if (o->dims != nullptr) ++o->dims;
    o->indirection = (o->indirection & ~3u) | kDerivePointer;
    if (wantAddress) {
      ReportErrorHere(kMsgArrayAddress);
      ReportErrorHere(kMsgArrayAddressLoad);
      return;
    }
    wantAddress = true;
    decayed = true;
  }
  i32 savedType = o->type;
  // A value read from storage is as wide as its type.
  if (o->lvalue || (o->location != kLocPrimary && o->location != kLocPushed)) o->charCarryInH = false;
  // A pointer is moved as void, two bytes wide, whatever it points to; the real type is put back
  // at the end.
  bool pointerValue = !wantAddress && !IsDirect(o);
  if (!wantAddress && IsDirect(o) && o->type == kTypeVoid) return;
  if (pointerValue) o->type = kTypeVoid;

  if (reg != kRPrimary) {
    registers.SelectRegister(reg);
    wantA = reg == kRA;
  } else if (wantAddress) {
    registers.SelectForType(kTypeVoid, kRHL);
  } else if (o->type == kTypeChar && allowA && IsDirect(o)) {
    registers.SelectRegister(kRA);
    wantA = true;
  } else {
    registers.SelectForType(o->type, kRHL);
  }

  if (gPendingPrimary != nullptr && gPendingPrimary != o) {
    PrimaryRegister wanted;
    if (wantAddress) {
      wanted.AddRegister(reg == kRPrimary ? kRHL : reg);
    } else {
      wanted = registers;
    }
    if (ARegisterCollision(gPendingPrimary, wanted, gPendingIsAddress != 0).collision) FlushPendingValue();
  }

  // A new value (or an address) takes the primary register: the flags that
  // a comparison left say nothing of it.
  const bool fresh = o->lvalue || o->location != kLocPrimary;
  if (fresh && (reg == kRPrimary || reg == kRHL || reg == kRA)) ClearConditionState();
  if (wantAddress) {
    LoadAddressOf(registers.NextPart(false));
    // A decayed array's address is the value itself, so nothing is left to read through it.
    o->lvalue = !decayed;
  } else {
    LoadValue();
    o->lvalue = false;
    // A value in a register is no longer the const object it was read from.
    o->indirection &= ~kConstMark;
  }
  o->location = kLocPrimary;
  o->type = savedType;
}

// BC gets a copy and HL survives; DE is exchanged, so HL then holds what was in DE.
void CodeGenForObject::MoveAddressFromHl(int reg) {
  if (reg == kRBC) {
    EmitConstantLine("ld b, h");
    EmitConstantLine("ld c, l");
  } else if (reg == kRDE) {
    EmitExDeHl();
  } else if (reg != kRHL) {
    ReportErrorHere(kMsgValueRegister);
  }
}

// Puts the operand's address in reg and leaves the descriptor alone; the callers update location
// and lvalue where they need to.
void CodeGenForObject::LoadAddressOf(int reg) {
  object* o = operand;
  switch (o->location) {
    case kLocFrame:
      CheckCollision(kRHL, true);
      EmitLoadTemplate(kRHL, kClassImmediate);
      if (FunctionHasFrameMode()) {
        // A static frame: IX points into it, the operand's offset is from IX.
        EmitImmediateWord(static_cast<i16>(GetStackOffset(o) - gFrameBase));
        EmitConstantLine("push de");
        EmitConstantLine("push ix");
        EmitConstantLine("pop de");
        EmitAddHlDe();
        EmitConstantLine("pop de");
      } else {
        // The offset includes the bytes now pushed: value 4 with frame base 0 and one word pushed
        // gives 6.
        EmitImmediateWord(GetStackOffset(o));
        EmitAddHlSp();
      }
      // HL was needed on the way; the final register is checked separately because it may hold the
      // waiting value too.
      CheckCollision(reg, true);
      MoveAddressFromHl(reg);
      break;
    case kLocGlobal:
    case kLocStatic:
    case kLocMemory4:
    case kLocExtern:
      CheckCollision(reg, true);
      // The address is itself the constant here, so the immediate form of the load is followed by
      // address bytes.
      EmitLoadTemplate(reg, kClassImmediate);
      PrepareOperandBytes(kClassAbsolute, o);
      EmitOperandBytes(kClassAbsolute);
      break;
    case kLocPushed: EmitPopRegister(reg); break;
    case kLocPrimary: break;
    case kLocConstant: ReportErrorHere(kMsgAddressOfConstant); break;
    default: ReportErrorHere(kMsgUnknownLocation); break;
  }
}

// Returns true when bytes still have to be read from storage. False means that the value is
// already in registers, or that no addressing form exists, which operandClass then shows.
bool CodeGenForObject::PrepareLoad() {
  object* o = operand;
  if (o->location == kLocPushed) {
    if (!IsDirect(o) || o->lvalue) {
      PopObject(kRPrimary);
    } else {
      // A direct value comes off into the registers LoadObject has already selected.
      PopRegisters();
      o->location = kLocPrimary;
    }
    // A pushed address still has to be read through.
    if (!o->lvalue) return false;
  }
  // Popping changed the location, so the class is worked out only now.
  Classify();
  if (operandClass == kClassRegister) return false;
  if (operandClass == kClassNone) {
    ReportErrorHere(kMsgNoAddressingForm);
    return false;
  }
  return true;
}

// Handles both sources: storage is read by LoadBytes or a run-time routine, and a value already in
// the primary register is moved to the selected one.
void CodeGenForObject::LoadValue() {
  object* o = operand;
  if (o->lvalue || o->location != kLocPrimary) {
    if (!PrepareLoad()) {
      // A value that was just popped goes on to the register move below.
      if (operandClass == kClassNone || o->location != kLocPrimary || o->lvalue) return;
    } else {
      if (o->location != kLocConstant && GetObjectSize(o, 2) == 4 && IsDirect(o)) {
        const char* helper = nullptr;
        // Shared data goes through its routine in every function; the plain routine serves
        // functions compiled for size and does not take I/O operands.
        if (StorageClassBits(o) == 1) {
          helper = kRtLoadLongShared;
        } else if (FunctionCompiledForSize() && !o->ioi && !o->ioe) {
          helper = kRtLoadLong;
        }
        if (helper != nullptr) {
          // The routine is entered with the address in HL, so it is loaded unless it is there
          // already.
          if (!(o->location == kLocPrimary && o->lvalue)) LoadAddressOf(kRHL);
          CallRuntimeRoutine(helper);
          return;
        }
      }
      LoadBytes();
      return;
    }
  }
  // The value is in the primary register: move it where it is wanted.
  int want = registers.CurrentPair();
  // A char is extended with zeros: 0xF0 in A becomes 0x00F0 in HL.
  if (IsDirect(o) && o->type == kTypeChar && o->charInA) {
    if (want == kRA) return;
    if (want == kRBC) {
      EmitConstantLine("ld c, a");
      EmitConstantLine("ld b, 0");
    } else if (want == kRDE) {
      EmitConstantLine("ld e, a");
      EmitConstantLine("ld d, 0");
    } else if (want == kRHL) {
      EmitConstantLine("ld l, a");
      EmitConstantLine("ld h, 0");
    } else {
      ReportErrorHere(kMsgCharRegister);
    }
    o->charInA = false;
    return;
  }
  i32 type = IsDirect(o) ? o->type : kTypeVoid;
  if (type == kTypeChar || IsTwoByteType(type)) {
    if (want == kRA) {
      EmitLdAL();
      o->charInA = true;
    } else if (want == kRBC) {
      EmitConstantLine("ld b, h");
      EmitConstantLine("ld c, l");
    } else if (want == kRDE) {
      EmitExDeHl();
    } else if (want != kRHL) {
      ReportErrorHere(kMsgValueRegister);
    }
    return;
  }
  // A four-byte value occupies DE and BC already and is not moved elsewhere.
  if (IsFourByteType(type)) return;
  ReportErrorHere(kMsgMoveType);
}

// The operand's class is the one PrepareLoad found.
void CodeGenForObject::LoadBytes() {
  object* o = operand;
  i16 size = GetObjectSize(o, 0);
  // With kLocPrimary the address is in HL from before; a frame or pushed operand still has to
  // bring it there.
  if (operandClass == kClassViaHl && o->location != kLocPrimary) LoadAddressOf(kRHL);
  if (size == 1 && !wantA && (o->ioi || o->ioe)) {
    // An I/O byte is read alone: its neighbour may be another device register.
    registers.SelectRegister(kRA);
    MoveBytes(kMoveLoad, 1);
    EmitZeroExtendA();
    o->charInA = false;
    return;
  }
  // A char is read as a word and its high half then overwritten: bytes 41 99 give HL = 0x9941, and
  // zeroing H leaves 0x0041.
  bool widened = !wantA && size == 1;
  i32 savedType = o->type;
  if (widened) {
    // OpcodeOperand sizes a constant by its type; as a char it would supply one byte to a two-byte
    // load.
    o->type = kTypeUnsigned;
    size = 2;
  }
  MoveBytes(kMoveLoad, size);
  o->type = savedType;
  if (widened) {
    EmitLoadTemplate(registers.HighPart(), kClassImmediate);
    EmitImmediateByte(0);
    o->charInA = false;
  }
}

// True means HL already equals the operand and the load can be left out. PrepareOperandBytes must
// have run for this step, since its address or displacement is compared here.
bool CodeGenForObject::ReuseStoredHl(int reg, ADDR24 moveStart) {
  // A loop's bottom test offers its first load only: the increment's store
  // comes straight before it, and no jump arrives between the two.
  bool bottomTest = gLoopBottomTest != 0;
  gLoopBottomTest = 0;
  if ((gReuseStoredHl == 0 && !bottomTest) || reg != kRHL || gLastHlStoreEnd == kNoHlStore) return false;
  // A device register or a shared variable is read again.
  if (operand->ioi || operand->ioe || StorageClassBits(operand) != 0) return false;
  // Only straight after the store: no byte and no label in between.
  if (gLastHlStoreEnd != moveStart || gLastHlStoreDefinitions != gSymbolDefinitionCount) {
    gReuseStoredHl = 0;
    return false;
  }
  // No code ran since the store, so SP is the same and equal displacements name the same word.
  if (operandClass == kClassSp && gLastHlStoreClass == kClassSp) return displacementValue == gLastHlStorePlace;
  if (operandClass == kClassAbsolute && gLastHlStoreClass == kClassAbsolute) return addressLow == gLastHlStorePlace;
  return false;
}

void CodeGenForObject::EmitIoPrefix() {
  const object* o = operand;
  if (!o->ioi && !o->ioe) return;
  bool direct = IsDirect(o);
  // With a second level below, what HL points to is itself a pointer in ordinary memory, so the
  // access takes no prefix.
  bool addressInHl = o->location == kLocPrimary && o->lvalue && (o->indirection >> 4) == 0;
  if (direct || addressInHl) EmitIoPrefixByte(o);
}

// Moves count bytes in address order. A long at an absolute address takes two steps, DE then BC;
// read through HL it takes four, E, D, C, B.
void CodeGenForObject::MoveBytes(int direction, int count) {
  int step = 0;
  if (direction == kMoveLoad || direction == kMoveStore) {
    if (operandClass == kClassImmediate || operandClass == kClassAbsolute || operandClass == kClassSp) step = 2;
    if (operandClass == kClassViaHl || operandClass == kClassIx) {
      step = IsQuendle() && registers.CurrentPair() == kRHL ? 2 : 1;
    }
  } else if (direction == kMoveStoreImmediate) {
    if (operandClass == kClassViaHl || operandClass == kClassIx) step = 1;
  }
  if (step == 0) {
    ReportErrorHere(kMsgNoStepSize);
    return;
  }
  // A char at an absolute address allows steps of two but moves one byte.
  if (step > count) step = count;
  // An operand reached through HL has no address or displacement bytes: its
  // steps prepare none, and only an immediate value follows their opcodes.
  const bool throughHl = operandClass == kClassViaHl;
  // Taken before anything is emitted, to be compared with the end of the last store of HL.
  ADDR24 moveStart = CurrentCodeAddress();
  ADDR24 hlStoreEnd = kNoHlStore;
  bool storedHl = false;
  bool deferL = false;
  int lastReg = kRPrimary;
  int remaining = count;
  while (remaining > 0) {
    EmitIoPrefix();
    gMoveStepBytes = static_cast<i16>(step);
    bool skipped = false;
    if (direction == kMoveLoad) {
      int reg = registers.Take(step);
      // Loading L now would destroy the address in HL while bytes are still to come. The low byte
      // waits in A, H is loaded last, and L is filled after the loop.
      if (reg == kRL && remaining > step) {
        reg = kRA;
        deferL = true;
      }
      SetTargetRegister(reg);
      lastReg = reg;
      // A load from SP+n passes through HL: a value waiting there is pushed
      // before the offset is taken.
      if (IsQuendle() && operandClass == kClassSp && reg != kRHL) SecurePendingHl();
      if (!throughHl) PrepareOperandBytes(operandClass, operand);
      // Without a store of HL to reuse the check is left out.
      if ((gReuseStoredHl != 0 || gLoopBottomTest != 0) && ReuseStoredHl(reg, moveStart)) {
        skipped = true;
      } else if (gZeroByBool && reg == kRHL && count == 2 && operandClass == kClassImmediate &&
                 operand->value == 0) {
        gZeroByBool = 0;
        if (IsQuendle()) {
          // This leaves 0 or 1 in HL, so H is 0 and copying it to L makes the whole pair zero.
          EmitConstantLine("bool hl");
          EmitConstantLine("ld l,h");
          skipped = true;
        } else {
          EmitLoadTemplate(reg, operandClass);
        }
      } else {
        EmitLoadTemplate(reg, operandClass);
      }
    } else if (direction == kMoveStore) {
      int reg = registers.Take(step);
      lastReg = reg;
      if (!throughHl) PrepareOperandBytes(operandClass, operand);
      EmitStoreTemplate(reg, operandClass);
      // Storing L and H one at a time does not count as a store of HL that a load may reuse.
      storedHl = reg == kRHL && step == 2;
      if (reg == kRHL) {
        gLastHlStoreClass = operandClass;
        if (operandClass == kClassAbsolute) gLastHlStorePlace = addressLow;
        if (operandClass == kClassSp) gLastHlStorePlace = displacementValue;
      }
    } else if (direction == kMoveStoreImmediate) {
      if (!throughHl) PrepareOperandBytes(operandClass, operand);
      EmitStoreImmediateTemplate(step, operandClass);
    } else {
      ReportErrorHere(kMsgMoveDirection);
      return;
    }
    if (!skipped && (!throughHl || immediate.count != 0)) EmitOperandBytes(operandClass);
    // Noted before the pending step, so that code emitted after the store shows up as a different
    // end address.
    if (storedHl) hlStoreEnd = CurrentCodeAddress();
    storedHl = false;
    remaining -= step;
    EmitPendingStep(static_cast<i16>(remaining));
  }
  if (deferL) EmitConstantLine("ld l,a");
  EmitPendingFinish();
  // A store may overwrite the remembered place. A load needs no such care: if it emitted code the
  // address no longer matches, and if it was skipped HL is unchanged.
  if (direction != kMoveLoad) ForgetLastHlStore();
  // HL still holds what it stored only when nothing followed the store.
  bool hlKept = direction == kMoveStore && lastReg == kRHL && hlStoreEnd == CurrentCodeAddress();
  if (hlKept && !operand->ioi && !operand->ioe) {
    gLastHlStoreEnd = CurrentCodeAddress();
    gLastHlStoreDefinitions = gSymbolDefinitionCount;
  }
}

// Works out one step's address or displacement ahead of its opcode; EmitOperandBytes writes it
// after the opcode.
void CodeGenForObject::PrepareOperandBytes(int addressingClass, object* o) {
  switch (addressingClass) {
    case kClassImmediate:
      // Built once, because it keeps its own position: a rebuild would hand out the first bytes
      // again. StoreConstant fills it beforehand, so the destination is not taken for the
      // constant.
      if (!immediateMade) {
        immediate = OpcodeOperand(o);
        immediateMade = true;
      }
      return;
    case kClassAbsolute:
      // No fixup yet: it belongs to the address bytes, whose place is known only once the opcode
      // is out.
      addressLow = Addr24Logical(ReferenceObjectAddress(o, static_cast<i16>(byteOffset), kFixNothing));
      break;
    case kClassIx:
      displacementValue = static_cast<i16>(o->value + byteOffset);
      if (SignedValueSize(displacementValue) > 1) ReportErrorHere(kMsgNoAddressingForm);
      break;
    // Computed afresh for each step, so that a push in between is counted.
    case kClassSp: displacementValue = static_cast<i16>(GetStackOffset(o) + byteOffset); break;
    default: break;
  }
  if (addressingClass >= kClassAbsolute && addressingClass <= kClassSp) {
    // The next step addresses the bytes that follow: a long at 0x8000 uses 0x8000 and then 0x8002.
    byteOffset = static_cast<u16>(byteOffset + gMoveStepBytes);
  }
}

void CodeGenForObject::EmitOperandBytes(int addressingClass) {
  if (addressingClass == kClassAbsolute) {
    if (!IsAddressDefined(operand)) {
      const char* name = GetObjectName(operand);
      // The fixup is recorded just before the two address bytes, so the current code address is
      // theirs.
      if (name != nullptr) ReferenceSymbol(name, CurrentCodeAddress(), kFixLocal | kFixGlobal, addressLow, 0, nullptr);
    }
    const u8 address[2] = {static_cast<u8>(addressLow), static_cast<u8>(addressLow >> 8)};
    EmitCodeRun(address, 2);
  } else if (addressingClass == kClassIx || addressingClass == kClassSp) {
    EmitCodeByte(static_cast<u8>(displacementValue));
  }
  // Most templates take no immediate bytes, and most operands have none.
  if (addressingClass == gLastTemplateLocation && immediate.count != 0) immediate.EmitBytes(gTemplateOperandBytes);
}

// Pushes the value, or the address when the operand is an lvalue, and marks the operand as pushed.
// It must be in the primary register.
void CodeGenForObject::PushObject(int reg) {
  object* o = operand;
  if (o->location != kLocPrimary) {
    ReportErrorHere(kMsgPushNotInRegister);
    return;
  }
  if (o->lvalue || !IsDirect(o)) {
    registers.SelectForType(kTypeVoid, reg == kRPrimary ? kRHL : reg);
  } else if (reg == kRPrimary) {
    registers.SelectForType(o->type, kRHL);
  } else {
    registers.SelectRegister(reg);
  }
  PushRegisters();
  o->location = kLocPushed;
  // The value left the register: it is popped again when it is wanted.
  o->valueLoaded = false;
}

void CodeGenForObject::PushRegisters() {
  object* o = operand;
  // The stack takes whole words, so a char in A is widened first and the operand is an int from
  // then on.
  if (o->charInA && IsDirect(o) && o->type == kTypeChar && !o->lvalue) {
    EmitZeroExtendA();
    o->charInA = false;
    o->type = kTypeInt;
    // A selection of A would push the wrong register now that the value is in HL.
    if (!registers.fixed || registers.CurrentPair() == kRA) registers.SelectRegister(kRHL);
  }
  if (o->location != kLocPrimary) {
    ReportErrorHere(kMsgPushRegistersPlace);
    return;
  }
  int pairs[2] = {kRPrimary, kRPrimary};
  int n = registers.total / 2;
  // A alone is one byte, which halves to zero but still needs one push.
  if (registers.total == 1) n = 1;
  for (int i = 0; i < n && i < 2; ++i) pairs[i] = registers.NextPart(false);
  // Pushed in reverse, BC before DE, so the low word ends on top. The long then lies low byte
  // first in memory, and PopRegisters takes DE off first.
  for (int i = n - 1; i >= 0; --i) EmitPushRegister(pairs[i]);
}

void CodeGenForObject::PopObject(int reg) {
  object* o = operand;
  if (o->location != kLocPushed) {
    ReportErrorHere(kMsgPopNotPushed);
    return;
  }
  if (o->lvalue || !IsDirect(o)) {
    registers.SelectForType(kTypeVoid, reg == kRPrimary ? kRHL : reg);
  } else if (reg == kRPrimary) {
    // A char was pushed as a word and has to come off as one.
    registers.SelectForType(o->type == kTypeChar ? kTypeInt : o->type, kRHL);
  } else {
    registers.SelectRegister(reg);
  }
  PopRegisters();
  o->location = kLocPrimary;
}

// Leaves the location as it is; PopObject and PrepareLoad set it afterwards.
void CodeGenForObject::PopRegisters() {
  if (operand->location != kLocPushed) {
    ReportErrorHere(kMsgPopRegistersPlace);
    return;
  }
  if (registers.count == 0) registers.SelectForType(operand->type == kTypeChar ? kTypeInt : operand->type, kRHL);
  if (registers.total == 1) {
    // A char wanted in A: its stack word comes off through HL.
    EmitPopRegister(kRHL);
    EmitLdAL();
    return;
  }
  int n = registers.total / 2;
  for (int i = 0; i < n; ++i) EmitPopRegister(registers.NextPart(false));
}

// Stores the primary register into the operand, which describes the destination. The operand then
// stands for the stored value, still in the register.
void CodeGenForObject::StoreValue() {
  object* o = operand;
  if (gExprFailed) return;
  // The store has been emitted already; the marks are used up here so that they do not affect a
  // later one.
  if (o->storeDone) {
    o->valueLoaded = false;
    o->storeDone = false;
    return;
  }
  i32 savedType = o->type;
  if (!IsDirect(o)) o->type = kTypeVoid;
  if (o->charInA) {
    registers.SelectRegister(kRA);
  } else {
    registers.SelectForType(o->type, kRHL);
  }
  StoreRegisters();
  o->type = savedType;
  o->location = kLocPrimary;
  o->lvalue = false;
}

// The address goes to IY because HL holds the value and must keep it. The pop is emitted as plain
// text, so the depth is corrected by hand.
void CodeGenForObject::StoreThroughPushedAddress() {
  gStackDepth = static_cast<i16>(gStackDepth + 2);
  if (operand->ioi || operand->ioe) ReportErrorHere(kMsgInvalidOperandTypes);
  EmitConstantLine("pop iy");
  if (IsQuendle()) {
    EmitConstantLine("ld (iy+0), hl");
  } else {
    EmitConstantLine("ld (iy+0), l");
    EmitConstantLine("ld (iy+1), h");
  }
}

// Chooses the way by type and place: A for a char, HL for two bytes, DE and BC for four. HL is
// often needed for the address, so a value there moves aside first.
void CodeGenForObject::StoreRegisters() {
  object* o = operand;
  i32 type = o->type;
  const char* helper = nullptr;
  bool twoByte = IsTwoByteType(type);
  if (InMemory(o->location)) {
    if (IsFourByteType(type)) {
      helper = FourByteHelper(o, kRtStoreLongShared, kRtStoreLongProtected, kRtStoreLong, FunctionCompiledForSize());
      // The long is in DE and BC, so HL is free to carry the address.
      if (helper != nullptr) LoadAddressOf(kRHL);
    } else if (type != kTypeChar && !twoByte) {
      ReportErrorHere(kMsgStoreType);
      return;
    }
    ClearConditionState();
  } else if (o->location == kLocPushed || o->location == kLocPrimary) {
    if (type == kTypeChar) {
      // The char must leave L before the address is popped into HL.
      if (!o->charInA) MoveLToA();
      if (o->location == kLocPushed) {
        EmitPopRegister(kRHL);
        o->location = kLocPrimary;
        o->charInA = true;  // HL holds the address now: the value stays in A
      }
    } else if (IsFourByteType(type)) {
      if (o->location == kLocPushed) {
        EmitPopRegister(kRHL);
        o->location = kLocPrimary;
      }
      // When the address is in HL the plain routine is used whether or not the function is
      // compiled for size; in fixed memory it depends on that flag.
      helper = FourByteHelper(o, kRtStoreLongShared, kRtStoreLongProtected, kRtStoreLong, true);
    } else if (!twoByte) {
      ReportErrorHere(kMsgStoreType);
      return;
    }
  }

  if (type == kTypeChar) {
    // A frame operand reached through HL: the value waits in A meanwhile.
    Classify();
    bool viaHl = o->location == kLocFrame && operandClass == kClassViaHl;
    if (viaHl) {
      if (!o->charInA) MoveLToA();
      // Forming the address overwrites HL, so a value waiting there is secured first, without
      // disturbing the char in A.
      SecurePendingHlKeepingA();
      LoadAddressOf(kRHL);
    }
    StoreBytes();
    if (viaHl) o->charInA = true;  // the value stays in A
    return;
  }
  if (twoByte) {
    Classify();
    if (o->location == kLocFrame && operandClass == kClassViaHl) {
      CheckCollision(kRBC, true);  // BC keeps the value while HL takes the address
      EmitConstantLine("ld b, h");
      EmitConstantLine("ld c, l");
      // The store must now take its bytes from BC, because HL becomes the address.
      registers.SelectRegister(kRBC);
      LoadAddressOf(kRHL);
      StoreBytes();
      // The stored value stays the value in the primary register.
      EmitConstantLine("ld h, b");
      EmitConstantLine("ld l, c");
      return;
    }
    if (o->location == kLocPushed) {
      StoreThroughPushedAddress();
      return;
    }
    StoreBytes();
    return;
  }
  if (IsFourByteType(type)) {
    if (helper != nullptr && (InMemory(o->location) || o->location == kLocPrimary)) {
      CallRuntimeRoutine(helper);
      return;
    }
    Classify();
    if (o->location == kLocFrame && operandClass == kClassViaHl) {
      // A frame long needs its address in HL, which does not touch the value in DE and BC.
      LoadAddressOf(kRHL);
    } else if (!InMemory(o->location) && o->location != kLocPrimary) {
      ReportErrorHere(kMsgStoreLocation);
      return;
    }
    StoreBytes();
    return;
  }
  ReportErrorHere(kMsgStoreTypeUnknown);
}

// The operand's class is the one StoreRegisters found: reaching a frame
// operand's address through HL changes neither its place nor its class.
void CodeGenForObject::StoreBytes() { MoveBytes(kMoveStore, GetObjectSize(operand, 0)); }

// Stores constant c into the operand, with an immediate store where the addressing class has one,
// otherwise through registers or a run-time routine. The destination's size decides, not the
// constant's type.
void CodeGenForObject::StoreConstant(object* c) {
  object* d = operand;
  if (gExprFailed) return;
  immediate = OpcodeOperand(c);
  immediateMade = true;
  i16 size = IsDirect(d) ? GetObjectSize(d, 0) : 2;
  Classify();
  bool viaLoad = false;
  if (size == 1) {
    if (operandClass == kClassViaHl || operandClass == kClassIx) {
      if (operandClass == kClassViaHl && d->location != kLocPrimary) LoadAddressOf(kRHL);
      Classify();
      MoveBytes(kMoveStoreImmediate, 1);
      ClearConditionState();
      return;
    }
    MoveObject(c).LoadObject(kRA, false, true);
    viaLoad = true;
  } else if (size == 2) {
    // Off the Quendle a word at an IX displacement is written as two immediate bytes; on it the
    // constant goes through HL at the end.
    bool z180Ix = !IsQuendle() && operandClass == kClassIx;
    if (operandClass == kClassViaHl || z180Ix) {
      if (operandClass == kClassViaHl && d->location != kLocPrimary) {
        LoadAddressOf(kRHL);
        // The descriptor now says that the address is in HL, so the new class and the steps below
        // do not load it again.
        d->location = kLocPrimary;
        d->lvalue = true;
        Classify();
      }
      if (StorageClassBits(d) != 0 && operandClass == kClassViaHl) {
        // One store instruction for shared data: the address waits on the stack.
        SetPendingPrimary(d, true);
        if (!(c->location == kLocPrimary && !c->lvalue)) MoveObject(c).LoadObject(kRPrimary, false, false);
        // Loading the constant into HL collides with the address waiting there, which is then
        // pushed. The pushed location shows that this happened.
        if (d->location == kLocPushed) StoreThroughPushedAddress();
        TakePendingPrimary(d);
        d->location = kLocPrimary;
        d->lvalue = false;
      } else {
        MoveBytes(kMoveStoreImmediate, 2);
      }
      ClearConditionState();
      return;
    }
  } else if (size == 4) {
    if (!IsQuendle()) {
      const char* helper =
          FourByteHelper(d, kRtStoreConst4Shared, kRtStoreConst4Protected, kRtStoreConst4, FunctionCompiledForSize());
      if (helper != nullptr) {
        if (d->location != kLocPrimary) LoadAddressOf(kRHL);
        CallRuntimeRoutine(helper);
        OpcodeOperand bytes;
        // The constant's bytes follow the call in the code, four of them even when its type is
        // shorter: 1 goes out as 01 00 00 00.
        bytes.Set(static_cast<u32>(c->value), 4);
        bytes.EmitBytes(4);
        ClearConditionState();
        return;
      }
    } else {
      const char* helper =
          FourByteHelper(d, kRtStoreLongShared, kRtStoreLongProtected, kRtStoreLong, FunctionCompiledForSize());
      if (helper != nullptr) {
        if (d->location != kLocPrimary) LoadAddressOf(kRHL);
        // A long loads into DE and BC, leaving the address in HL for the routine.
        if (!(c->location == kLocPrimary && !c->lvalue)) MoveObject(c).LoadObject(kRPrimary, false, false);
        CallRuntimeRoutine(helper);
        ClearConditionState();
        return;
      }
    }
  } else {
    ReportErrorHere(kMsgConstantSize);
    return;
  }
  if (!viaLoad && !(c->location == kLocPrimary && !c->lvalue)) MoveObject(c).LoadObject(kRPrimary, false, false);
  // StoreValue picks A or HL by the destination's mark, so it must learn where the constant was
  // loaded.
  d->charInA = c->charInA;
  MoveObject(d).StoreValue();
  ClearConditionState();
}

// HL must survive only when the call's result is in it; a long in DE and BC leaves it free for the
// adjustment. Unlike AdjustStack, this does not itself change gStackDepth.
void CodeGenForObject::AdjustStackAfterCall(i16 n) {
  PrimaryRegister hl;
  hl.AddRegister(kRHL);
  bool keep = ARegisterCollision(operand, hl, false).collision;
  EmitStackAdjust(n, keep);
}
