// Source windows that are not shown anywhere, for a session without an
// editor: the debugger core's marks and caret moves have nowhere to go, and
// every file counts as open so that the execution point is kept.
#pragma once

#include <string>

#include "debug/source_editors.h"

class DetachedEditors : public SourceEditors {
 public:
  bool FindEditor(const std::string&, bool) override { return true; }
  void AddMark(const std::string&, int, int, SourceMarkKind) override {}
  void RemoveMark(const std::string&, int, int) override {}
  void RemoveAllMarks(const std::string&) override {}
  void MoveCaret(const std::string&, int, int) override {}
  void Activate(const std::string&) override {}
};
