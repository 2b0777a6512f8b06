// The buffer of one source file open in the editor: a line buffer loaded from
// the file and written back to it (or to another name, or to a backup), with
// the file's watch lists. Editing models share a buffer (see editor_set.h).
//
// Source files are bytes: the buffer reads and writes them byte for byte and
// saves with the line ending the file was loaded with (CR LF or LF; new files
// LF). A save never touches the file until the new contents are complete: they
// go to a temporary file beside it, which is synced and renamed over it (a
// file with other hard links is written in place from a journal, and a load
// first finishes such a write that was stopped part way).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/editor/line_buffer.h"
#include "gui/editor/watch_file.h"
#include "platform/file_identity.h"
#include "platform/safe_file_write.h"
#include "support/stopped_saves.h"

class cBufFile : public cBufLine {
 public:
  // Loads the file named (untitled: none, the buffer takes the untitled name).
  // A missing file gives one empty line when it can be created. A file that
  // cannot be read, or a missing one that cannot be created: xFileOpen.
  cBufFile(const std::string& name, bool untitled, uAlloc& history = UndoAllocator());
  // A copy: same name, untitled flag, lines and watch lists, no history.
  cBufFile(const cBufFile& other);
  ~cBufFile() override;
  cBufFile& operator=(const cBufFile&) = delete;

  // Writes the lines to the file named; adopt makes that file the buffer's own
  // (and the buffer clean). False when there is not room enough on the volume
  // or the write failed; the file on disk is then unchanged (but see
  // kept_journal), and so are the buffer's name and state.
  bool SaveBuffer(const std::string& name, bool adopt);
  // After a failed SaveBuffer of a file with other hard links whose write in
  // place stopped part way: the journal that holds the whole new text (the
  // next open of the file finishes the save from it). Empty otherwise.
  const std::string& kept_journal() const { return keptJournal_; }
  // Writes the buffer to NAME.bak beside its file, keeping the buffer's name,
  // state and history; failures are not reported.
  bool WriteBackup();

  // True when the buffer's file is no longer what it was read from (or last
  // saved to): another program wrote it, replaced it, made one where none was,
  // or swapped it for a symbolic link. A file gone since is no change: a save
  // makes it again and overwrites nothing.
  bool ChangedOnDisk() const;

  bool IsUntitled() const { return untitled_; }
  // The file whose lines did not all fit (empty: none); saving over it fails.
  const std::string& cut_file() const { return cutFile_; }
  const std::string& GetName() const { return name_; }
  cDebugInfo& GetDebugInfo() { return debugInfo_; }
  // "\r\n" or "\n": what the lines are joined with on saving.
  const std::string& LineEnd() const { return lineEnd_; }

  // The whole text: every line joined by the line end, nothing after the last.
  std::string Contents();
  // Every line followed by a line feed, as the compiler reads an open file;
  // returns the line count.
  i16 WriteLines(std::string& out);

  // True when the buffer holds that file: the same file (device and inode)
  // when both exist, else the same name with its letter case; a name not
  // found as spelled is looked up without regard to case first. An untitled
  // buffer holds none.
  bool HoldsFile(const std::string& name) const;

 private:
  void Load();

  std::string name_;
  bool untitled_ = false;
  std::string cutFile_;
  std::string lineEnd_ = "\n";
  std::string keptJournal_;
  // The file as it was read or last saved; none when there was none.
  std::optional<FileStamp> stamp_;
  cDebugInfo debugInfo_;
};

// Whether a buffer alive holds that file (see cBufFile::HoldsFile).
bool IsOpenAsDocument(const std::string& name);

// The name of untitled buffers ("Untitled" until the program sets its own).
void SetUntitledFileName(const std::string& name);
const std::string& UntitledFileName();

// The file name of a backup: the same folder and base name with ".bak".
std::string BackupFileName(const std::string& name);

// The call a save writes a file with (WriteFileReplacing); null restores it.
// Tests install one that fails.
using FileSaveCall = bool (*)(const std::string& path, std::string_view bytes);
void SetFileSaveCall(FileSaveCall call);
