#include "compcore/input/read_identifier.h"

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
  if (!IsIdentStart(*gSrcCursor)) return 0;
  int kept = 0;
  bool full = false;  // once a character does not fit, nothing more is kept
  while (IsIdentChar(*gSrcCursor)) {
    bool pair = IsLeadByte(*gSrcCursor) && gSrcCursor[1] != '\0';
    int width = pair ? 2 : 1;
    if (!full && kept + width <= kKeptBytes) {
      for (int i = 0; i < width; ++i) buffer[kept++] = gSrcCursor[i];
    } else {
      full = true;
    }
    for (int i = 0; i < width; ++i) Consume();
  }
  buffer[kept] = '\0';
  return 1;
}
