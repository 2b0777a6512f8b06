// What the debugger core needs of the source editors: finding or opening a
// file's editor, the one-character marks of breakpoints and of the execution
// point, and the caret. The desktop program answers it over its editor panes.
#pragma once

#include <string>

enum class SourceMarkKind { kBreakpoint, kExecution };

class SourceEditors {
 public:
  virtual ~SourceEditors() = default;
  // True when the file has an editor; with open, one is opened when it has none.
  virtual bool FindEditor(const std::string& file, bool open) = 0;
  // Colours the character at the 0-based line and column in the mark's colours
  // (replacing a mark that starts there); nothing without an editor.
  virtual void AddMark(const std::string& file, int line0, int column0, SourceMarkKind kind) = 0;
  virtual void RemoveMark(const std::string& file, int line0, int column0) = 0;
  virtual void RemoveAllMarks(const std::string& file) = 0;
  virtual void MoveCaret(const std::string& file, int line0, int column0) = 0;
  // Brings the file's editor to the top and gives it the focus.
  virtual void Activate(const std::string& file) = 0;
};

// Where the execution mark is shown (0-based), for the breakpoint marks that
// must not replace it.
struct ExecutionMark {
  bool shown = false;
  std::string file;
  int line0 = 0;
  int column0 = 0;
  bool At(const std::string& f, int line, int column) const {
    return shown && line0 == line && column0 == column && file == f;
  }
};
