/*
 * Emits the code of negation, complement, logical not and the bit intrinsics. ApplyUnaryOperator
 * checks the operand's type before it emits anything, loads the operand, picks an emitter by
 * operator and width, and then rewrites the operand object to describe the result. For a bit
 * intrinsic PrepareBitNumber has to run before EmitBitOperation, because a bit number that is not
 * constant must lie on the stack before the address is pushed. Both paths keep the shared
 * condition state in step with the code they emit.
 */
#include "codegen/unary_ops.h"

#include <bit>
#include <string>

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operators.h"
#include "codegen/runtime_call.h"
#include "codegen/runtime_names.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

namespace {

bool InlineIntSequence() { return IsQuendle() && !FunctionCompiledForSize(); }

// The inline sequences take DE: a value waiting there (the left operand of a
// four-byte operator) goes onto the stack first.
void SecurePendingDe() {
  if (gPendingPrimary == nullptr) return;
  PrimaryRegister de;
  de.AddRegister(kRDE);
  if (ARegisterCollision(gPendingPrimary, de, gPendingIsAddress != 0).collision) FlushPendingValue();
}

void MarkTruthValue() {
  gConditionInFlags = 1;
  gConditionDone = 1;
}

// The primary register as a value of the type.
void SetPrimaryValue(object* o, i32 type) {
  o->location = kLocPrimary;
  o->type = type;
  o->indirection = 0;
  o->lvalue = false;
  o->charInA = false;
  o->symbol = nullptr;
  o->dims = nullptr;
}

// The Z flag after a bit test as 0 or 1 in HL: 1 when the bit was set. The
// load keeps the flags on both processors.
void BitResultToValue() {
  EmitLoadTemplate(kRHL, kClassImmediate);
  EmitImmediateWord(0);
  std::string label = MakeInternalLabel(".VKLAB");
  EmitAsmLineToLabel("jr z, %s", label);
  // A 16-bit inc leaves the flags alone, so Z still tells the state of the bit after the label, as
  // the condition state set by EmitBitOperation claims.
  EmitConstantLine("inc hl");
  DefineLabelHere(label);
}

// Indexed directly by the kBitTest and kBitSpaceMemory enums, so the rows and columns must keep
// the order of their values.
const char* BitRoutine(int operation, int space) {
  static const char* const kNames[3][3] = {{kRtBitTest, kRtBitTestInternal, kRtBitTestExternal},
                                           {kRtBitReset, kRtBitResetInternal, kRtBitResetExternal},
                                           {kRtBitSet, kRtBitSetInternal, kRtBitSetExternal}};
  return kNames[operation][space];
}

}  // namespace

void EmitNegateInt() {
  if (!InlineIntSequence()) {
    CallRuntimeRoutine("c_neg");
    return;
  }
  SecurePendingDe();
  EmitConstantLine("ex de, hl");
  // HL holds whatever DE had; bool cuts it to 0 or 1 and clears carry, so H is zero and copying it
  // to L gives 0. For 5 the subtraction is then 0 - 5 = FFFB.
  EmitConstantLine("bool hl");
  EmitConstantLine("ld l, h");
  EmitConstantLine("sbc hl, de");
}

void EmitComplementInt() {
  if (!InlineIntSequence()) {
    CallRuntimeRoutine("c_com");
    return;
  }
  SecurePendingDe();
  EmitConstantLine("ex de, hl");
  EmitConstantLine("bool hl");
  // Shifts the 0 or 1 out of HL, leaving 0; with carry set the next subtraction gives 0 - x - 1,
  // which is ~x: 5 becomes FFFA.
  EmitConstantLine("rr hl");
  EmitConstantLine("scf");
  EmitConstantLine("sbc hl, de");
}

void EmitNotInt() {
  if (IsQuendle()) {
    // 5 goes 1, 0, 0 and 0 goes 0, FFFF, 1. The dec does not touch the flags, so the second bool
    // is also what makes them match the result.
    EmitConstantLine("bool hl");
    EmitConstantLine("dec hl");
    EmitConstantLine("bool hl");
  } else {
    CallRuntimeRoutine("c_not");
  }
  MarkTruthValue();
}

void EmitNegateLong() { CallRuntimeRoutine("L_neg"); }
void EmitComplementLong() { CallRuntimeRoutine("L_com"); }
void EmitNegateFloat() { CallRuntimeRoutine("F_neg"); }

void EmitNotLong() {
  CallRuntimeRoutine("L_not");
  MarkTruthValue();
}

void EmitNotFloat() {
  CallRuntimeRoutine("F_not");
  MarkTruthValue();
}

bool ApplyUnaryOperator(char op, object* operand) {
  bool pointer = !IsDirect(operand);
  // A pointer is given a type that fits neither width, so only ! accepts it.
  i32 type = pointer ? i32{kTypeVoid} : operand->type;
  bool twoByte = type == kTypeChar || type == kTypeInt || type == kTypeUnsigned;
  bool fourByte = type == kTypeLong || type == kTypeUnsignedLong;
  bool valid = op == '!' ? (twoByte || fourByte || type == kTypeFloat || pointer)
                         : (twoByte || fourByte || (op == '-' && type == kTypeFloat));
  if (!valid) {
    ReportErrorHere(kMsgInvalidOperandTypes);
    return false;
  }
  LoadPrimary(operand);
  // Has to come before the operator's code: the ! emitters mark their truth value themselves, and
  // clearing later would lose it.
  ClearConditionState();
  i32 resultType = type == kTypeChar || pointer ? i32{kTypeInt} : type;
  if (op == '!') {
    if (fourByte) {
      EmitNotLong();
    } else if (type == kTypeFloat) {
      EmitNotFloat();
    } else {
      EmitNotInt();
    }
    resultType = kTypeInt;
  } else if (op == '-') {
    if (fourByte) {
      EmitNegateLong();
    } else if (type == kTypeFloat) {
      EmitNegateFloat();
    } else {
      EmitNegateInt();
    }
  } else {
    // Reached by every operator other than ! and -, so the caller must pass no character besides
    // the three.
    if (fourByte) {
      EmitComplementLong();
    } else {
      EmitComplementInt();
    }
  }
  SetPrimaryValue(operand, resultType);
  return true;
}

Z80BitOps::Z80BitOps(int operation, object* target, int bit, int reg) : MoveObject(target) {
  static const char* const kFormats[] = {"bit %d, %s", "res %d, %s", "set %d, %s"};
  if (reg == 6) reg = AddressingClassOf(target) == kClassIx ? 3 : 2;
  // An address already in the primary register is used as it stands; otherwise its load must be
  // emitted ahead of the bit instruction.
  if (reg == 2 && target->location != kLocPrimary) LoadAddressHL(target);
  std::string where;
  if (reg == 3) {
    where = "(ix+" + std::to_string(GetIxDisplacement(target)) + ")";
  } else if (reg == 4) {
    where = "a";
  } else {
    where = "(hl)";
  }
  EmitAsmLine(kFormats[operation], bit, where.c_str());
}

void PrepareBitNumber(object* bitNumber) {
  FlushPendingValue();
  // A constant emits no code here; EmitBitOperation checks its range and folds it into the
  // instruction.
  if (bitNumber->location == kLocConstant) return;
  LoadPrimary(bitNumber);
  // The routines take the bit number as one stack word.
  ConvertObject(bitNumber, kTypeInt, false, 0);
  PushObjectValue(bitNumber);
}

void EmitBitOperation(object* result, int operation, int space, object* bitNumber, object* address) {
  if (space != kBitSpaceMemory && !IsQuendle()) {
    ReportErrorHere(kMsgInvalidOperandTypes);
    return;
  }
  if (bitNumber->location != kLocConstant) {
    LoadPrimary(address);
    PushObjectValue(address);
    CallRuntimeRoutine(BitRoutine(operation, space));
    // Bit number and address are one word each, hence the four bytes here and in the depth.
    EmitStackAdjust(4, operation == kBitTest);
    gStackDepth = static_cast<i16>(gStackDepth + 4);
  } else {
    // A float constant is truncated; a negative bit number is as far out of
    // range as one of 32.
    double number = bitNumber->type == kTypeFloat ? double{std::bit_cast<float>(bitNumber->value)}
                    : bitNumber->type == kTypeUnsignedLong ? static_cast<double>(static_cast<u32>(bitNumber->value))
                                                           : static_cast<double>(bitNumber->value);
    // The bounds allow for truncation: -0.5 counts as bit 0 and 31.9 as bit 31. Written as a
    // negation, the test also refuses a NaN.
    if (!(number > -1.0 && number < 32.0)) {
      ReportErrorHere(kMsgBitNumberRange);
      return;
    }
    int bit = static_cast<int>(number);
    if (bit > 7) {
      object byteAddress = *address;
      // Seen as a pointer to char, the address moves by whole bytes: bit 13 becomes bit 5 of the
      // byte at address + 1.
      byteAddress.type = kTypeChar;
      byteAddress.indirection = kDerivePointer;
      object offset = MakeObject::FromInt(bit / 8);
      ApplyTargetOperator("+", &byteAddress, &offset);
      *address = byteAddress;
      bit &= 7;
    }
    LoadPrimary(address);
    // The prefix must stand directly before the bit instruction, so the address is loaded ahead of
    // it.
    if (space == kBitSpaceInternalIo) EmitCodeByte(0xD3);
    if (space == kBitSpaceExternalIo) EmitCodeByte(0xDB);
    Z80BitOps(operation, address, bit, 2);
    if (operation == kBitTest) BitResultToValue();
  }
  SetPrimaryValue(result, kTypeInt);
  if (operation == kBitTest) {
    gConditionInFlags = 1;
    gConditionDone = 1;
  } else {
    ClearConditionState();
  }
}
