// A place in the compiler input to read from again (the restart of a
// statement): the line source with the position of its stream, the input
// state's counters, the conditional stacks and the line readers.
#pragma once

#include <vector>

#include "compcore/input/conditionals.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_line_sources.h"
#include "platform/types.h"

struct InputPosition {
  i16 state = kInputProgram;
  u16 line = 0;
  u8 column = 0;
  i16 prologueStep = 0;
  i32 linePosition = 0;
  i16 currentLineNo = 0;
  i16 endOfInput = 0;
  // The line source of the state (none for the prologue and internal lines,
  // whose place is the counters) and the library headers' stack item.
  InThread* source = nullptr;
  _glineStkItem* stackTop = nullptr;
  StreamMark stream;
  std::vector<u8> conditionals;
  std::vector<u8> conditionalsTaken;
  std::vector<ConditionalOpening> conditionalOpenings;
  LineReaderMark readers;
};

void SaveInputPosition(InputPosition* position);
// True when the input's state, source, counters and flags are those of the
// position. Its stream and line readers are not compared: they move on only
// as lines are read, and a line read is made current (gCurrentLineCount).
bool InputStillAt(const InputPosition& position);
// Throws xInternal when the input has left the line source it read at the
// save (another library module, or the input stack popped).
void RestoreInputPosition(const InputPosition& position);

// A place in the text to compile again from: the input position and the rest
// of the current line from the cursor (the text read on from there may span
// lines, directives and macro calls; reading again gives the same text).
struct TextMark {
  InputPosition position;
  SourceCursorMark cursor;
};
// True when the current line source can go back to a mark: the program, the
// library headers and the library bodies can; the generated prologue and
// internal lines cannot.
bool CanMarkText();
void MarkText(TextMark* mark);
// The cursor at the mark again (throws as RestoreInputPosition does).
void ReturnToText(const TextMark& mark);
