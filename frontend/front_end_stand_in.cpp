/*
 * Evaluates integer constant expressions straight from the source text, without building a tree,
 * and reports malformed names. Each evaluation uses a fresh ConstEval, whose methods descend from
 * the conditional operator through the binary levels to single operands. They share the global
 * cursor, which moves past whatever they accept, so the caller finds it behind the expression.
 * After an error parsing goes on, but the result is 0.
 */
#include "frontend/front_end_stand_in.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"

namespace {

// Cursor and column must move together, or later reports would name the wrong column.
void Advance(int n) {
  gSrcCursor += n;
  gSrcColumn = static_cast<i16>(gSrcColumn + n);
}

void SkipLineBlanks() {
  while (IsBlankChar(*gSrcCursor)) Advance(1);
}

// Recursive-descent evaluation of an integer constant expression.
class ConstEval {
 public:
  i32 Run() {
    i32 v = Conditional();
    return failed_ ? 0 : v;
  }

 private:
  char Peek() {
    SkipLineBlanks();
    return *gSrcCursor;
  }
  // Leaves the operator unread on a mismatch, so the caller can try the next one. Blanks are
  // skipped either way.
  bool Take(const char* op) {
    SkipLineBlanks();
    size_t n = std::strlen(op);
    if (std::strncmp(gSrcCursor, op, n) != 0) return false;
    // "<" must not take the first character of "<<" or "<=".
    if (n == 1 && (op[0] == '<' || op[0] == '>' || op[0] == '&' || op[0] == '|' || op[0] == '=' || op[0] == '!') &&
        (gSrcCursor[1] == op[0] || gSrcCursor[1] == '='))
      return false;
    Advance(static_cast<int>(n));
    return true;
  }
  // Only the first failure is reported; failed_ stays set, and Run then discards the value.
  void Fail() {
    if (!failed_) ReportErrorHere(kMsgNotConstant);
    failed_ = true;
  }

  i32 Conditional() {
    i32 c = Binary(0);
    if (Take("?")) {
      // Both arms are parsed whichever is chosen, because the cursor has to pass them both.
      i32 a = Conditional();
      if (!Take(":")) Fail();
      i32 b = Conditional();
      return c != 0 ? a : b;
    }
    return c;
  }

  // Level 0 binds loosest, and the level after the last row is Unary. Operands come from the next
  // tighter level and the loop folds them from the left: 7 - 2 - 1 becomes 5, then 4. Unused slots
  // in a row are null.
  i32 Binary(int level) {
    static const char* const kLevels[][5] = {{"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="},
                                             {"<=", ">=", "<", ">"}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
    constexpr int kCount = sizeof kLevels / sizeof kLevels[0];
    if (level == kCount) return Unary();
    i32 v = Binary(level + 1);
    for (;;) {
      const char* op = nullptr;
      for (const char* candidate : kLevels[level])
        if (candidate != nullptr && Take(candidate)) {
          op = candidate;
          break;
        }
      if (op == nullptr) return v;
      i32 r = Binary(level + 1);
      // Unsigned copies let sums, products and left shifts wrap at 32 bits instead of overflowing
      // a signed type.
      u32 uv = static_cast<u32>(v);
      u32 ur = static_cast<u32>(r);
      std::string o = op;
      if (o == "||") v = (v != 0 || r != 0);
      else if (o == "&&") v = (v != 0 && r != 0);
      else if (o == "|") v = static_cast<i32>(uv | ur);
      else if (o == "^") v = static_cast<i32>(uv ^ ur);
      else if (o == "&") v = static_cast<i32>(uv & ur);
      else if (o == "==") v = v == r;
      else if (o == "!=") v = v != r;
      else if (o == "<=") v = v <= r;
      else if (o == ">=") v = v >= r;
      else if (o == "<") v = v < r;
      else if (o == ">") v = v > r;
      else if (o == "<<") v = static_cast<i32>(uv << (ur & 31));
      else if (o == ">>") v = v >> (ur & 31);
      else if (o == "+") v = static_cast<i32>(uv + ur);
      else if (o == "-") v = static_cast<i32>(uv - ur);
      else if (o == "*") v = static_cast<i32>(uv * ur);
      else if (r == 0 || (v == INT32_MIN && r == -1)) Fail();
      else v = o == "/" ? v / r : v % r;
    }
  }

  i32 Unary() {
    // Negating as unsigned keeps 0x80000000 defined: it yields itself.
    if (Take("-")) return static_cast<i32>(0u - static_cast<u32>(Unary()));
    if (Take("+")) return Unary();
    if (Take("!")) return Unary() == 0;
    if (Take("~")) return ~Unary();
    if (Take("(")) {
      i32 v = Conditional();
      if (!Take(")")) Fail();
      return v;
    }
    char c = Peek();
    if (c >= '0' && c <= '9') return Number();
    if (c == '\'') return CharConstant();
    Fail();
    return 0;
  }

  i32 Number() {
    u32 v = 0;
    int base = 10;
    if (gSrcCursor[0] == '0' && (gSrcCursor[1] == 'x' || gSrcCursor[1] == 'X')) {
      base = 16;
      Advance(2);
    } else if (gSrcCursor[0] == '0') {
      // The leading 0 stays unread and counts as a digit, so a plain 0 works and 010 gives 8.
      base = 8;
    }
    for (;;) {
      char c = *gSrcCursor;
      int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
      if (d >= base) break;
      // Wraps modulo 2^32, so 0xFFFFFFFF comes back as -1.
      v = v * static_cast<u32>(base) + static_cast<u32>(d);
      Advance(1);
    }
    while (*gSrcCursor == 'L' || *gSrcCursor == 'l' || *gSrcCursor == 'U' || *gSrcCursor == 'u') Advance(1);
    if (IsIdentChar(*gSrcCursor)) Fail();
    return static_cast<i32>(v);
  }

  i32 CharConstant() {
    Advance(1);
    i32 v = 0;
    if (*gSrcCursor == '\\') {
      Advance(1);
      char e = *gSrcCursor;
      // An escape not listed stands for its own character, which covers the quote and the
      // backslash.
      v = e == 'n' ? 10 : e == 't' ? 9 : e == 'r' ? 13 : e == '0' ? 0 : static_cast<unsigned char>(e);
      // The terminating zero is never stepped over, so an unfinished constant ends in Fail with
      // the cursor still inside the text.
      if (e != 0) Advance(1);
    } else if (*gSrcCursor != 0) {
      v = static_cast<unsigned char>(*gSrcCursor);
      Advance(1);
    }
    if (*gSrcCursor == '\'') {
      Advance(1);
    } else {
      Fail();
    }
    return v;
  }

  bool failed_ = false;
};

}  // namespace

// Keeps the low 16 bits: 65535 becomes -1.
i16 StandInFrontEnd::EvalConstInt() { return static_cast<i16>(ConstEval().Run()); }
i32 StandInFrontEnd::EvalConstLong() { return ConstEval().Run(); }

// Skips the offending word after reporting it, a run of identifier characters or else everything
// up to a blank, so that reading resumes at the next word.
void StandInFrontEnd::ReportNameError(const char* name) {
  ReportErrorHere(kMsgNameExpected, name);
  if (IsIdentChar(*gSrcCursor)) {
    while (IsIdentChar(*gSrcCursor)) Advance(1);
  } else {
    while (*gSrcCursor != 0 && !IsBlankChar(*gSrcCursor)) Advance(1);
  }
  SkipLineBlanks();
}
