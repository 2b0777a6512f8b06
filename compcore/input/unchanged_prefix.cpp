#include "compcore/input/unchanged_prefix.h"

#include <cstring>

#include "compcore/input/char_class.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/seam_front_end.h"

namespace {

// Bytes the expander reads on past one at a time: neither a name's first
// byte nor a byte that starts a number or a literal, nor the end.
struct PlainByteTable {
  bool special[256] = {};
  constexpr PlainByteTable() {
    for (unsigned char c : {'\0', '0', '"', '\''}) special[c] = true;
  }
};
constexpr PlainByteTable kPlainBytes;

}  // namespace

UnchangedPrefix FindUnchangedPrefix(const char* text, int n) {
  UnchangedPrefix done;
  const char* const end = text + (n > 0 ? n : 0);
  // The character at p, 0 at the end.
  auto at = [end](const char* p) { return p < end ? *p : '\0'; };
  const char* p = text;
  for (;;) {
    // A run of bytes that are read past as they are.
    const char* const run = p;
    while (p < end && !kPlainBytes.special[static_cast<unsigned char>(*p)] && !IsIdentStart(*p)) ++p;
    if (p != run) done.prev = p[-1];
    done.length = static_cast<int>(p - text);
    const char c = at(p);
    if (c == 0) return done;
    ++p;
    if (c == '0') {
      const char next = at(p);
      if (next == 0) return done;
      ++p;
      const bool hex = next == 'x' || next == 'X';
      for (char d; (d = at(p)) != 0 && (hex ? IsIdentChar(d) : (d >= '0' && d <= '9'));) ++p;
      done.prev = '0';
      continue;
    }
    if (!IsIdentStart(c)) {
      // A quote.
      if (done.prev != '\\') {
        bool closed = false;
        for (char d; (d = at(p)) != 0;) {
          ++p;
          if (d == '\\') {
            if (at(p) == 0) break;
            ++p;
            continue;
          }
          if (d == c) {
            closed = true;
            break;
          }
        }
        // An open literal ends the line, with a report in some modes: left to the expander.
        if (!closed) return done;
        if (c == '"') ++done.doubleQuoted;
      }
      done.prev = c;
      continue;
    }
    const char* const start = p - 1;
    for (char d = c;;) {
      if (IsLeadByte(d)) {
        if (at(p) == 0) break;
        ++p;
      }
      d = at(p);
      if (d == 0 || !IsIdentChar(d)) break;
      ++p;
    }
    const int length = p - start < kMaxIdentifierBytes ? static_cast<int>(p - start) : kMaxIdentifierBytes;
    if (gMacroTable.MayHold(start, length)) {
      char name[kMaxIdentifierBytes + 1];
      std::memcpy(name, start, static_cast<size_t>(length));
      name[length] = 0;
      if (gMacroTable.Find(name) != nullptr) return done;
    }
    done.prev = start[length - 1];
  }
}
