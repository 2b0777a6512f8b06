/*
 * Keeps a buffer's text as a table of handles into the text store and records edits as handles in
 * an undo stream whose newest cell has index 0. An edit runs BeginChange, then the line calls,
 * then EndChange; SetMarker divides the stream into steps, and the line calls themselves record
 * nothing. The cursor splits the stream: records before it can be redone, those from it on undone.
 * UndoEdit and RedoEdit replay one step with replaying_ set, which keeps the line calls from
 * announcing changes, then note which lines differ.
 */
#include "gui/editor/line_buffer.h"

#include <cstring>

#include "support/xerr.h"

namespace {

constexpr u64 Byte0(u64 cell) { return cell & 0xFFu; }

}  // namespace

cBufLine::cBufLine(int capacity, uAlloc& history) : cTextBuf(8), alloc_(history) {
  lines_.reserve(static_cast<std::size_t>(capacity < 1 ? 1 : capacity));
  lines_.resize(1);
  SetLineText(0, "", false);
  editLine_ = -1;
  MarkClean();
}

cBufLine::~cBufLine() { alloc_.Clear(stream_); }

// ---------------------------------------------------------------- lines

bool cBufLine::InsertLines(int line, int count) {
  if (line < 0 || count < 0 || line > LinesUsed() || LinesUsed() + count > kMaxLines) return false;
  // The new entries have handle 0 and size 0 until SetLineText stores a text for them.
  lines_.insert(lines_.begin() + line, static_cast<std::size_t>(count), LineEntry{});
  if (!replaying_ && count > 0) NotifyChanged();
  return true;
}

void cBufLine::DeleteLines(int line, int count) {
  if (line < 0 || count <= 0 || line >= LinesUsed()) return;
  if (count > LinesUsed() - line) count = LinesUsed() - line;
  lines_.erase(lines_.begin() + line, lines_.begin() + line + count);
  if (!replaying_) NotifyChanged();
}

// The store locks one text at a time, so this also returns null while another is locked. Pair each
// successful call with ReleaseText before the line moves or gets a new handle.
char* cBufLine::GetText(int line) {
  if (line < 0 || line >= LinesUsed()) return nullptr;
  return LockText(lines_[static_cast<std::size_t>(line)].handle);
}

void cBufLine::ReleaseText(int line, bool written) {
  if (line < 0 || line >= LinesUsed()) return;
  UnlockText(lines_[static_cast<std::size_t>(line)].handle, nullptr, written);
  if (written && !replaying_) NotifyChanged();
}

// Returns the reserved size less one: the length stored, or kMaxText with keepFull however short
// the text is. The replaced text keeps its place in the store for undo.
i16 cBufLine::SetLineText(int line, std::string_view text, bool keepFull) {
  if (line < 0 || line >= LinesUsed()) return 0;
  u16 size = 0;
  u32 handle = StoreLine(text, keepFull, &size);
  lines_[static_cast<std::size_t>(line)] = LineEntry{handle, size};
  if (!replaying_) {
    editLine_ = line;
    NotifyChanged();
  }
  return static_cast<i16>(size - 1);
}

u16 cBufLine::GetReservedSize(int line) const {
  if (line < 0 || line >= LinesUsed()) return 0;
  return lines_[static_cast<std::size_t>(line)].size;
}

std::string cBufLine::LineText(int line) {
  char* text = GetText(line);
  if (text == nullptr) return std::string();
  std::string copy(text);
  ReleaseText(line, false);
  return copy;
}

int cBufLine::LineLength(int line) {
  char* text = GetText(line);
  if (text == nullptr) return 0;
  int length = static_cast<int>(std::strlen(text));
  ReleaseText(line, false);
  return length;
}

// ---------------------------------------------------------------- history records

u8 cBufLine::RecordId(int at) const {
  // Block ids are below 16 and fill the byte. The others use its high nibble, because compact line
  // records put the top bits of the line number in the low one: 0x51 reads as kChangedLine.
  u8 byte0 = static_cast<u8>(Byte0(alloc_.Cell(stream_, at)));
  return byte0 < 16 ? byte0 : static_cast<u8>(byte0 & 0xF0);
}

int cBufLine::RecordLength(int at) const {
  u64 cell = alloc_.Cell(stream_, at);
  return Byte0(cell) < 16 ? static_cast<int>((cell >> 16) & 0xFFFFu) : 1;
}

bool cBufLine::RecordComplete(int at) const {
  // The first and last cells must both be there. A length of 0 is refused because the scans step
  // on by it and would never end.
  if (!alloc_.IsValid(stream_, at)) return false;
  int length = RecordLength(at);
  return length > 0 && alloc_.IsValid(stream_, at + length - 1);
}

// A new record ends the chance of redo: the cells before the cursor go, and the cursor returns to
// the newest cell.
void cBufLine::Push(int cells) {
  alloc_.DropFront(stream_, cursor_);
  cursor_ = 0;
  alloc_.PushFront(stream_, cells);
}

void cBufLine::PushBlock(u8 id, int first, int count, const LineEntry* entries) {
  int length = 2 + count;
  Push(length);
  alloc_.Cell(stream_, 0) = id | static_cast<u64>(length) << 16;
  alloc_.Cell(stream_, 1) = static_cast<u16>(first) | static_cast<u64>(static_cast<u16>(count)) << 16;
  for (int i = 0; i < count; ++i)
    alloc_.Cell(stream_, 2 + i) = entries[i].handle | static_cast<u64>(entries[i].size) << 32;
}

// Call before the lines change: it saves the old entries of first..last, and the clean mark is
// pushed only while the buffer still counts as unmodified. With last = first - 1 nothing is
// replaced, but first must still be a line of the table.
void cBufLine::BeginChange(int first, int last) {
  if (modified_ == 0) {
    Push(1);
    alloc_.Cell(stream_, 0) = kCleanMark;
  }
  delFirst_ = first;
  delCount_ = last - first + 1;
  if (delCount_ > 1) {
    if (2 + delCount_ > kMaxRecordCells) {
      // Too large to keep: this change and everything before it cannot be undone.
      ClearUndo();
      // Tells EndChange that the old lines were not kept, so that it records no insertion without
      // them.
      delCount_ = -1;
      return;
    }
    PushBlock(kDelBlock, first, delCount_, &lines_[static_cast<std::size_t>(first)]);
  } else {
    oldEntry_ = lines_[static_cast<std::size_t>(first)];
  }
}

void cBufLine::EndChange(int last) {
  if (delCount_ < 0) {
    ClearUndo();
    return;
  }
  if (delCount_ == 1 && last == delFirst_) {
    const LineEntry& now = lines_[static_cast<std::size_t>(last)];
    if (now.handle == oldEntry_.handle) return;
    if (last < 4096 && (now.handle >> 16) == (oldEntry_.handle >> 16)) {
      Push(1);
      u64 xorLow = (now.handle ^ oldEntry_.handle) & 0xFFFFu;
      alloc_.Cell(stream_, 0) =
          (kChangedLine | ((last >> 8) & 0xF)) | static_cast<u64>(last & 0xFF) << 8 | xorLow << 16;
      return;
    }
    PushBlock(kDelBlock, delFirst_, 1, &oldEntry_);
  } else if (delCount_ == 1) {
    // The compact record has 12 bits for the line and 16 for the handle; anything larger needs a
    // block.
    if (delFirst_ > 4095 || oldEntry_.handle > 0xFFFF) {
      PushBlock(kDelBlock, delFirst_, 1, &oldEntry_);
    } else {
      Push(1);
      alloc_.Cell(stream_, 0) = (kDeletedLine | ((delFirst_ >> 8) & 0xF)) |
                                static_cast<u64>(delFirst_ & 0xFF) << 8 |
                                static_cast<u64>(oldEntry_.handle & 0xFFFFu) << 16;
    }
  }
  // The insertion is pushed after the deletion, so undo, which meets the newest record first,
  // removes the new lines before it puts the old ones back.
  int count = last - delFirst_ + 1;
  if (2 + count > kMaxRecordCells) {
    ClearUndo();
    return;
  }
  PushBlock(kInsBlock, delFirst_, count, &lines_[static_cast<std::size_t>(delFirst_)]);
}

void cBufLine::SetMarker(i32 position) {
  u64 cell = kMarker | static_cast<u64>(static_cast<u16>(PositionColumn(position))) << 8 |
             static_cast<u64>(static_cast<u16>(PositionLine(position))) << 32;
  // A marker already at the cursor is overwritten without Push, so moving the caret alone does not
  // drop the records that can be redone.
  if (alloc_.IsValid(stream_, cursor_) && RecordId(cursor_) == kMarker) {
    alloc_.Cell(stream_, cursor_) = cell;
    return;
  }
  Push(1);
  alloc_.Cell(stream_, 0) = cell;
  // A new step begins: without an edit line, the next change stores its line anew and leaves the
  // text that older records refer to intact.
  editLine_ = -1;
}

std::string cBufLine::TextOf(u32 handle) {
  char* text = LockText(handle);
  std::string copy = text != nullptr ? std::string(text) : std::string();
  UnlockText(handle, nullptr, false);
  return copy;
}

int cBufLine::TextLength(u32 handle) { return static_cast<int>(TextOf(handle).size()); }

void cBufLine::PutBack(int line, u32 handle) {
  LineEntry& entry = lines_[static_cast<std::size_t>(line)];
  entry.handle = handle;
  // Compact records carry no size, so it is measured again; a line that had room to grow comes
  // back with length + 1.
  entry.size = static_cast<u16>(TextLength(handle) + 1);
}

void cBufLine::NoteReplay(const std::vector<LineEntry>& before) {
  // A replay puts back whole handles: a line whose handle is the same holds
  // the same text; a line stored anew may hold it too (the rest of a line
  // that was split, joined again).
  auto same = [this](const LineEntry& a, const LineEntry& b) {
    return a.handle == b.handle || TextOf(a.handle) == TextOf(b.handle);
  };
  const std::size_t oldCount = before.size();
  const std::size_t newCount = lines_.size();
  std::size_t first = 0;
  while (first < oldCount && first < newCount && same(before[first], lines_[first])) ++first;
  // The tail stops where the common start ended, so no line counts twice. A B C D becoming A X D
  // gives first 1, oldCount 2 and newCount 1.
  std::size_t tail = 0;
  while (tail < oldCount - first && tail < newCount - first &&
         same(before[oldCount - 1 - tail], lines_[newCount - 1 - tail]))
    ++tail;
  replayed_ = ReplayedLines();
  replayed_.first = static_cast<int>(first);
  replayed_.oldCount = static_cast<int>(oldCount - first - tail);
  replayed_.newCount = static_cast<int>(newCount - first - tail);
  replayed_.changed = replayed_.oldCount != 0 || replayed_.newCount != 0;
  if (replayed_.oldCount != 0) replayed_.oldLastLength = TextLength(before[oldCount - tail - 1].handle);
  if (replayed_.newCount != 0) replayed_.newLastLength = TextLength(lines_[newCount - tail - 1].handle);
}

// Applies one record in either direction and leaves the cursor to the caller. A marker falls to
// the default and changes nothing.
void cBufLine::Replay(int at, bool undo) {
  u64 cell = alloc_.Cell(stream_, at);
  u8 id = RecordId(at);
  int compactLine = static_cast<int>(((Byte0(cell) & 0xF) << 8) | ((cell >> 8) & 0xFF));
  auto insertFromCells = [&] {
    u64 head = alloc_.Cell(stream_, at + 1);
    int first = static_cast<i16>(head & 0xFFFF);
    int count = static_cast<i16>((head >> 16) & 0xFFFF);
    if (first < 0 || first > LinesUsed()) return;
    lines_.insert(lines_.begin() + first, static_cast<std::size_t>(count), LineEntry{});
    for (int i = 0; i < count; ++i) {
      u64 line = alloc_.Cell(stream_, at + 2 + i);
      lines_[static_cast<std::size_t>(first + i)] =
          LineEntry{static_cast<u32>(line & 0xFFFFFFFFu), static_cast<u16>((line >> 32) & 0xFFFF)};
    }
  };
  auto deleteFromCells = [&] {
    u64 head = alloc_.Cell(stream_, at + 1);
    DeleteLines(static_cast<i16>(head & 0xFFFF), static_cast<i16>((head >> 16) & 0xFFFF));
  };
  switch (id) {
    case kDelBlock:
      undo ? insertFromCells() : deleteFromCells();
      break;
    case kInsBlock:
      undo ? deleteFromCells() : insertFromCells();
      break;
    case kCleanMark:
      // Undoing past this mark reaches the state of the last clean point. Since replaying_ is set,
      // MarkClean keeps the history, and redo can go forward again.
      undo ? MarkClean() : NotifyChanged();
      break;
    case kDeletedLine:
      if (undo) {
        if (compactLine <= LinesUsed()) {
          lines_.insert(lines_.begin() + compactLine, LineEntry{});
          PutBack(compactLine, static_cast<u32>((cell >> 16) & 0xFFFF));
        }
      } else {
        DeleteLines(compactLine, 1);
      }
      break;
    case kChangedLine:
      if (compactLine < LinesUsed())
        PutBack(compactLine, lines_[static_cast<std::size_t>(compactLine)].handle ^ static_cast<u32>((cell >> 16) & 0xFFFF));
      break;
    default:
      break;
  }
}

// Undoes the records down to the next older marker and returns the caret position kept there, or
// -1 when no complete step is left.
i32 cBufLine::UndoEdit() {
  const std::vector<LineEntry> before = lines_;
  replaying_ = true;
  i32 result = -1;
  int i = cursor_;
  // After an earlier undo the cursor rests on the marker that ended it, which must not end this
  // one.
  if (RecordComplete(i) && RecordId(i) == kMarker) i += 1;
  bool complete = true;
  while (alloc_.IsValid(stream_, i) && RecordId(i) != kMarker) {
    if (!RecordComplete(i)) {
      complete = false;
      break;
    }
    i += RecordLength(i);
  }
  // Nothing is replayed until the whole step is known to be present, since half a step would leave
  // the table in a state that never existed.
  if (complete && alloc_.IsValid(stream_, i) && RecordId(i) == kMarker) {
    if (RecordId(cursor_) == kMarker) cursor_ += 1;
    while (RecordId(cursor_) != kMarker) {
      Replay(cursor_, true);
      cursor_ += RecordLength(cursor_);
    }
    u64 marker = alloc_.Cell(stream_, cursor_);
    result = PackPosition(static_cast<i16>((marker >> 32) & 0xFFFF), static_cast<int>((marker >> 8) & 0xFFFF));
  }
  replaying_ = false;
  editLine_ = -1;
  NoteReplay(before);
  return result;
}

// Replays towards newer records until the cursor reaches a marker or cell 0. The result is -1 when
// no marker lies there, even if lines were replayed.
i32 cBufLine::RedoEdit() {
  const std::vector<LineEntry> before = lines_;
  replaying_ = true;
  i32 result = -1;
  bool replayed = false;
  while (cursor_ != 0) {
    // Records give their length only from their first cell, so the one just before the cursor is
    // found by walking from the newest.
    int s = 0;
    while (alloc_.IsValid(stream_, s) && s + RecordLength(s) < cursor_) s += RecordLength(s);
    if (!RecordComplete(s) || s >= cursor_) break;
    cursor_ = s;
    Replay(s, false);
    replayed = true;
    if (cursor_ == 0 || !alloc_.IsValid(stream_, cursor_) || RecordId(cursor_) == kMarker) break;
  }
  if (replayed && alloc_.IsValid(stream_, cursor_) && RecordId(cursor_) == kMarker) {
    u64 marker = alloc_.Cell(stream_, cursor_);
    result = PackPosition(static_cast<i16>((marker >> 32) & 0xFFFF), static_cast<int>((marker >> 8) & 0xFFFF));
  }
  replaying_ = false;
  editLine_ = -1;
  NoteReplay(before);
  return result;
}

void cBufLine::MarkClean() {
  // The callback runs before the flag changes, so IsModified still gives the old state inside it;
  // the same holds in NotifyChanged.
  if (modified_ != 0 && onModified) onModified(false);
  modified_ = 0;
  // Outside a replay a clean point, such as an adopting save, ends the history.
  if (!replaying_) ClearUndo();
}

void cBufLine::ClearUndo() {
  alloc_.Clear(stream_);
  cursor_ = 0;
  editLine_ = -1;
}

void cBufLine::NotifyChanged() {
  if (modified_ == 0 && onModified) onModified(true);
  modified_ = 1;
}

std::vector<u8> cBufLine::HistoryIds() const {
  std::vector<u8> ids;
  for (int i = 0; RecordComplete(i); i += RecordLength(i)) ids.push_back(RecordId(i));
  return ids;
}
