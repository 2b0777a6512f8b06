// Replaces a file's contents so that a failed write never destroys the
// previous file: the bytes go to a new file beside the target, which then
// takes the target's place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a clean-up did with a journal that it could not simply finish.
struct JournalNote {
  enum class Kind {
    kSetAside,     // the file changed since the write stopped: it stays, the journal's text is kept as text
    kNotFinished,  // the write could not be finished now (a full disk): the journal stays for the next try
  };
  Kind kind;
  std::string file;       // the file the write was for
  std::string text;       // where the journal's new text is now
  bool fileHoldsOld;      // kNotFinished: the file holds its old text (else part of the new one)
};

// What a replacement that failed left behind, and what its clean-up did.
struct ReplacementReport {
  // An in-place write that failed part way: its journal, which holds the
  // whole new text (the file holds part of it) and which the next
  // RemoveStaleTemporaries finishes the write from. Empty: the file is
  // unchanged (or replaced, when the write succeeded).
  std::string keptJournal;
  std::vector<JournalNote> journals;
};

// Writes bytes as the whole contents of path. A path that is a symbolic link
// writes the file it points to (the link stays); a link that points to no
// file is a failure. A read-only target, or one that is no regular file, is
// not replaced. The new
// file keeps the owner, group and permissions of the one it replaces; when
// the owner or group cannot be given to a new file (the writer is not the
// owner), the old file is written in place as a file with other hard links
// is (below), so that it keeps them. So is a file the writer may write in a
// folder the writer may not (no new file can be made beside it): its new
// text and journal lie in the user's own save folder (OwnSaveFolder), where
// the journal is found by the file's identity. False when anything
// failed; the previous file is then unchanged and no temporary file is left.
// A file that can be made again (a cache entry) need not reach the disk
// before it takes the target's place: after a crash it may be missing or cut
// short, never half old and half new. Such a file is not renamed over the
// old one, which would make the file system write it out at once: the old
// file moves aside, the new one moves in, and the old one is removed.
// A file with other hard links keeps them: once the new file is complete
// (and on the disk), it is renamed ".NAME.linkPID-N", a journal (recorded by
// the file's identity, so that its other names find it), with a record
// of the state the file may be in while it is written (its length, and a hash
// of every 4 KB piece before and after the write). The file then takes the
// larger of its old and new lengths (a full disk or a file size limit refuses
// that with the old text whole, and the write fails with the file unchanged),
// and only then are the new bytes written over the old ones in place; the
// journal goes when they are all there. Should the write stop part way (the
// process killed, a write failed), the journal stays and the next
// RemoveStaleTemporaries of the file finishes the write from it: the file
// then holds the old text or the whole new one, never a mix. A journal whose
// file has changed since (another program wrote it, or a save through its
// other link) is not finished: its text is set aside as PATH.unsaved and the
// file keeps what it holds. Every replacement first does that and removes
// the temporaries that replacements of the same file by processes no longer
// running left behind (RemoveStaleTemporaries).
enum class WriteDurability { kSynced, kUnsynced };
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        WriteDurability durability = WriteDurability::kSynced, ReplacementReport* report = nullptr);

// The same replacement with the contents given a piece at a time, so that a
// large file needs no buffer of its whole text: Write appends a piece to the
// new file, Commit puts it in place of the old one. Nothing replaces the old
// file before Commit; a replacement dropped without it, or one that failed,
// leaves the previous file unchanged and no temporary file.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path, WriteDurability durability = WriteDurability::kSynced);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // False once anything failed (the pieces after a failure are not written).
  bool Write(std::string_view bytes);
  // True when every piece was written and the new file took the old one's
  // place. Called once.
  bool Commit();
  // After a failed Commit of a file with other hard links: the journal that
  // holds the whole new text when the file holds part of it; empty when the
  // file is unchanged.
  const std::string& kept_journal() const { return keptJournal_; }
  // What the clean-up before the replacement did with journals of the file.
  const std::vector<JournalNote>& journal_notes() const { return journalNotes_; }

 private:
  void Discard();
  bool CommitInPlace();

  WriteDurability durability_;
  std::string target_;
  // The name beside which the new file and the journal lie: the target, or
  // one in the user's own save folder when the target's folder refuses them.
  std::string besideName_;
  std::string temp_;
  unsigned oldMode_ = 0;
  unsigned oldOwner_ = 0;
  unsigned oldGroup_ = 0;
  bool hadOld_ = false;
  bool ok_ = false;
  bool linked_ = false;  // the old file has other hard links
  int fd_ = -1;
  std::uint64_t size_ = 0;  // bytes written to the new file
  std::string keptJournal_;
  std::vector<JournalNote> journalNotes_;
};

// Cleans up after replacements of path that stopped part way: finishes every
// in-place write whose journal ".NAME.linkPID-N" no writer works on any more
// when the file is still as that write can have left it (its bytes go over
// the file, then the journal goes; while the file is missing the journal is
// its only copy and stays); a file changed since keeps its text, and the
// journal's text is kept as PATH.unsaved ("PATH.unsaved2" ... when taken).
// A journal of a save through another name of the same file (a hard link:
// ".OTHER.linkPID-N" whose record names this file's device and inode), in the
// same folder or in another one (found through the user's record of journals
// by identity, platform/journal_index.h), is finished the same way, so that
// the file is whole whichever name opens it. Removes ".NAME.tmpPID-N" files whose writer process PID no longer runs (and
// such ".NAME.oldPID-N" files while path exists). Called before a file is
// opened for editing and by every replacement. Returns how many temporaries
// and journals went; notes (when given) gets what was done with journals
// that could not simply be finished.
int RemoveStaleTemporaries(const std::string& path, std::vector<JournalNote>* notes = nullptr);

// Moves a file that cannot be read as what it should be out of the way, so
// that defaults can replace it without losing it: renamed to "PATH.bad" (or
// "PATH.bad2" ... when taken). Returns the new name, empty when it could not
// be moved.
std::string KeepFileAside(const std::string& path);

// The rename call WriteFileReplacing and FileReplacement use, with the signature of rename(2);
// null restores the system's. Tests install one that fails.
using FileRenameCall = int (*)(const char* from, const char* to);
void SetFileRenameCall(FileRenameCall call);

// The write call the replacements write their files with, with the signature
// of write(2); null restores the system's. Tests install one that stops the
// process part way.
using FileWriteCall = ssize_t (*)(int fd, const void* data, size_t count);
void SetFileWriteCall(FileWriteCall call);
