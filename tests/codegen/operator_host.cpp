/*
 * Works out on the host the result that operator code has to give on the target. Operands come in
 * as raw bits from the lists, which are chosen by size and by whether a shift count is wanted.
 * HostCompute reads them as numbers of their type, works in 64 bits and cuts the result to the
 * width of the result type.
 */
#include "tests/codegen/operator_host.h"

#include "compcore/symbols/type_sizes.h"

namespace {

bool IsComparison(const char* op) {
  // The second character tells the comparisons "<" and "<=" from the shift "<<", and likewise for
  // ">".
  return (op[0] == '=' || op[0] == '!' || ((op[0] == '<' || op[0] == '>') && op[1] != op[0]));
}

// The value of stored bytes as a number of the type.
i64 Read(i16 type, u32 bits) {
  // The same bits give different numbers: 0xFFFF is -1 as an int and 65535 as an unsigned. Chars
  // are unsigned, so 0xFF is 255.
  switch (type) {
    case kTypeChar: return bits & 0xFF;
    case kTypeInt: return static_cast<i16>(bits & 0xFFFF);
    case kTypeUnsigned: return bits & 0xFFFF;
    case kTypeLong: return static_cast<i32>(bits);
    default: return bits;
  }
}

// Only two widths are needed, since a char operand is worked on as an int and gives an int result.
u32 Wrap(i16 type, u64 v) { return TypeSize(type) == 4 ? static_cast<u32>(v) : static_cast<u32>(v & 0xFFFF); }

}  // namespace

const std::vector<HostType>& HostTypes() {
  static const std::vector<HostType> types = {{"char", kTypeChar, 1},
                                              {"int", kTypeInt, 2},
                                              {"unsigned", kTypeUnsigned, 2},
                                              {"long", kTypeLong, 4},
                                              {"unsigned long", kTypeUnsignedLong, 4}};
  return types;
}

const std::vector<u32>& HostValues(const HostType& t, bool shiftCounts) {
  static const std::vector<u32> chars = {0, 1, 0x7F, 0x80, 0xFF};
  static const std::vector<u32> words = {0, 1, 0xFFFF, 0x7FFF, 0x8000, 0x00FF, 0x1234};
  static const std::vector<u32> longs = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFF, 0x10000, 0x12345678};
  // Shift counts stay below the width of the value, 16 or 32 bits. Chars use the word counts
  // because they are shifted as ints.
  static const std::vector<u32> wordCounts = {0, 1, 7, 8, 15};
  static const std::vector<u32> longCounts = {0, 1, 8, 16, 31};
  if (shiftCounts) return t.size == 4 ? longCounts : wordCounts;
  return t.size == 1 ? chars : (t.size == 2 ? words : longs);
}

const std::vector<u32>& HostConstants(const HostType& t, bool shiftCounts) {
  static const std::vector<u32> chars = {0, 1, 0xFF};
  static const std::vector<u32> words = {0, 3, 0x7FFF, 0x8000, 0xFFFF};
  static const std::vector<u32> longs = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF};
  static const std::vector<u32> wordCounts = {1, 8, 15};
  static const std::vector<u32> longCounts = {1, 16, 31};
  if (shiftCounts) return t.size == 4 ? longCounts : wordCounts;
  return t.size == 1 ? chars : (t.size == 2 ? words : longs);
}

i32 HostConstantValue(const HostType& t, u32 bits) { return static_cast<i32>(Read(t.type, bits)); }

i16 HostResultType(const HostType& t, const char* op) {
  if (IsComparison(op) || t.type == kTypeChar) return kTypeInt;
  return t.type;
}

HostResult HostCompute(const HostType& t, const char* op, u32 a, u32 b) {
  const i16 rt = HostResultType(t, op);
  const i16 work = t.type == kTypeChar ? i16{kTypeInt} : t.type;
  const bool isSigned = work == kTypeInt || work == kTypeLong;
  const i64 x = Read(t.type, a);
  const i64 y = Read(t.type, b);
  // The sums and products are formed unsigned, where wrapping is defined, and their low bits match
  // the signed result: int 0x7FFF plus 1 gives 0x8000.
  const u64 ux = static_cast<u64>(x);
  const u64 uy = static_cast<u64>(y);
  HostResult r;
  auto truth = [&r](bool v) { r.value = v ? 1 : 0; };
  switch (op[0]) {
    case '+': r.value = Wrap(rt, ux + uy); break;
    case '-': r.value = Wrap(rt, ux - uy); break;
    case '*': r.value = Wrap(rt, ux * uy); break;
    case '/':
    case '%': {
      if (y == 0) {
        r.undefined = true;
        break;
      }
      // Quotient and remainder of the values read with the target's sign.
      i64 q = x / y;
      // In 64 bits the smallest long divided by -1 is 2147483648 without overflow, and Wrap stores
      // it as 0x80000000.
      i64 m = x % y;
      r.value = Wrap(rt, static_cast<u64>(op[0] == '/' ? q : m));
      break;
    }
    case '&': r.value = Wrap(rt, ux & uy); break;
    case '|': r.value = Wrap(rt, ux | uy); break;
    case '^': r.value = Wrap(rt, ux ^ uy); break;
    case '=': truth(x == y); break;
    case '!': truth(x != y); break;
    case '<':
      if (op[1] == '<') {
        // The count has to be from 0 to 63 for the host's own shift to be defined, which the count
        // lists ensure.
        r.value = Wrap(rt, ux << y);
      } else {
        truth(op[1] == '=' ? x <= y : x < y);
      }
      break;
    case '>':
      if (op[1] == '>') {
        // The value read in the working width: arithmetic for signed types.
        i64 v = isSigned ? x : static_cast<i64>(Wrap(work, ux));
        r.value = Wrap(rt, static_cast<u64>(v >> y));
      } else {
        truth(op[1] == '=' ? x >= y : x > y);
      }
      break;
    default: r.undefined = true; break;
  }
  return r;
}
