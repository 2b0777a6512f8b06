// The #define and #undef directives of a compile in the order they were
// carried out, and where that history stood when each source line was read:
// the macros in force at a line of the program or of a library body can be
// brought back (a watch compiled at a stop sees them as the stopped code did).
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"

struct MacroDefinition {
  bool defined = false;
  std::string body;
  i16 paramCount = 0;
  u8 isFunctionLike = 0;
  bool operator==(const MacroDefinition&) const = default;
};

// The macro's definition now.
MacroDefinition CurrentMacroDefinition(const char* name);
// A directive changed the macro from before to what it is now.
void RecordMacroChange(const char* name, const MacroDefinition& before);
// A source line is read: fileKey "" for the program, else the library file.
void NoteSourceLineRead(const char* fileKey, u32 line);
// The table is emptied: its history goes with it.
void ClearMacroHistory();
// A new compile reads its lines from the start.
void ClearSourceLineMoments();

// While alive, the macro table stands as it did when the line was read (as
// it is now when the line was not read); then as before again, also undoing
// what directives carried out meanwhile changed.
class MacrosAsAtLine {
 public:
  MacrosAsAtLine(const std::string& fileKey, u32 line);
  ~MacrosAsAtLine();
  MacrosAsAtLine(const MacrosAsAtLine&) = delete;
  MacrosAsAtLine& operator=(const MacrosAsAtLine&) = delete;

 private:
  size_t end_;    // the history's length when made
  size_t point_;  // the history's length at the line
};
