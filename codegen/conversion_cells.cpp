// The cells of the constant, stack and register conversion matrices, and the
// two emitters the stack and register cells use.
#include <cmath>
#include <cstring>
#include <string>

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/runtime_call.h"
#include "codegen/value_move.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

namespace {

float FloatOf(i32 bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

i32 BitsOf(float f) {
  i32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

i32 Low8(u32 v) { return static_cast<i32>(v & 0xFF); }
i32 Low16s(u32 v) { return static_cast<i16>(v & 0xFFFF); }
i32 Low16u(u32 v) { return static_cast<i32>(v & 0xFFFF); }

bool IsFourByteCode(i32 code) { return code == kTypeLong || code == kTypeUnsignedLong || code == kTypeFloat; }
bool IsTwoByteCode(i32 code) { return code == kTypeChar || code == kTypeInt || code == kTypeUnsigned; }
i16 StackedSize(i32 code) { return IsFourByteCode(code) ? 4 : 2; }

char UpperLetter(i32 code) { return static_cast<char>(kTypeLetters[code] - 'a' + 'A'); }

// The load step of the register cells: the value into the primary
// register, and a value pending there out of the way of the new type.
void LoadStep(ConvertAValue& c) {
  LoadPrimary(c.operand);
  if (gPendingPrimary == nullptr || gPendingPrimary == c.operand) return;
  PrimaryRegister wanted;
  wanted.wideChar = true;
  wanted.SelectForType(c.toPointer != 0 ? i32{kTypeVoid} : c.toType, kRHL);
  bool addressMode = gPendingIsAddress == 0 && gPendingPrimary->lvalue;
  if (ARegisterCollision(gPendingPrimary, wanted, addressMode).collision) FlushPendingValue();
}

void Mask(ConvertAValue& c) {
  object* o = c.operand;
  if ((c.options & kConvClearHighByte) != 0 && o->location == kLocPrimary && !o->lvalue) {
    EmitConstantLine("ld h, 0");
    o->charCarryInH = false;
  }
}

// A four-byte value in BC:DE cut to its low word in HL.
void LowWord(ConvertAValue& c) {
  LoadStep(c);
  FlushPendingValue();
  EmitExDeHl();
}

}  // namespace

u32 IntegerOfFloat(float x) {
  double d = x;
  if (std::isnan(d) || d > 9e18 || d < -9.2e18) return 0;
  return static_cast<u32>(static_cast<i64>(std::trunc(d)));
}

void RunConstantCell(ConvertAValue& c) {
  object* o = c.operand;
  const i32 from = c.fromClass;
  const i32 to = c.toClass;
  bool impossible = from == kConvOther || to == kConvOther || (from == kConvFloat && to == kConvPointer) ||
                    (from == kConvPointer && to == kConvFloat);
  if (impossible) {
    c.apply = 0;
    c.status = 0;
    return;
  }
  if (from == to) {
    c.apply = 0;
    return;
  }
  const u32 v = static_cast<u32>(o->value);
  auto narrowAbove = [&c](u32 value, u32 limit) {
    if (value > limit) c.narrowed = 1;
  };
  switch (from) {
    case kConvChar:
      o->value = to == kConvFloat ? BitsOf(static_cast<float>(v & 0xFF)) : Low8(v);
      return;
    case kConvInt:
    case kConvUnsigned:
    case kConvPointer:
      switch (to) {
        case kConvChar:
          // A constant made a char keeps its low byte, as the target stores it.
          narrowAbove(v, 255);
          o->value = Low8(v);
          return;
        case kConvInt: o->value = Low16s(v); return;
        case kConvUnsigned:
        case kConvPointer: return;
        case kConvLong:
        case kConvUnsignedLong: o->value = from == kConvInt ? Low16s(v) : Low16u(v); return;
        case kConvFloat:
          // An unsigned constant is its 16-bit value.
          o->value = BitsOf(static_cast<float>(from == kConvInt ? Low16s(v) : Low16u(v)));
          return;
        default: return;
      }
    case kConvLong:
    case kConvUnsignedLong:
      switch (to) {
        case kConvChar:
          narrowAbove(v, 255);
          o->value = Low8(v);
          return;
        case kConvInt:
          // A long keeps its value in an int from -32768 to 32767.
          if (from == kConvLong ? static_cast<i32>(v) < -32768 || static_cast<i32>(v) > 32767 : v > 32767)
            c.narrowed = 1;
          o->value = Low16s(v);
          return;
        case kConvUnsigned:
        case kConvPointer:
          narrowAbove(v, 65535);
          o->value = Low16u(v);
          return;
        case kConvFloat:
          o->value = BitsOf(from == kConvLong ? static_cast<float>(static_cast<i32>(v)) : static_cast<float>(v));
          return;
        default: return;  // long and unsigned long share their bits
      }
    case kConvFloat: {
      float x = FloatOf(o->value);
      bool signedTarget = to == kConvInt || to == kConvLong;
      if (x > (signedTarget ? 2147483648.0f : 4294967296.0f)) c.narrowed = 1;
      u32 n = IntegerOfFloat(x);
      switch (to) {
        case kConvChar:
          narrowAbove(n, 255);
          o->value = Low8(n);
          return;
        case kConvInt:
          narrowAbove(n, 32767);
          o->value = Low16s(n);
          return;
        case kConvUnsigned:
          narrowAbove(n, 65535);
          o->value = Low16u(n);
          return;
        default: o->value = static_cast<i32>(n); return;
      }
    }
    default: return;
  }
}

void RunStackCell(ConvertAValue& c) {
  if (c.apply == 0) return;
  const i32 from = c.fromClass;
  const i32 to = c.toClass;
  bool fromSmall = from == kConvChar || from == kConvInt || from == kConvUnsigned || from == kConvPointer;
  bool toSmall = to == kConvChar || to == kConvInt || to == kConvUnsigned || to == kConvPointer;
  // Values of one stacked word need no code between them.
  if (fromSmall && toSmall) return;
  // A conversion to a pointer leaves one word whatever the base type.
  i32 target = to == kConvPointer ? i32{kTypeVoid} : c.toType;
  EmitConvertOnStack(c.operand, target, c.options);
}

void RunRegisterCell(ConvertAValue& c) {
  if (c.apply == 0) return;
  const i32 from = c.fromClass;
  const i32 to = c.toClass;
  object* o = c.operand;
  switch (from) {
    case kConvChar:
      LoadStep(c);
      if (to == kConvLong || to == kConvUnsignedLong || to == kConvFloat) EmitConvertInRegisters(o, c.toType, 1);
      return;
    case kConvInt:
    case kConvUnsigned:
      if (to == kConvChar) {
        Mask(c);
      } else if (to == kConvLong || to == kConvUnsignedLong || to == kConvFloat) {
        LoadStep(c);
        EmitConvertInRegisters(o, c.toType, 1);
      }
      return;
    case kConvLong:
    case kConvUnsignedLong:
      if (to == kConvFloat) {
        LoadStep(c);
        EmitConvertInRegisters(o, c.toType, 3);
      } else if (to != kConvLong && to != kConvUnsignedLong) {
        LowWord(c);
        if (to == kConvChar) Mask(c);
      }
      return;
    case kConvFloat:
      LoadStep(c);
      EmitConvertInRegisters(o, c.toType, to == kConvLong || to == kConvUnsignedLong ? 3 : 2);
      return;
    case kConvPointer:
      if (to == kConvPointer) return;
      LoadStep(c);
      if (to == kConvChar) Mask(c);
      if (to == kConvLong || to == kConvUnsignedLong) EmitConvertInRegisters(o, c.toType, 1);
      return;
    default: return;
  }
}

i32 ConversionFromCode(const object* o) { return IsDirect(o) ? o->type : i32{kTypeUnsigned}; }

void EmitConvertOnStack(object* operand, i32 toType, u8 options) {
  i32 from = IsDirect(operand) ? operand->type : i32{kTypeInt};
  i32 t = toType == kTypeVoid ? i32{kTypeInt} : toType;
  if (from == t) return;
  if (IsTwoByteCode(from) && IsTwoByteCode(t)) return;
  if ((from == kTypeLong || from == kTypeUnsignedLong) && (t == kTypeLong || t == kTypeUnsignedLong)) return;
  if (from >= 10 || t >= 10) {
    ReportErrorHere(kMsgConversionCode);
    return;
  }
  // A four-byte value made a char is cut to its low word first; a char made
  // a float converts as the unsigned value it is.
  bool toChar = t == kTypeChar;
  if (toChar) t = kTypeUnsigned;
  if (from == kTypeChar && t == kTypeFloat) from = kTypeUnsigned;

  bool inline_ = IsQuendle() && !FunctionCompiledForSize();
  bool zeroWiden = (from == kTypeChar || from == kTypeUnsigned) && (t == kTypeLong || t == kTypeUnsignedLong);
  // An int widened to unsigned long is sign-extended like the constant and
  // the library's I__G.
  bool signWiden = from == kTypeInt && (t == kTypeLong || t == kTypeUnsignedLong);
  bool narrow = (from == kTypeLong || from == kTypeUnsignedLong) && IsTwoByteCode(t);
  if (inline_ && zeroWiden) {
    EmitConstantLines({"exx", "pop de", "bool hl", "rr hl", "push hl", "push de", "exx"});
  } else if (inline_ && signWiden) {
    EmitConstantLines({"exx", "pop de", "ld a, d", "rla", "sbc hl, hl", "push hl", "push de", "exx"});
  } else if (IsQuendle() && narrow) {
    EmitConstantLines({"exx", "pop hl", "ld (sp+0), hl", "exx"});
  } else {
    std::string name{UpperLetter(from), '_', '_', UpperLetter(t)};
    // The routine keeps BC, DE and HL: a value pending there stays.
    object* pending = gPendingPrimary;
    gPendingPrimary = nullptr;
    CallRuntimeRoutine(name);
    gPendingPrimary = pending;
  }
  if (toChar && (options & kConvClearHighByte) != 0) {
    EmitConstantLines({"exx", "pop hl", "ld h, 0", "push hl", "exx"});
  }
  gStackDepth = static_cast<i16>(gStackDepth + StackedSize(from) - StackedSize(t));
}

void EmitConvertInRegisters(object* operand, i32 toType, int widths) {
  i32 from = ConversionFromCode(operand);
  i32 t = toType;
  if (from >= 10 || t >= 10) {
    ReportErrorHere(kMsgConversionCode);
    return;
  }
  if (from == t) return;
  operand->type = t;
  bool toFour = t == kTypeLong || t == kTypeUnsignedLong;
  if (IsQuendle() && widths == 1 && toFour) {
    if (from == kTypeChar) {
      EmitConstantLines({"ld h, 0", "ld b, h", "ld c, h", "ex de, hl"});
      return;
    }
    // An int widened to unsigned long is sign-extended like the constant and
    // the library's Hi_Bg.
    if (from == kTypeInt && !FunctionCompiledForSize()) {
      EmitConstantLines({"ex de, hl", "ld a, d", "rla", "sbc hl, hl", "ld b, h", "ld c, l"});
      return;
    }
    if (from == kTypeUnsigned) {
      EmitExDeHl();
      EmitConstantLine("ld bc, 0");
      return;
    }
  }
  std::string name{(widths & 2) != 0 ? 'B' : 'H', kTypeLetters[from], '_', (widths & 1) != 0 ? 'B' : 'H',
                   kTypeLetters[t]};
  CallRuntimeRoutine(name);
}
