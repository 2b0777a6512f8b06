// The source cursor of the statement checkpoint: the rest of the current
// line, kept once for the statements that begin on the same line. A later
// checkpoint on the same current line, its text still as kept, takes its
// part of the kept copy instead of another one.
#pragma once

#include <cstddef>

#include "compcore/input/expandable_buffer.h"
#include "compcore/input/scanner.h"
#include "platform/types.h"

class CursorCheckpoint {
 public:
  void Save();
  // The cursor as the latest Save found it.
  void Restore() const;

 private:
  // True when the line from the cursor on is the kept copy's tail.
  bool LineUnchanged(u16 offset) const;

  SourceCursorMark kept_;
  u32 lineCount_ = 0;
  const char* lineStart_ = nullptr;
  const PositionBuffer* lineMap_ = nullptr;
  const PositionBuffer* columnMap_ = nullptr;
  u16 keptOffset_ = 0;
  // The characters of the copy before the latest checkpoint's cursor.
  std::size_t skip_ = 0;
  i16 column_ = 0;
};
