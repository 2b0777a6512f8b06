#include "compcore/input/unchanged_prefix.h"

#include <cstring>

#include "compcore/input/char_class.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/seam_front_end.h"

UnchangedPrefix FindUnchangedPrefix(const char* text, int n) {
  UnchangedPrefix done;
  // The character at i, 0 at the end.
  auto at = [&](int i) { return i < n ? text[i] : '\0'; };
  int i = 0;
  for (;;) {
    done.length = i;
    const char c = at(i);
    if (c == 0) return done;
    ++i;
    if (c == '0') {
      const char next = at(i);
      if (next == 0) return done;
      ++i;
      const bool hex = next == 'x' || next == 'X';
      for (char d; (d = at(i)) != 0 && (hex ? IsIdentChar(d) : (d >= '0' && d <= '9'));) ++i;
      done.prev = '0';
      continue;
    }
    if (!IsIdentStart(c)) {
      if ((c == '"' || c == '\'') && done.prev != '\\') {
        bool closed = false;
        for (char d; (d = at(i)) != 0;) {
          ++i;
          if (d == '\\') {
            if (at(i) == 0) break;
            ++i;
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
    const int start = i - 1;
    for (char d = c;;) {
      if (IsLeadByte(d)) {
        if (at(i) == 0) break;
        ++i;
      }
      d = at(i);
      if (d == 0 || !IsIdentChar(d)) break;
      ++i;
    }
    const int length = i - start < kMaxIdentifierBytes ? i - start : kMaxIdentifierBytes;
    if (gMacroTable.MayHold(text + start, length)) {
      char name[kMaxIdentifierBytes + 1];
      std::memcpy(name, text + start, static_cast<size_t>(length));
      name[length] = 0;
      if (gMacroTable.Find(name) != nullptr) return done;
    }
    done.prev = text[start + length - 1];
  }
}
