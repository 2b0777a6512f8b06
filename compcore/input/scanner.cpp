#include "compcore/input/scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/directives.h"
#include "support/session_reset.h"

namespace {
char gEmptyLine[1] = {0};
}

char* gSrcCursor = gEmptyLine;
char* gLineBuffer = gEmptyLine;
char* gLineStart = gEmptyLine;
i16 gSrcColumn = 0;
PositionBuffer* gSrcLineMap = nullptr;
PositionBuffer* gSrcColumnMap = nullptr;
i16 gConstExprMode = 0;
i16 gEndOfInput = 0;
u16 gLastTextLine = 0;
u16 gLastTextColumn = 0;

u32 gCurrentLineCount = 0;

void SetCurrentLine(char* text) {
  gSrcCursor = gLineBuffer = gLineStart = text;
  ++gCurrentLineCount;
}

void DiscardCurrentLine() {
  SetCurrentLine(gLineBuffer);
  gLineBuffer[0] = 0;
}

void ReadNextLine() {
  ProcessConditional();
  gSrcCursor = gLineBuffer;
}

void SkipBlanksOnward() {
  for (;;) {
    char* p = gSrcCursor;
    while (IsBlankChar(*p)) ++p;
    gSrcCursor = p;
    if (*p != 0) return;
    if (gConstExprMode != 0) return;
    ProcessConditional();
    DispatchDirective();
    if (gEndOfInput != 0) return;
  }
}

char NextSourceChar() {
  while (*gSrcCursor == 0) {
    if (gEndOfInput + gConstExprMode != 0) return 0;
    ProcessConditional();
    DispatchDirective();
  }
  char c = *gSrcCursor;
  if (IsBracketChar(c)) NoteBracket(c, GetSourceLine(), GetSourceColumn());
  ++gSrcColumn;
  ++gSrcCursor;
  return c;
}

int MatchKeyword(const char* text) {
  const char* const at = gSrcCursor;
  size_t n = 0;
  for (; text[n] != 0; ++n)
    if (at[n] != text[n]) return 0;
  if (n == 0) return 0;
  if (IsIdentChar(at[n])) {
    // The last matched character, a double-byte pair counted as one.
    const char* last = at;
    for (const char* p = at; p < at + n;) {
      last = p;
      p += (IsLeadByte(*p) && p + 1 < at + n) ? 2 : 1;
    }
    if (IsIdentChar(*last)) return 0;
  }
  gSrcColumn = static_cast<i16>(gSrcColumn + n);
  gSrcCursor += n;
  return 1;
}

void SkipBlanksAt(char** position) {
  while (IsBlankChar(**position)) ++*position;
}

char* SkipToStopChar(const char* stopSet, char** position) {
  char* p = *position;
  while (*p != 0 && std::strchr(stopSet, *p) == nullptr) p += (IsLeadByte(*p) && p[1] != 0) ? 2 : 1;
  *position = p;
  return p;
}

char* CopyWithoutTrailingBlanks(char* text) { return CopyWithoutTrailingBlanks(text, std::strlen(text)); }

char* CopyWithoutTrailingBlanks(char* text, size_t n) {
  if (n == 0 || !IsBlankChar(text[n - 1])) return text;
  size_t keep = n;
  while (keep > 0 && IsBlankChar(text[keep - 1])) {
    if (keep >= 2 && IsLeadByte(text[keep - 2])) break;
    --keep;
  }
  char* copy = new char[keep + 1];
  std::memcpy(copy, text, keep);
  copy[keep] = 0;
  return copy;
}

u16 MapPositionFull(const PositionBuffer* map, u16 offset) {
  if (map == nullptr) return 1;
  if (offset < map->end) return map->data[offset];
  if (map->end > 0) return map->data[map->end - 1];
  return 0;
}

namespace {

u16 MapAt(const PositionBuffer* map, u16 offset) { return MapPosition(map, offset); }

// The current line put back by RestoreSourceCursor, with its positions.
TextBuffer gRestoredLine;
PositionBuffer gRestoredLines;
PositionBuffer gRestoredColumns;

// The positions of n characters from offset on, as MapAt gives them, in the
// first n entries of out: the map's own entries in one block, then its last
// entry (or 0) repeated.
[[gnu::always_inline]] inline void KeepPositions(const PositionBuffer& map, u16 offset, std::size_t n,
                                                std::vector<u16>* out) {
  if (out->size() < n) [[unlikely]] out->resize(n);
  u16* kept = out->data();
  std::size_t own = 0;
  if (offset < map.end) own = std::min<std::size_t>(n, static_cast<std::size_t>(map.end - offset));
  if (own > 0) std::memcpy(kept, map.data + offset, own * sizeof(u16));
  if (own == n) return;
  if (static_cast<std::size_t>(offset) + n <= 0x10000) {
    // Mostly the one position of the end of the line.
    const u16 last = map.end > 0 ? map.data[map.end - 1] : u16{0};
    kept[own] = last;
    for (std::size_t i = own + 1; i < n; ++i) kept[i] = last;
    return;
  }
  // Offsets past 16 bits wrap, as MapAt's do.
  for (std::size_t i = own; i < n; ++i) kept[i] = MapAt(&map, static_cast<u16>(offset + i));
}

PositionBuffer* PutPositions(bool present, const std::vector<u16>& positions, std::size_t n, PositionBuffer* map) {
  if (!present) return nullptr;
  map->Reset();
  map->PutBlock(positions.data(), static_cast<int>(n));
  return map;
}

}  // namespace

u16 GetSourceColumnOf(const char* character) {
  auto offset = static_cast<u16>(reinterpret_cast<uintptr_t>(character) - reinterpret_cast<uintptr_t>(gLineStart));
  // Past the line's last character: the columns that follow it.
  const PositionBuffer* map = gSrcColumnMap;
  if (map != nullptr && map->end > 0 && offset >= map->end)
    return static_cast<u16>(map->data[map->end - 1] + (offset - (map->end - 1)));
  return MapAt(map, offset);
}

void SaveSourceCursor(SourceCursorMark* mark) {
  mark->text = gSrcCursor;
  // One position more than characters: the end of the line has one too.
  std::size_t n = mark->text.size() + 1;
  u16 offset = CursorOffset();
  mark->lineMap = gSrcLineMap != nullptr;
  mark->columnMap = gSrcColumnMap != nullptr;
  if (mark->lineMap) KeepPositions(*gSrcLineMap, offset, n, &mark->lines);
  if (mark->columnMap) KeepPositions(*gSrcColumnMap, offset, n, &mark->columns);
  mark->column = gSrcColumn;
}

void RestoreSourceCursor(const SourceCursorMark& mark) {
  gRestoredLine.Reset();
  gRestoredLine.PutBlock(mark.text.data(), static_cast<int>(mark.text.size()));
  SetCurrentLine(gRestoredLine.data);
  const std::size_t n = mark.text.size() + 1;
  gSrcLineMap = PutPositions(mark.lineMap, mark.lines, n, &gRestoredLines);
  gSrcColumnMap = PutPositions(mark.columnMap, mark.columns, n, &gRestoredColumns);
  gSrcColumn = mark.column;
}

void ResetScanner() {
  gEmptyLine[0] = 0;
  SetCurrentLine(gEmptyLine);
  gSrcColumn = 0;
  gSrcLineMap = nullptr;
  gSrcColumnMap = nullptr;
  gConstExprMode = 0;
  gEndOfInput = 0;
}

namespace {
void ResetScannerLine() {
  // The line buffer may be gone: a line that grew past the limit moved it and
  // ended the compile before the scanner was pointed at its new place.
  gEmptyLine[0] = 0;
  SetCurrentLine(gEmptyLine);
  gEndOfInput = 0;
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/scanner",
                                                   ResetScannerLine);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/scanner", ResetScanner);
}  // namespace
