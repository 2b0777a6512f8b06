// The argument list of a call, read ahead and rewritten last argument first:
// arguments are pushed last first while code is emitted as they are read, so
// the call compiler reads the rewritten text. Every character of the text
// keeps the source line and column it came from, so that diagnostics inside
// an argument point into the source.
#pragma once

#include <string>
#include <vector>

#include "compcore/input/expandable_buffer.h"
#include "platform/types.h"

// Arguments of the call being compiled (0 for an empty list).
extern i16 gArgCount;
// Guards in force (calls nested in arguments).
extern i16 gReverseDepth;

inline constexpr int kMaxArguments = 50;
inline constexpr int kMaxArgumentText = 300;
// Rewritten texts in use at once.
inline constexpr int kMaxReversedTexts = 19;

// A rewritten list: the text and one line and column per character, plus
// one for the end of the text.
struct ReversedArguments {
  std::string text;
  std::vector<u16> lines, columns;
};

// Reads the list from the cursor (just behind the call's '(') up to the
// matching ')', which it consumes, reading further lines where the list goes
// on. Sets gArgCount. False after error 489 (too many arguments or too long)
// or 610 (nested too deeply); the list is then passed over.
bool BuildReversedArguments(ReversedArguments* out);

// Points the cursor at the rewritten list of the call at the cursor for its
// lifetime; the cursor, the line and its maps come back on destruction (also
// when an exception passes).
class ReverseFunctionArguments {
 public:
  ReverseFunctionArguments();
  ~ReverseFunctionArguments();
  ReverseFunctionArguments(const ReverseFunctionArguments&) = delete;
  ReverseFunctionArguments& operator=(const ReverseFunctionArguments&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
  char* savedCursor_ = nullptr;
  char* savedLineStart_ = nullptr;
  i16 savedColumn_ = 0;
  PositionBuffer* savedLineMap_ = nullptr;
  PositionBuffer* savedColumnMap_ = nullptr;
  ReversedArguments* text_ = nullptr;
  PositionBuffer* lineMap_ = nullptr;
  PositionBuffer* columnMap_ = nullptr;
};

// Rewritten texts in use (the compile driver frees them when a compile ends
// early, through the session reset).
int ReversedTextsInUse();
