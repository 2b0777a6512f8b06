// The logical line reader: raw lines become logical lines (comments to one
// blank, runs of blanks collapsed, backslash-newline joined, literals copied
// untouched), with the source line and column of every character.
#pragma once

#include "compcore/input/expandable_buffer.h"
#include "compcore/input/input_stack.h"
#include "platform/types.h"

struct RawCharRecord {
  char c;
  u16 line;
  u16 column;
};

extern const char* gRawLine;
extern const char* gRawLineOriginal;
extern i32 gRawLineIndex;
extern RawCharRecord gLastRawChar;

extern TextBuffer* gLogicalLine;
extern PositionBuffer* gLogicalLineLines;
extern PositionBuffer* gLogicalLineColumns;
extern u8 gLineAlreadyRead;

RawCharRecord NextRawCharAtLineEdge();

// The next raw character: c = 0 marks the end of a physical line or of all input.
inline RawCharRecord NextRawChar() {
  if (gRawLine != nullptr) {
    char c = gRawLine[gRawLineIndex];
    if (c != 0) {
      RawCharRecord r{c, static_cast<u16>(gCurrentLineNo), static_cast<u16>(gRawLineIndex + 1)};
      ++gRawLineIndex;
      gLastRawChar = r;
      return r;
    }
  }
  return NextRawCharAtLineEdge();
}
void expandLine();
// Makes text the logical line of source line `line`, its characters at
// columns 1, 2 ..., and the current line with the cursor at its start: a line
// given directly instead of read from the input, with nothing after it (the
// input has ended, so a macro call never reads on into another line).
void SetLogicalLineText(const char* text, u16 line);
// report 0 keeps quiet about a malformed register mark (used on macro bodies).
int IsAltRegisterQuote(const char* text, int report = 1);

void ResetLogicalLineReader();
