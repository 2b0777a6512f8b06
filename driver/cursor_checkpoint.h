// The source cursor of the statement checkpoint: the rest of the current
// line and the line's position maps, kept once for the statements that begin
// on the same line. A later checkpoint on the same current line, its text
// still as kept, only notes where its cursor is. The scanner's own mark of
// the cursor is made at the rare restart, from the kept copy.
#pragma once

#include <cstddef>
#include <vector>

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

  // A copy into storage that only grows: the checkpoints of most lines
  // allocate nothing.
  struct KeptMap {
    void Keep(const PositionBuffer* map);
    // The copy in `map`, or nullptr without one.
    PositionBuffer* Put(PositionBuffer* map) const;

    bool present = false;
    std::size_t size = 0;
    std::vector<u16> positions;
  };

  // The text from the cursor of the keeping Save on (its NUL byte too), and
  // the whole maps.
  std::vector<char> text_;
  std::size_t textSize_ = 0;
  KeptMap lines_;
  KeptMap columns_;
  u32 lineCount_ = 0;
  const char* lineStart_ = nullptr;
  const PositionBuffer* lineMap_ = nullptr;
  const PositionBuffer* columnMap_ = nullptr;
  u16 keptOffset_ = 0;
  // The latest checkpoint's cursor offset and column.
  u16 offset_ = 0;
  i16 column_ = 0;
};
