// The shared source cursor of the compiler's hand-written readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/expandable_buffer.h"
#include "platform/types.h"

extern char* gSrcCursor;
extern char* gLineBuffer;
extern char* gLineStart;
extern i16 gSrcColumn;
extern PositionBuffer* gSrcLineMap;
extern PositionBuffer* gSrcColumnMap;
extern i16 gConstExprMode;
extern i16 gEndOfInput;
// The source position of the last text read (its last character that is not
// a blank): where no text is left to map a report stands there.
extern u16 gLastTextLine;
extern u16 gLastTextColumn;

// Counts the lines made current: the line buffers and their position maps
// are written before their line is made current, so that a line and its
// positions stay as they were while the count stays.
extern u32 gCurrentLineCount;
void SetCurrentLine(char* text);
void DiscardCurrentLine();
void ReadNextLine();
// Moves the cursor past blanks, reading on through the lines that follow
// (not in constant-expression mode) while the line has ended.
void SkipBlanksOnward();
inline void SkipBlanks() {
  // Most calls find the cursor at a character already.
  const char c = *gSrcCursor;
  if (c != 0 && !IsBlankChar(c)) return;
  SkipBlanksOnward();
}
char NextSourceChar();
int MatchKeyword(const char* text);
void SkipBlanksAt(char** position);
char* SkipToStopChar(const char* stopSet, char** position);
// Returns text itself or a new heap copy (free with delete[]) without trailing blanks.
char* CopyWithoutTrailingBlanks(char* text);
// The same for a text of n bytes (and a NUL byte after them).
char* CopyWithoutTrailingBlanks(char* text, size_t n);
// The position a map holds for the character at offset: past its end its
// last one (0 when empty), 1 without a map. MapPositionFull is the whole
// test; the inline part answers the common case.
u16 MapPositionFull(const PositionBuffer* map, u16 offset);
inline u16 MapPosition(const PositionBuffer* map, u16 offset) {
  if (map != nullptr && offset < map->end) return map->data[offset];
  return MapPositionFull(map, offset);
}
inline u16 CursorOffset() {
  return static_cast<u16>(reinterpret_cast<uintptr_t>(gSrcCursor) - reinterpret_cast<uintptr_t>(gLineStart));
}
// A line with no text left to map (the end of the input, or a directive
// word with nothing after it) stands at the last text read.
inline u16 GetSourceLine() {
  const u16 line = MapPosition(gSrcLineMap, CursorOffset());
  return line == 0 ? gLastTextLine : line;
}
inline u16 GetSourceColumn() {
  const u16 column = MapPosition(gSrcColumnMap, CursorOffset());
  return column == 0 ? gLastTextColumn : column;
}
// The source column of a character of the current line (blanks collapsed by
// the line reader keep their columns).
u16 GetSourceColumnOf(const char* character);

// The rest of the current line from the cursor, with the source position of
// each character, kept to read it again (the restart of a statement): the
// text the line buffer held may have been replaced meanwhile.
struct SourceCursorMark {
  std::string text;
  bool lineMap = false;
  bool columnMap = false;
  // The first text.size() + 1 entries are the positions (one for the end of
  // the line too); the vectors only grow, a mark made again reuses them.
  std::vector<u16> lines, columns;
  i16 column = 0;
};
void SaveSourceCursor(SourceCursorMark* mark);
// The kept text becomes the current line, the cursor at its start.
void RestoreSourceCursor(const SourceCursorMark& mark);

void ResetScanner();
