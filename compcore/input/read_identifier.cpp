#include "compcore/input/read_identifier.h"

#include <cstring>

#include "compcore/input/char_class.h"
#include "compcore/input/scanner.h"

namespace {

constexpr int kKeptBytes = 32;

void Consume() {
  ++gSrcCursor;
  ++gSrcColumn;
}

}  // namespace

int ReadIdentifier(char* buffer, u8 acrossLines) {
  buffer[0] = '\0';
  if (acrossLines) {
    auto c = static_cast<unsigned char>(*gSrcCursor);
    if (c == 0 || c < 0x20 || IsBlankChar(*gSrcCursor)) SkipBlanks();
  } else {
    while (IsBlankChar(*gSrcCursor)) Consume();
  }
  const char* const start = gSrcCursor;
  if (!IsIdentStart(*start)) return 0;
  // Mostly a short name without double-byte characters: copied as it stands.
  const char* p = start;
  u32 classes = 0;
  for (u32 k; ((k = CharClass(*p)) & kClassIdentChar) != 0; ++p) classes |= k;
  int kept = static_cast<int>(p - start);
  if ((classes & kClassLead) == 0 && kept <= kKeptBytes) {
    std::memcpy(buffer, start, static_cast<size_t>(kept));
  } else {
    kept = 0;
    bool full = false;  // once a character does not fit, nothing more is kept
    for (p = start; IsIdentChar(*p);) {
      bool pair = IsLeadByte(*p) && p[1] != '\0';
      int width = pair ? 2 : 1;
      if (!full && kept + width <= kKeptBytes) {
        for (int i = 0; i < width; ++i) buffer[kept++] = p[i];
      } else {
        full = true;
      }
      p += width;
    }
  }
  buffer[kept] = '\0';
  // The cursor and the column pass the whole identifier at once.
  const auto consumed = static_cast<int>(p - start);
  gSrcCursor += consumed;
  gSrcColumn = static_cast<i16>(gSrcColumn + consumed);
  return 1;
}
