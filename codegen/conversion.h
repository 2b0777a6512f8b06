// Conversion of an operand from its type to another. Where the operand is
// (a constant, a value pushed on the target stack, or anything else, which is
// loaded into registers) picks the family of conversion; the pair of
// conversion classes picks the cell of that family's matrix. Constructing a
// conversion object performs the conversion; destroying it writes the new
// type back and reports what failed.
#pragma once

#include <exception>

#include "codegen/operand.h"
#include "platform/types.h"

// Conversion classes of type codes.
enum ConversionClass : i32 {
  kConvChar = 0,
  kConvInt = 1,
  kConvUnsigned = 2,
  kConvLong = 3,
  kConvUnsignedLong = 4,
  kConvFloat = 5,
  kConvPointer = 6,
  kConvOther = 7,
};
inline constexpr int kConversionClasses = 8;

i32 ConversionClassOf(i32 type);

// Options of a conversion.
enum : u8 {
  kConvReportNarrowing = 0x01,  // a value that may change gives warning 807
  kConvClearHighByte = 0x02,    // a char result in HL gets H cleared
};

// The compiler parameter tcdmtn: non-zero enables the narrowing warning.
extern i16 gCfgTcdmtn;

class ConvertAValue {
 public:
  ConvertAValue(object* operand, i32 toType, bool toPointer, u8 options);
  ConvertAValue(const ConvertAValue&) = delete;
  ConvertAValue& operator=(const ConvertAValue&) = delete;

  u8 apply = 1;       // the new type is written back
  u8 toPointer = 0;   // the target is a pointer value
  object* operand;
  i32 fromClass = 0;
  i32 toClass = 0;
  i32 fromType = 0;   // the operand's type code at construction
  i32 toType = 0;     // the type code written back
  i32 status = 2;     // 2 convertible, 0 not
  u8 options = 0;
  u32 savedIndirection = 0;
  u8 narrowed = 0;

 protected:
  // The first stage of every stack and register conversion.
  void RunCheckMatrix();
};

// Writes the new type back on destruction and reports failures (a watch
// compile's diagnostic leaves as an exception, unless one is already on its
// way).
class ConvertValue : public ConvertAValue {
 public:
  using ConvertAValue::ConvertAValue;
  ~ConvertValue() noexcept(false);

 private:
  const int pendingAtStart_ = std::uncaught_exceptions();
};

class ConvertConstantValue : public ConvertValue {
 public:
  ConvertConstantValue(object* operand, i32 toType, bool toPointer, u8 options);
};

class ConvertValueOnStack : public ConvertValue {
 public:
  ConvertValueOnStack(object* operand, i32 toType, bool toPointer, u8 options);
};

class ConvertValueInRegisters : public ConvertValue {
 public:
  ConvertValueInRegisters(object* operand, i32 toType, bool toPointer, u8 options);
};

// Asks whether a conversion needs code; changes and reports nothing.
class ConvertCheck : public ConvertAValue {
 public:
  ConvertCheck(object* operand, i32 toType, bool toPointer, u8 options);
  bool NeedsCode() const { return apply != 0; }
};

// Converts the operand in place by its location.
void ConvertObject(object* operand, i32 toType, bool toPointer, u8 options);
// A char value that may carry into H (object::charCarryInH) becomes its low
// byte in HL, as a cast to char or a char result wants it.
void ClearCharCarry(object* operand);
void ReportNoConversion();

// The integer of a float: truncated toward zero, the low 32 bits kept; 0 for
// NaN and for magnitudes no 64-bit integer holds.
u32 IntegerOfFloat(float x);

// The cells of the four matrices (one per conversion family).
void RunConstantCell(ConvertAValue& c);
void RunStackCell(ConvertAValue& c);
void RunRegisterCell(ConvertAValue& c);
// The from code of a conversion in registers: unsigned for a pointer.
i32 ConversionFromCode(const object* o);
// Converts the value on top of the target stack.
void EmitConvertOnStack(object* operand, i32 toType, u8 options);
// Converts the value in registers; width bit 1: the source is in BC:DE, bit
// 0: the destination is. The operand's type becomes toType at once.
void EmitConvertInRegisters(object* operand, i32 toType, int widths);
