// The text of one editor buffer as a table of lines over the paged store, with
// an undo and redo history. A changed line is stored anew and its handle
// changes, so the history only keeps handles; only the edit line (the line
// being typed on) may be changed in place.
//
// History cells are 64 bits wide: block records keep a line's whole handle and
// size, and markers the whole caret column, so undo never restores a cut-down
// handle however large the store grows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/editor/text_store.h"
#include "gui/editor/undo_alloc.h"
#include "gui/panes/text_position.h"
#include "platform/types.h"

class cBufLine : public cTextBuf {
 public:
  static constexpr int kMaxLines = 10000;
  // History record ids.
  static constexpr u8 kDelBlock = 1;
  static constexpr u8 kInsBlock = 2;
  static constexpr u8 kMarker = 0x10;
  static constexpr u8 kCleanMark = 0x20;
  static constexpr u8 kDeletedLine = 0x30;
  static constexpr u8 kChangedLine = 0x50;

  struct LineEntry {
    u32 handle = 0;
    u16 size = 0;  // bytes reserved: length + 1, or 513 with room to grow
  };

  explicit cBufLine(int capacity, uAlloc& history = UndoAllocator());
  ~cBufLine() override;

  // Lines.
  i16 LinesUsed() const { return static_cast<i16>(lines_.size()); }
  bool InsertLines(int line, int count);
  void DeleteLines(int line, int count);
  char* GetText(int line);
  void ReleaseText(int line, bool written);
  i16 SetLineText(int line, std::string_view text, bool keepFull);
  u16 GetReservedSize(int line) const;
  bool IsEditLine(int line) const { return line == editLine_; }
  // A copy of the line's text ("" outside the table).
  std::string LineText(int line);
  int LineLength(int line);

  // History.
  void BeginChange(int first, int last);
  void EndChange(int last);
  void SetMarker(i32 position);
  i32 UndoEdit();
  i32 RedoEdit();
  void MarkClean();
  void ClearUndo();
  void NotifyChanged();
  bool IsModified() const { return modified_ != 0; }
  // Records lie at the cursor: a step can be undone, or is being recorded
  // over a marker. False after a clean point cleared the history.
  bool HasUndoHistory() const { return alloc_.IsValid(stream_, cursor_); }

  // The lines the last UndoEdit or RedoEdit replaced: old lines
  // first..first+oldCount-1 became new lines first..first+newCount-1, with
  // the lengths of the last old and the last new line (0 when none).
  struct ReplayedLines {
    bool changed = false;
    int first = 0;
    int oldCount = 0;
    int newCount = 0;
    int oldLastLength = 0;
    int newLastLength = 0;
  };
  const ReplayedLines& LastReplay() const { return replayed_; }

  // Called with true on the first announced change after a clean point and
  // with false when the buffer becomes clean again.
  std::function<void(bool modified)> onModified;

  // Inspection for tests: the history from the newest cell on, as record ids,
  // and the cursor (records before it can be redone).
  std::vector<u8> HistoryIds() const;
  int HistoryCursor() const { return cursor_; }
  const LineEntry& Entry(int line) const { return lines_[static_cast<std::size_t>(line)]; }

 protected:
  uAlloc& history() const { return alloc_; }
  bool replaying_ = false;

 private:
  // Records longer than this are not kept: the history is dropped instead.
  static constexpr int kMaxRecordCells = 16 * uAlloc::kCellsPerBlock;

  void Push(int cells);  // a new record's cells, cell 0 first
  void PushBlock(u8 id, int first, int count, const LineEntry* entries);
  int RecordLength(int at) const;
  u8 RecordId(int at) const;
  bool RecordComplete(int at) const;
  void Replay(int at, bool undo);
  void PutBack(int line, u32 handle);
  std::string TextOf(u32 handle);
  int TextLength(u32 handle);
  // The replayed lines found by comparing the handles before and after.
  void NoteReplay(const std::vector<LineEntry>& before);

  uAlloc& alloc_;
  UndoStream stream_;
  int cursor_ = 0;
  int delFirst_ = 0;
  int delCount_ = 0;
  LineEntry oldEntry_;
  std::vector<LineEntry> lines_;
  u8 modified_ = 0;
  int editLine_ = -1;
  ReplayedLines replayed_;
};
