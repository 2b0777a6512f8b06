#include "driver/cursor_checkpoint.h"

#include <cstring>
#include <string>

#include "support/scoped_value.h"

namespace {

// The first n elements of a copy's storage, grown to hold them.
template <class T>
T* Room(std::vector<T>& storage, std::size_t n) {
  if (storage.size() < n) storage.resize(n);
  return storage.data();
}

}  // namespace

void CursorCheckpoint::KeptMap::Keep(const PositionBuffer* map) {
  present = map != nullptr;
  size = present ? map->end : 0;
  if (size != 0) std::memcpy(Room(positions, size), map->data, size * sizeof(u16));
}

PositionBuffer* CursorCheckpoint::KeptMap::Put(PositionBuffer* map) const {
  if (!present) return nullptr;
  map->PutBlock(positions.data(), static_cast<int>(size));
  return map;
}

void CursorCheckpoint::Save() {
  offset_ = CursorOffset();
  column_ = gSrcColumn;
  if (LineUnchanged(offset_)) return;
  textSize_ = std::strlen(gSrcCursor);
  std::memcpy(Room(text_, textSize_ + 1), gSrcCursor, textSize_ + 1);
  lines_.Keep(gSrcLineMap);
  columns_.Keep(gSrcColumnMap);
  lineCount_ = gCurrentLineCount;
  lineStart_ = gLineStart;
  lineMap_ = gSrcLineMap;
  columnMap_ = gSrcColumnMap;
  keptOffset_ = offset_;
}

void CursorCheckpoint::Restore() const {
  // The kept line current for a moment, as far as the scanner's mark reads
  // it: the text from the cursor on at the cursor's offset, and the maps.
  std::string line(keptOffset_, ' ');
  line.append(text_.data(), textSize_);
  PositionBuffer lines;
  PositionBuffer columns;
  SourceCursorMark mark;
  {
    const ScopedValue start(gLineStart, line.data());
    const ScopedValue cursor(gSrcCursor, line.data() + offset_);
    const ScopedValue lineMap(gSrcLineMap, lines_.Put(&lines));
    const ScopedValue columnMap(gSrcColumnMap, columns_.Put(&columns));
    const ScopedValue column(gSrcColumn, column_);
    SaveSourceCursor(&mark);
  }
  RestoreSourceCursor(mark);
}

bool CursorCheckpoint::LineUnchanged(u16 offset) const {
  if (gCurrentLineCount != lineCount_ || gLineStart != lineStart_ || gSrcLineMap != lineMap_ ||
      gSrcColumnMap != columnMap_ || offset < keptOffset_)
    return false;
  const std::size_t skip = offset - keptOffset_;
  if (skip > textSize_) return false;
  // The text may have been written in place; its positions only with a new
  // current line. Equal up to the kept text's NUL byte: the line ends there too.
  return std::strncmp(gSrcCursor, text_.data() + skip, textSize_ - skip + 1) == 0;
}
