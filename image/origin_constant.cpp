/*
 * Evaluates a C-like constant expression by recursive descent in wrapping 64-bit arithmetic.
 * Number reads a literal, Unary adds signs, ~ and parentheses, and Binary joins operands by
 * precedence, calling itself for the right side. The Reader moves its own cursor, so the caller's
 * text advances only when a value was read.
 */
#include "image/origin_constant.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// 64-bit two's complement arithmetic that wraps where the signed operation
// would overflow.
i64 Wrapped(u64 v) { return static_cast<i64>(v); }
u64 Bits(i64 v) { return static_cast<u64>(v); }

struct Reader {
  const char* p;
  bool ok = true;

  void Blanks() {
    while (*p == ' ' || *p == '\t') ++p;
  }
  bool Number(i64* v) {
    Blanks();
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    int base = 10;
    const char* s = p;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      base = 16;
      s += 2;
    } else if (s[0] == '0') {
      // The leading 0 stays in the text as an octal digit, so a plain 0 still parses; 017 gives
      // 15.
      base = 8;
    }
    u64 n = 0;
    auto [end, ec] = std::from_chars(s, s + std::strlen(s), n, base);
    if (ec != std::errc() && base == 16) {
      end = p + 1;  // "0x" alone: the 0
      n = 0;
    }
    p = end;
    while (*p == 'u' || *p == 'U' || *p == 'l' || *p == 'L') ++p;
    *v = static_cast<i64>(n);
    return true;
  }
  bool Unary(i64* v) {
    Blanks();
    if (*p == '-' || *p == '+' || *p == '~') {
      char op = *p++;
      if (!Unary(v)) return false;
      if (op == '-') *v = Wrapped(0 - Bits(*v));
      if (op == '~') *v = ~*v;
      return true;
    }
    if (*p == '(') {
      ++p;
      if (!Binary(v, 0)) return false;
      Blanks();
      if (*p != ')') return false;
      ++p;
      return true;
    }
    return Number(v);
  }
  // Precedence runs from 5 (tightest) down to 0; -1 lies below every minLevel passed, so &&, ||
  // and a single < end the expression.
  static int Level(const char* s, int* length) {
    *length = 1;
    switch (s[0]) {
      case '*':
      case '/':
      case '%':
        return 5;
      case '+':
      case '-':
        return 4;
      case '<':
      case '>':
        if (s[1] == s[0]) {
          *length = 2;
          return 3;
        }
        return -1;
      case '&':
        return s[1] == '&' ? -1 : 2;
      case '^':
        return 1;
      case '|':
        return s[1] == '|' ? -1 : 0;
      default:
        return -1;
    }
  }
  // Passing level + 1 for the right side groups equal operators to the left: in 10-4-3 the first
  // right side stops after 4, giving 6, then 3.
  bool Binary(i64* v, int minLevel) {
    if (!Unary(v)) return false;
    for (;;) {
      Blanks();
      int length = 0;
      int level = Level(p, &length);
      if (level < minLevel) return true;
      const char* save = p;
      char op = *p;
      p += length;
      i64 rhs = 0;
      // An operator with no operand behind it is handed back: 5 + x yields 5 with the cursor on
      // the plus.
      if (!Binary(&rhs, level + 1)) {
        p = save;
        return true;
      }
      switch (op) {
        case '*':
          *v = Wrapped(Bits(*v) * Bits(rhs));
          break;
        // Division by 0 yields 0, and by -1 a wrapped negation, since the lowest i64 divided by -1
        // overflows.
        case '/':
          *v = rhs == 0 ? 0 : rhs == -1 ? Wrapped(0 - Bits(*v)) : *v / rhs;
          break;
        case '%':
          *v = rhs == 0 || rhs == -1 ? 0 : *v % rhs;
          break;
        case '+':
          *v = Wrapped(Bits(*v) + Bits(rhs));
          break;
        case '-':
          *v = Wrapped(Bits(*v) - Bits(rhs));
          break;
        // The mask keeps the count in 0..63, where the shift is defined: a count of 65 shifts by
        // 1.
        case '<':
          *v = Wrapped(Bits(*v) << (rhs & 63));
          break;
        case '>':
          *v >>= (rhs & 63);
          break;
        case '&':
          *v &= rhs;
          break;
        case '^':
          *v ^= rhs;
          break;
        case '|':
          *v |= rhs;
          break;
        default:
          break;
      }
    }
  }
};

}  // namespace

bool ReadDirectiveConstant(const char** text, i64* value) {
  Reader r{*text};
  if (!r.Binary(value, 0)) return false;
  *text = r.p;
  return true;
}
