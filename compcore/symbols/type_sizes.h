// Sizes of types in bytes: the basic types by their codes, structures and
// unions from the tag table, and a declared object with its derivations.
#pragma once

#include <vector>

#include "platform/types.h"

// Basic type codes.
enum : i16 {
  kTypeChar = 1,
  kTypeInt = 2,
  kTypeUnsigned = 3,
  kTypeLong = 4,
  kTypeUnsignedLong = 5,
  kTypeFloat = 7,
  kTypeLabel = 11,
  kTypeVoid = 12,
};

// Derivation kinds of one level (4 bits) of a modifier word, from the
// outermost level in the lowest bits.
enum : i32 { kDeriveNone = 0, kDeriveArray = 1, kDerivePointer = 2, kDeriveFunction = 3 };
// The const mark of an indirection level (the outermost level in bits 0-3).
inline constexpr u32 kConstMark = 4;
inline constexpr int kMaxDerivations = 7;

// A structure or union: its tag's size; 0 for every other type code.
i16 TagTypeSize(i32 type);
// 1 char; 2 int and unsigned; 4 long, unsigned long and float; 0 for every
// other type.
inline i16 ScalarTypeSize(i32 type) {
  switch (type) {
    case kTypeChar: return 1;
    case kTypeInt:
    case kTypeUnsigned: return 2;
    case kTypeLong:
    case kTypeUnsignedLong:
    case kTypeFloat: return 4;
    default: return 0;
  }
}
// A scalar's size, a structure or union its tag's size; 0 for every other
// type. Inline: every operand move asks it.
inline i16 TypeSize(i32 type) {
  const i16 scalar = ScalarTypeSize(type);
  return scalar != 0 ? scalar : TagTypeSize(type);
}
// The size of an object declared with these derivations and array
// dimensions (outermost first): arrays multiply, a pointer or function is 2
// bytes, the base type ends the walk. At most 0x7FFF.
i32 DeclaredSize(i32 modifiers, i32 type, const std::vector<i16>& dims);
