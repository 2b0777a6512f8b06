// The logical line reader: raw lines become logical lines (comments to one
// blank, runs of blanks collapsed, backslash-newline joined, literals copied
// untouched), with the source line and column of every character.
#pragma once

#include <string>
#include <vector>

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

extern TextBuffer* gLogicalLine;
extern PositionBuffer* gLogicalLineLines;
extern PositionBuffer* gLogicalLineColumns;
extern u8 gLineAlreadyRead;
// Set while expandLine reads a logical line from the physical ones (no macro
// is expanded then).
extern bool gReadingLogicalLine;
// Set while the logical line, which names no macro, is the current line as
// its own expansion; cleared when another line is read or given.
extern u8 gLogicalLineExpanded;
// True when macro expansion leaves the logical line as it is: no byte of it
// is a quote or the first byte of a macro's name (of the macros defined when
// it was read; a byte that begins a name since then makes it false).
bool LogicalLineNamesNoMacro();

RawCharRecord NextRawCharAtLineEdge();

// The next raw character: c = 0 marks the end of a physical line or of all input.
inline RawCharRecord NextRawChar() {
  if (gRawLine != nullptr) {
    char c = gRawLine[gRawLineIndex];
    if (c != 0) {
      RawCharRecord r{c, static_cast<u16>(gCurrentLineNo), static_cast<u16>(gRawLineIndex + 1)};
      ++gRawLineIndex;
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

// The readers between two lines for the compiler: a physical line read in
// part, and a logical line read ahead while a macro call looked for its
// arguments. Kept to read again from there (the restart of a statement).
struct LineReaderMark {
  bool rawLine = false;
  std::string rawText;
  i32 rawIndex = 0;
  u8 lineAlreadyRead = 0;
  std::string logicalText;
  u16 logicalPos = 0;
  char logicalCurrent = 0;
  u8 logicalPushedBack = 0;
  std::vector<u16> logicalLines, logicalColumns;
};
void SaveLineReaders(LineReaderMark* mark);
void RestoreLineReaders(const LineReaderMark& mark);

void ResetLogicalLineReader();
