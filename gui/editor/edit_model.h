// The editing model of a source editor pane, free of any window system: the
// caret and the selection over a shared file buffer, the primitive that
// replaces a stretch of text within the buffer's limits, typing with automatic
// indentation and removal of trailing blanks, overwrite mode, the grouping of
// edits into undo steps, cut, copy and paste, search and replace, saving.
// A window shows the model and feeds it keys; the model reports text changes,
// beeps and the modified state through its callbacks, and asks questions
// through the UI facade.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/editor/editor_set.h"
#include "gui/editor/file_buffer.h"

// The clipboard as the model sees it: bytes, lines joined by CR LF.
class TextClipboard {
 public:
  virtual ~TextClipboard() = default;
  virtual std::optional<std::string> GetText() = 0;
  virtual void SetText(const std::string& text) = 0;
};

// A clipboard in memory (tests, the stage tool).
class MemoryClipboard : public TextClipboard {
 public:
  std::optional<std::string> GetText() override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }

 private:
  std::optional<std::string> text_;
};

// The questions and messages of the editing commands: the replace loop's
// question for each match, "not found", "too many lines", a failed save and
// the file name of a save. The default asks through the UI facade and has no
// name to give; a window answers with its own dialogs.
class EditPrompter {
 public:
  virtual ~EditPrompter() = default;
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
  // The name to save under, starting from `current` (empty: untitled);
  // nothing when cancelled.
  virtual std::optional<std::string> AskSaveName(const std::string& /*current*/) { return std::nullopt; }
  // Whether a save may overwrite the file named, which another program
  // changed since it was read; the default asks (Yes overwrites).
  virtual bool OverwriteChangedFile(const std::string& name);
};

// Search flags.
// A whole-word match has no letter, digit or underscore right before or after it.
enum : int { kSearchMatchCase = 1, kSearchBackward = 2, kSearchFromCaret = 4, kSearchWholeWord = 8 };

// What the replace dialog asks for.
struct ReplaceRequest {
  std::string find;
  std::string replacement;
  bool replaceAll = false;
  bool inSelection = false;
  bool backward = false;
  bool wholeWord = false;
};

class EditModel {
 public:
  // A model over a buffer; the buffer is shared with every other model of it.
  // The model joins the set of files given (none: it shares with no other).
  explicit EditModel(std::shared_ptr<cBufFile> buffer, EditorSet* files = nullptr);
  ~EditModel();
  EditModel(const EditModel&) = delete;
  EditModel& operator=(const EditModel&) = delete;

  // Opens a file: shares the buffer of a model of the set that shows it
  // already, else loads it (empty name: an untitled buffer). Throws xFileOpen
  // as the buffer does.
  static std::unique_ptr<EditModel> Open(const std::string& name, EditorSet* files = nullptr);

  cBufFile& buffer() { return *buffer_; }
  EditorSet* files() const { return files_; }
  const std::shared_ptr<cBufFile>& sharedBuffer() const { return buffer_; }

  // Caret and selection. Positions are packed (see PackPosition).
  i32 caret() const { return caret_; }
  // Moves the caret to a position, brought into the text (a byte beyond its
  // line goes to the line's end); clears the selection.
  void SetCaretPosition(i32 pos);
  // Selects [from, to) with the caret at to (either order).
  void SetSelection(i32 from, i32 to);
  void ClearSelection();
  bool HasSelection() const { return selAnchor_ >= 0 && selAnchor_ != caret_; }
  i32 SelectionLow() const;
  i32 SelectionHigh() const;

  bool overwrite() const { return overwrite_; }
  void SetOverwrite(bool on);
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }

  // Text positions.
  int LineCount() const { return buffer_->LinesUsed(); }
  std::string LineText(int line) const { return buffer_->LineText(line); }
  bool IsCharBoundary(i32 pos) const;
  i32 PrevPosition(i32 pos) const;
  i32 NextPosition(i32 pos) const;
  i32 EndOfText() const;

  // Editing primitives. Each acts on the selection instead of its arguments
  // when there is one.
  i32 ReplaceRange(i32 from, i32 to, std::string_view text);
  void InsertAtCaret(std::string_view text);
  void DeleteRange(i32 from, i32 to);
  void InsertCharAt(i32 pos, char c);
  void InsertCharAtCaret(char c);
  void OverwriteCharAtCaret(char c);
  i32 PasteAt(i32 pos);
  void ReplaceSelection(std::string_view text);
  void SetUndoMarker(i32 pos) { buffer_->SetMarker(pos); }

  // Commands.
  void OnChar(unsigned char c);  // typed characters, 8 Backspace, 13 Enter, 9 Tab
  void KeyInsert();
  void KeyDelete();
  // One undo or redo step; false when there was none to replay.
  bool Undo();
  bool Redo();
  void CopySelection();
  void CutSelection();
  void PasteClipboard();
  // The selected text: lines joined by CR LF.
  std::string SelectedText() const;

  // Search: the start of the match (selected), or -1.
  i32 Search(std::string_view text, int flags, i32 from, i32 to);
  i32 SearchLines(std::string_view text, int flags, int firstLine, int lastLine);
  i32 SearchAgain();
  // The find command with the settings' flags; a message when nothing is found.
  i32 Find(std::string_view text, bool backward = false, bool wholeWord = false);
  // The replace command; returns the number of replacements.
  int Replace(const ReplaceRequest& request);
  // Go to a line counted from 1; beeps when there is no such line.
  bool GoToLine(int line);

  // Saving. Failures show message 129 with the file's name.
  bool Save();
  bool SaveAs(const std::string& name);
  void WriteBackup() { buffer_->WriteBackup(); }

  // Callbacks.
  std::function<void(i32 from, i32 oldEnd, i32 newEnd, i32 redrawTo)> onTextChanged;
  std::function<void()> onBeep;
  std::function<void(bool insertMode)> onInsertMode;
  // Told before the replace command asks about an occurrence: it is
  // selected here and the view shows it.
  std::function<void()> onShowFound;
  // Asked for a file name by Save of an untitled buffer.
  std::function<std::optional<std::string>()> askSaveName;
  void SetClipboard(TextClipboard* clipboard) { clipboard_ = clipboard; }
  // Not owned; null goes back to the UI facade's.
  void SetPrompter(EditPrompter* prompter) { prompter_ = prompter; }
  EditPrompter& prompter();

  // The last search (one for the program).
  static const std::string& LastSearchText();
  static int LastSearchFlags();

 private:
  enum class EditKind { kNone, kInserting, kDeleting };
  void StartGroup(EditKind kind);
  void CaretMoved();
  void MoveCaret(i32 pos);
  void Beep();
  void TextChanged(i32 from, i32 oldEnd, i32 newEnd, i32 redrawTo);
  // Tells the user once that the buffer's paging file failed a write and
  // its text lives in memory; after each edit and save, outside the store.
  void TellSpill();
  // TextChanged for the lines an undo or redo replaced.
  void ReplayChanged();
  i32 Clamp(i32 pos) const;
  int Length(int line) const { return buffer_->LineLength(line); }
  void Enter();
  void RemoveTrailingBlanks(int line);
  bool MatchAt(const std::string& line, std::size_t at, const std::string& upper, const std::string& lower,
               std::string_view text, int flags) const;

  std::shared_ptr<cBufFile> buffer_;
  EditorSet* files_;
  i32 caret_ = 0;
  i32 selAnchor_ = -1;
  bool overwrite_ = false;
  bool readOnly_ = false;
  EditKind editKind_ = EditKind::kNone;
  int lastCaretLine_ = 0;
  i32 foundStart_ = -1;
  i32 foundEnd_ = -1;
  TextClipboard* clipboard_ = nullptr;
  EditPrompter* prompter_ = nullptr;
};
