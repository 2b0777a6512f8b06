// Replaces a file's contents so that a failed write never destroys the
// previous file: the bytes go to a new file beside the target, which then
// takes the target's place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Writes bytes as the whole contents of path. A path that is a symbolic link
// writes the file it points to (the link stays); a link that points to no
// file is a failure. A read-only target, or one that is no regular file, is
// not replaced. The new
// file keeps the permissions of the one it replaces. False when anything
// failed; the previous file is then unchanged and no temporary file is left.
// A file that can be made again (a cache entry) need not reach the disk
// before it takes the target's place: after a crash it may be missing or cut
// short, never half old and half new. Such a file is not renamed over the
// old one, which would make the file system write it out at once: the old
// file moves aside, the new one moves in, and the old one is removed.
// A file with other hard links keeps them: once the new file is complete
// (and on the disk), it is renamed ".NAME.linkPID-N", a journal, and its bytes
// are written over the old file's in place; the journal goes when they are
// all there. Should the write stop part way (the process killed, a write
// failed), the journal stays and the next RemoveStaleTemporaries of the file
// finishes the write from it: the file then holds the old text or the whole
// new one, never a mix. Every replacement first does that and removes the
// temporaries that replacements of the same file by processes no longer
// running left behind (RemoveStaleTemporaries).
enum class WriteDurability { kSynced, kUnsynced };
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        WriteDurability durability = WriteDurability::kSynced);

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

 private:
  void Discard();
  bool CommitInPlace();

  WriteDurability durability_;
  std::string target_;
  std::string temp_;
  unsigned oldMode_ = 0;
  bool hadOld_ = false;
  bool ok_ = false;
  bool linked_ = false;  // the old file has other hard links
  int fd_ = -1;
};

// Cleans up after replacements of path that stopped part way: finishes every
// in-place write whose journal ".NAME.linkPID-N" no writer works on any more
// (its bytes go over the file, then the journal goes; while the file is
// missing the journal is its only copy and stays), and removes ".NAME.tmpPID-N"
// files whose writer process PID no longer runs (and such ".NAME.oldPID-N"
// files while path exists). Called before a file is opened for editing and by
// every replacement. Returns how many temporaries and journals went.
int RemoveStaleTemporaries(const std::string& path);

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
