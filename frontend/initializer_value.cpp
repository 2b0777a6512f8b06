#include "frontend/initializer_value.h"

#include "codegen/operand.h"
#include "frontend/expression_compiler.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"

namespace {

bool IsStaticLocation(u8 location) {
  return location == kLocGlobal || location == kLocStatic || location == kLocExtern || location == kLocMemory4;
}

// A constant's bits at the width of its own type: a cast to a narrower
// type keeps the low bits.
i32 AtTypeWidth(i32 value, i32 type) {
  switch (type) {
    case kTypeChar: return value & 0xFF;
    case kTypeInt: return static_cast<i16>(value);
    case kTypeUnsigned: return static_cast<u16>(value);
    default: return value;
  }
}

}  // namespace

InitValue ClassifyInitializerOperand(const object& d) {
  InitValue v;
  v.type = static_cast<i16>(d.type);
  v.modifiers = d.indirection;
  if (d.location == kLocConstant && d.symbol == nullptr) {
    v.kind = InitValue::kConstant;
    v.value = d.indirection == 0 ? AtTypeWidth(d.value, d.type) : d.value;
    return v;
  }
  if (IsStringLiteral(&d) && d.literalText != nullptr) {
    v.kind = InitValue::kString;
    v.text.assign(d.literalText, static_cast<size_t>(d.literalLength));
    v.label = d.name != nullptr ? d.name : "";
    v.offset = d.value;
    return v;
  }
  if (d.location == kLocFrame) {
    v.kind = InitValue::kFrame;
    return v;
  }
  // An array, a function or an address taken with '&' stands for its
  // address; a variable's own value is known only when the program runs.
  u32 outer = OutermostKind(&d);
  bool address = outer == kDeriveArray || outer == kDeriveFunction;
  if (d.symbol != nullptr && IsStaticLocation(d.location) && !d.lvalue && address) {
    v.kind = InitValue::kAddress;
    v.name = d.symbol->name;
    v.offset = d.value;
    v.function = outer == kDeriveFunction || ((d.indirection >> 4) & 3) == kDeriveFunction;
    return v;
  }
  v.kind = InitValue::kComputed;
  v.runtimeCall = d.sideEffect != 0;
  return v;
}

InitValue CompileInitializerOperand() {
  object d;
  CompileValueExpression(&d);
  return ClassifyInitializerOperand(d);
}
