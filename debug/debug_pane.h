// What the debugger's text formatting needs of a fixed-width ring pane: the
// register, stack, dump and assembly windows answer it over their models.
#pragma once

#include <string>

#include "platform/types.h"

class DebugPane {
 public:
  virtual ~DebugPane() = default;
  virtual int Width() const = 0;
  virtual void AppendLine(const char* text) = 0;
  virtual void SetLine(int index, const char* text) = 0;
  virtual void Clear() = 0;
  virtual void SetAutoScroll(bool on) = 0;
  // Puts the caret on a line and column (0-based) and scrolls it into view.
  virtual void SetCaret(int line, int column) = 0;
  // Puts the caret again where it is, scrolling it into view.
  virtual void ShowCaret() = 0;
  virtual int FirstVisibleColumn() const = 0;
  virtual void RemoveColours() = 0;
  // Colours whole lines from..to-1 with the execution point's colours.
  virtual void MarkExecutionLines(int from, int to) = 0;
  // The assembly window's cycle value of each line.
  virtual void ClearCycles() = 0;
  virtual void AddCycles(i16 cycles) = 0;
};

// Where a code address lies in the source, as the debug editor shows it
// (1-based line and column with tabs expanded); false when it has none.
class SourcePositionView {
 public:
  virtual ~SourcePositionView() = default;
  virtual bool ScreenPosition(u32 address, int* line, int* column) = 0;
  // The file of the address's source position when it is not the program's
  // (a library's); empty for the program's or without a position.
  virtual std::string OtherSourceFile(u32 address) {
    (void)address;
    return {};
  }
};
