// The user's breakpoints: kept by statement address in physical order, each
// with the statement's own source position, mirrored on the target with a
// toggle request and shown in the file's editor with the breakpoint colours.
#pragma once

#include <string>
#include <vector>

#include "debug/source_editors.h"
#include "platform/types.h"
#include "support/addr24.h"

class TargetComm;

// The restart opcodes the target plants for the two kinds.
inline constexpr u8 kBreakpointRst18 = 0xDF;
inline constexpr u8 kBreakpointRst20 = 0xE7;

struct Breakpoint {
  ADDR24 address = 0;
  int line = 0;    // 1-based
  int column = 0;  // 1-based
  std::string file;
  u8 kind = kBreakpointRst18;
};

class BreakpointList {
 public:
  BreakpointList(TargetComm& comm, SourceEditors& editors, const ExecutionMark& mark)
      : comm_(comm), editors_(editors), mark_(mark) {}

  // The target's limit, from its capabilities.
  void SetLimit(int limit) { limit_ = limit; }
  int Limit() const { return limit_; }

  // Toggles at an editor's caret (0-based): nothing (true) when no statement
  // starts there; false when the list is full.
  bool ToggleAtCaret(u8 kind, const std::string& file, int line0, int column0);
  // Toggles the breakpoint of the statement at the address: removes it when
  // there is one, else adds it; false when the limit is reached.
  bool Add(ADDR24 address, u8 kind);
  void Remove(ADDR24 address);
  // Unmarks every breakpoint and removes each on the target.
  void RemoveAll();
  // End of a debug session: unmarks and forgets every breakpoint, target untold.
  void FreeAll();
  // Start of a debug session: the target holds none (the records stay).
  void ClearTarget(bool breakpointsEnabled);
  // After the program was loaded again: plants every kept breakpoint on the
  // target (which holds none), as many as its limit takes.
  void PlantAll();
  // Colours or uncolours one statement start, unless the execution mark is there.
  void MarkLine(int line0, int column0, bool set, const std::string& file);
  // Colours every breakpoint of the file again.
  void ShowInEditor(const std::string& file);
  bool IsAt(int line, int column, const std::string& file) const;

  const std::vector<Breakpoint>& Records() const { return list_; }
  int Count() const { return count_; }

 private:
  TargetComm& comm_;
  SourceEditors& editors_;
  const ExecutionMark& mark_;
  std::vector<Breakpoint> list_;
  int count_ = 0;
  int limit_ = 0;
};

// The address a toggle request names: the restart byte before the statement.
ADDR24 BreakpointRequestAddress(ADDR24 statement);
// The toggle request's operation for setting a breakpoint of a kind.
u8 BreakpointSetOperation(u8 kind);
