// Macro expansion of the current logical line: object-like and function-like
// macros, argument pre-expansion, # and ##, arguments across lines, a
// recursion guard carried by markers in the text, and joining of adjacent
// string literals. The expanded line keeps the source position of every
// character.
#pragma once

#include "compcore/input/expandable_buffer.h"
#include "compcore/input/macro_table.h"
#include "platform/types.h"

inline constexpr int kActiveMacroSlots = 128;

extern i16 gExpansionDepth;
extern macroinfo* gActiveMacros[kActiveMacroSlots];
extern i16 gActiveMacroCount;
extern TextBuffer* gExpandedLine;
extern PositionBuffer* gExpandedLineLines;
extern PositionBuffer* gExpandedLineColumns;
extern TextBuffer* gExpansionOutput;
extern TextBuffer* gMacroResult;
extern PositionBuffer gAltLineMaps[2];
extern PositionBuffer gAltColumnMaps[2];
extern i16 gAltMapToggle;
extern TextBuffer gIdentifierBuffer;
extern ReuseExpandableBuffers<char> gCharBufferPool;
extern ReuseExpandableBuffers<unsigned short> gPositionBufferPool;

// Expands the rest of input from the cursor; at depth 1 input is the logical
// line and the expanded text becomes the current line.
void ReadExpandedLine(TextBuffer* input);
// Where an invocation's name stands, for what is reported about the whole
// call (line 0: at the cursor).
struct MacroCallSite {
  const char* name = "";
  u16 line = 0;
  u16 column = 0;
};
int expandMacroCall(TextBuffer* reader, macroinfo* macro, i16* consumed, const MacroCallSite& site = {});
void ResetExpansionState();
