#include "driver/cursor_checkpoint.h"

#include <cstring>

void CursorCheckpoint::Save() {
  const u16 offset = CursorOffset();
  column_ = gSrcColumn;
  if (LineUnchanged(offset)) {
    skip_ = offset - keptOffset_;
    return;
  }
  SaveSourceCursor(&kept_);
  lineCount_ = gCurrentLineCount;
  lineStart_ = gLineStart;
  lineMap_ = gSrcLineMap;
  columnMap_ = gSrcColumnMap;
  keptOffset_ = offset;
  skip_ = 0;
}

void CursorCheckpoint::Restore() const {
  if (skip_ == 0 && column_ == kept_.column) {
    RestoreSourceCursor(kept_);
    return;
  }
  SourceCursorMark mark;
  mark.text = kept_.text.substr(skip_);
  mark.lineMap = kept_.lineMap;
  mark.columnMap = kept_.columnMap;
  const auto from = static_cast<std::ptrdiff_t>(skip_);
  if (mark.lineMap) mark.lines.assign(kept_.lines.begin() + from, kept_.lines.end());
  if (mark.columnMap) mark.columns.assign(kept_.columns.begin() + from, kept_.columns.end());
  mark.column = column_;
  RestoreSourceCursor(mark);
}

bool CursorCheckpoint::LineUnchanged(u16 offset) const {
  if (gCurrentLineCount != lineCount_ || gLineStart != lineStart_ || gSrcLineMap != lineMap_ ||
      gSrcColumnMap != columnMap_ || offset < keptOffset_)
    return false;
  const std::size_t skip = offset - keptOffset_;
  const std::size_t size = kept_.text.size();
  if (skip > size) return false;
  // The text may have been written in place; its positions only with a new
  // current line. Equal up to the kept text's NUL byte: the line ends there too.
  return std::strncmp(gSrcCursor, kept_.text.data() + skip, size - skip + 1) == 0;
}
