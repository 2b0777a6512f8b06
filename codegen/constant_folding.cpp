// Folding of an operator over two constants with the target's widths: char
// 8 bits unsigned, int 16 bits, unsigned 16 bits, long and unsigned long 32
// bits, float IEEE single. The host's widths never show.
#include <cstdint>
#include <cstring>

#include "codegen/conversion.h"
#include "codegen/operators.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"

namespace {

enum FoldKind { kFoldSigned, kFoldUnsigned, kFoldFloat };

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

// The value of a constant as the target holds it in its type.
u32 TargetValue(const object* o) {
  u32 v = static_cast<u32>(o->value);
  switch (o->type) {
    case kTypeChar: return v & 0xFF;
    case kTypeInt: return static_cast<u32>(static_cast<i32>(static_cast<i16>(v & 0xFFFF)));
    case kTypeUnsigned: return v & 0xFFFF;
    default: return v;
  }
}

bool IsLogical(const char* text) { return text[1] == text[0]; }

// Which comparison a text names: '<', 'l' (<=), '>', 'g' (>=), or 0.
char ComparisonOf(const char* text) {
  if (text[0] == '<' && text[1] != '<') return text[1] == '=' ? 'l' : '<';
  if (text[0] == '>' && text[1] != '>') return text[1] == '=' ? 'g' : '>';
  return 0;
}

template <typename T>
bool Compare(char op, T a, T b) {
  switch (op) {
    case '<': return a < b;
    case 'l': return a <= b;
    case '>': return a > b;
    default: return a >= b;
  }
}

}  // namespace

bool ExpressionHandling::FoldIfConstant(object* l, object* r, const char* operatorText) {
  if (l->location != kLocConstant || r->location != kLocConstant) return false;
  ConvertObject(l, resultType, false, kConvReportNarrowing | kConvClearHighByte);
  ConvertObject(r, resultType, false, kConvReportNarrowing | kConvClearHighByte);
  i32 type = l->type;
  if (type == kTypeChar || type == kTypeUnsigned || type == kTypeUnsignedLong) {
    FoldConstants(l, r, operatorText, kFoldUnsigned);
  } else if (type >= 0 && type <= kTypeUnsignedLong) {
    FoldConstants(l, r, operatorText, kFoldSigned);
  } else if (type == kTypeFloat) {
    FoldConstants(l, r, operatorText, kFoldFloat);
  } else {
    ReportErrorHere(kMsgFoldType);
  }
  state = kOpDone;
  return true;
}

void ExpressionHandling::FoldConstants(object* l, const object* r, const char* t, int kind) {
  const char op = t[0];
  const char compare = ComparisonOf(t);
  auto truth = [l](bool v, bool makeInt) {
    l->value = v ? 1 : 0;
    if (makeInt) l->type = kTypeInt;
  };

  if (kind == kFoldFloat) {
    float a = FloatOf(l->value);
    float b = FloatOf(r->value);
    if (op == '!' || op == '=') {
      // A comparison's value is an int, as for the other comparisons.
      truth((op == '=') == (a == b), true);
    } else if (compare != 0) {
      truth(Compare(compare, a, b), true);
    } else if ((op == '&' || op == '|') && IsLogical(t)) {
      // Minus zero is false, as the truth test of a float value reads it.
      truth(op == '&' ? (a != 0 && b != 0) : (a != 0 || b != 0), true);
    } else if (op == '+' || op == '-' || op == '*' || op == '/') {
      long double x = a;
      long double y = b;
      if (op == '/' && b == 0) {
        ReportErrorHere(kMsgDivideByConstantZero);
        return;
      }
      long double z = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
      l->value = BitsOf(static_cast<float>(z));
    } else {
      // %, shifts and bitwise operators have no float form.
      ReportErrorHere(kMsgInvalidOperatorType, t);
    }
    return;
  }

  const bool isUnsigned = kind == kFoldUnsigned;
  const u32 a = TargetValue(l);
  const u32 b = TargetValue(r);
  const i32 sa = static_cast<i32>(a);
  const i32 sb = static_cast<i32>(b);
  u32 result = a;
  switch (op) {
    case '!': truth(a != b, false); result = static_cast<u32>(l->value); break;
    case '=': truth(a == b, false); result = static_cast<u32>(l->value); break;
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    case '*': result = a * b; break;
    case '/':
    case '%':
      if (b == 0) {
        ReportErrorHere(kMsgDivideByConstantZero);
        return;
      }
      if (isUnsigned) {
        result = op == '/' ? a / b : a % b;
      } else if (sa == INT32_MIN && sb == -1) {
        result = op == '/' ? a : 0;
      } else {
        result = static_cast<u32>(op == '/' ? sa / sb : sa % sb);
      }
      break;
    case '<':
    case '>':
      if (compare != 0) {
        truth(isUnsigned ? Compare(compare, a, b) : Compare(compare, sa, sb), true);
        return;
      }
      if (op == '<') {
        result = a << (b & 31);
      } else {
        result = isUnsigned ? a >> (b & 31) : static_cast<u32>(sa >> (b & 31));
      }
      break;
    case '&':
    case '|':
      if (IsLogical(t)) {
        truth(op == '&' ? (a != 0 && b != 0) : (a != 0 || b != 0), true);
        return;
      }
      result = op == '&' ? (a & b) : (a | b);
      break;
    case '^': result = a ^ b; break;
    default: return;
  }
  // The result in the width of its type. A char result is computed in 16
  // bits, as the target's code computes it, and so becomes an int.
  switch (l->type) {
    case kTypeChar:
    case kTypeInt:
      l->type = kTypeInt;
      l->value = static_cast<i16>(result & 0xFFFF);
      break;
    case kTypeUnsigned: l->value = static_cast<i32>(result & 0xFFFF); break;
    default: l->value = static_cast<i32>(result); break;
  }
}
