#include "platform/safe_file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/temp_dir.h"

namespace {

TEST(SafeFileWriteTest, ReplacesContentsAndKeepsPermissions) {
  TempDir dir;
  std::string path = dir / "p.vkp";
  WriteBytes(path, "old");
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileReplacing(path, "new contents"));
  EXPECT_EQ(ReadBytes(path), "new contents");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(EntryCount(dir.path()), 1);  // no temporary file left
}

TEST(SafeFileWriteTest, AnUnsyncedWriteStillReplacesTheWholeFile) {
  TempDir dir;
  const std::string bytes("\0\xFFnew", 5);
  for (WriteDurability durability : {WriteDurability::kSynced, WriteDurability::kUnsynced}) {
    std::string path = dir / "image.bin";
    WriteBytes(path, "old");
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteFileReplacing(path, bytes, durability));
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(EntryCount(dir.path()), 1);  // no temporary file left
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(WriteFileReplacing(path, "lost", durability));
    EXPECT_EQ(ReadBytes(path), bytes);
    std::filesystem::remove(path);
  }
}

TEST(SafeFileWriteTest, AFailedWriteLeavesThePreviousFileAsItWas) {
  TempDir dir;
  std::string readOnly = dir / "ro.vkp";
  WriteBytes(readOnly, "keep");
  chmod(readOnly.c_str(), 0444);
  EXPECT_FALSE(WriteFileReplacing(readOnly, "lost"));
  EXPECT_EQ(ReadBytes(readOnly), "keep");
  EXPECT_FALSE(WriteFileReplacing(dir / "no/such/dir/p.vkp", "x"));
  EXPECT_FALSE(WriteFileReplacing(dir.path(), "x"));  // a directory is no file
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

TEST(SafeFileWriteTest, WritesThroughASymbolicLinkAtEitherDurability) {
  TempDir dir;
  std::string real = dir / "real.vkp";
  std::string link = dir / "link.vkp";
  WriteBytes(real, "old");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  for (WriteDurability durability : {WriteDurability::kSynced, WriteDurability::kUnsynced}) {
    std::string bytes = durability == WriteDurability::kSynced ? "synced" : "unsynced";
    ASSERT_TRUE(WriteFileReplacing(link, bytes, durability));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), bytes);
    EXPECT_EQ(EntryCount(dir.path()), 2);  // no temporary file left
  }
}

// While it lives, renames whose source or destination name holds a marker fail.
class ScopedFailingRename {
 public:
  ScopedFailingRename(const char* fromMarker, const char* toMarker) {
    gFromMarker = fromMarker;
    gToMarker = toMarker;
    SetFileRenameCall(&Rename);
  }
  ~ScopedFailingRename() { SetFileRenameCall(nullptr); }
  ScopedFailingRename(const ScopedFailingRename&) = delete;
  ScopedFailingRename& operator=(const ScopedFailingRename&) = delete;

 private:
  static inline const char* gFromMarker = nullptr;
  static inline const char* gToMarker = nullptr;

  static bool Holds(const char* name, const char* marker) {
    return marker != nullptr && std::string(name).find(marker) != std::string::npos;
  }
  static int Rename(const char* from, const char* to) {
    if (Holds(from, gFromMarker) || Holds(to, gToMarker)) {
      errno = EIO;
      return -1;
    }
    return std::rename(from, to);
  }
};

TEST(SafeFileWriteTest, AnUnsyncedReplaceThatCannotMoveLeavesTheOldFile) {
  struct Case {
    const char* step;
    const char* fromMarker;
    const char* toMarker;
  } cases[] = {
      {"moving the old file aside", nullptr, ".old"},
      {"moving the new file in", ".tmp", nullptr},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir / "image.hex";
    WriteBytes(path, "old");
    chmod(path.c_str(), 0640);
    {
      ScopedFailingRename failing(c.fromMarker, c.toMarker);
      EXPECT_FALSE(WriteFileReplacing(path, "new", WriteDurability::kUnsynced)) << c.step;
    }
    EXPECT_EQ(ReadBytes(path), "old") << c.step;
    EXPECT_EQ(ModeOf(path), 0640u) << c.step;
    EXPECT_EQ(EntryCount(dir.path()), 1) << c.step;  // no temporary file left
  }
}

TEST(SafeFileWriteTest, ALinkThatLeadsToNoFileIsNotReplaced) {
  TempDir dir;
  struct Case {
    const char* link;
    const char* target;
  } cases[] = {
      {"dangling.vkp", "gone.vkp"},  // the target does not exist
      {"loop.vkp", "loop.vkp"},      // the link leads to itself
      {"deep.vkp", "no/such/dir/p.vkp"},
  };
  for (const Case& c : cases) {
    std::string link = dir / c.link;
    ASSERT_EQ(symlink(c.target, link.c_str()), 0);
    EXPECT_FALSE(WriteFileReplacing(link, "x")) << c.link;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.link;
  }
  EXPECT_EQ(EntryCount(dir.path()), 3);  // no target made, no temporary file left

  // A chain of links ends in the file it writes.
  std::string real = dir / "real.vkp";
  WriteBytes(real, "old");
  ASSERT_EQ(symlink("real.vkp", (dir / "one.vkp").c_str()), 0);
  ASSERT_EQ(symlink("one.vkp", (dir / "two.vkp").c_str()), 0);
  ASSERT_TRUE(WriteFileReplacing(dir / "two.vkp", "new"));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "one.vkp"));
}

TEST(SafeFileWriteTest, PiecesReplaceTheFileOnlyWhenCommitted) {
  TempDir dir;
  std::string path = dir / "image.HEX";
  WriteBytes(path, "old");
  chmod(path.c_str(), 0640);
  {
    FileReplacement file(path, WriteDurability::kUnsynced);
    ASSERT_TRUE(file.Write("first "));
    ASSERT_TRUE(file.Write(""));
    ASSERT_TRUE(file.Write("second"));
    EXPECT_EQ(ReadBytes(path), "old");  // nothing replaced before the commit
    ASSERT_TRUE(file.Commit());
    EXPECT_FALSE(file.Commit());  // once only
  }
  EXPECT_EQ(ReadBytes(path), "first second");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(EntryCount(dir.path()), 1);

  // Dropped without a commit: the previous file stays, no temporary file.
  {
    FileReplacement file(path);
    ASSERT_TRUE(file.Write("lost"));
  }
  EXPECT_EQ(ReadBytes(path), "first second");
  EXPECT_EQ(EntryCount(dir.path()), 1);

  // A target that cannot be replaced takes no piece.
  chmod(path.c_str(), 0444);
  FileReplacement readOnly(path);
  EXPECT_FALSE(readOnly.Write("lost"));
  EXPECT_FALSE(readOnly.Commit());
  EXPECT_EQ(ReadBytes(path), "first second");
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// A piece the file system refuses (here: past the process's file size limit)
// fails the replacement; the pieces after it are not written.
TEST(SafeFileWriteTest, APieceThatCannotBeWrittenLeavesThePreviousFile) {
  TempDir dir;
  std::string path = dir / "image.HEX";
  WriteBytes(path, "old");
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 8;
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool wrote;
  bool secondWrote;
  bool committed;
  {
    FileReplacement file(path, WriteDurability::kUnsynced);
    wrote = file.Write("0123456789abcdef");
    secondWrote = file.Write("x");
    committed = file.Commit();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(secondWrote);
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(EntryCount(dir.path()), 1);
}

// Notes the name each rename moves from while it lives.
class ScopedRenameLog {
 public:
  ScopedRenameLog() { SetFileRenameCall(&Rename); }
  ~ScopedRenameLog() { SetFileRenameCall(nullptr); }
  ScopedRenameLog(const ScopedRenameLog&) = delete;
  ScopedRenameLog& operator=(const ScopedRenameLog&) = delete;
  static inline std::string gLastFrom;

 private:
  static int Rename(const char* from, const char* to) {
    gLastFrom = from;
    return std::rename(from, to);
  }
};

// A temporary name holds the id of the process that writes, a forked child's
// own too: parent and child writing beside one file never take the same name.
TEST(SafeFileWriteTest, TemporaryNamesHoldTheWritersProcessId) {
  TempDir dir;
  const std::string path = dir / "out.map";
  ScopedRenameLog log;
  auto temporaryOfAWrite = [&path] {
    std::remove(path.c_str());
    ScopedRenameLog::gLastFrom.clear();
    return WriteFileReplacing(path, "x") ? ScopedRenameLog::gLastFrom : std::string();
  };
  auto holdsOwnId = [](const std::string& name) {
    return name.find(".tmp" + std::to_string(getpid()) + "-") != std::string::npos;
  };
  EXPECT_TRUE(holdsOwnId(temporaryOfAWrite())) << ScopedRenameLog::gLastFrom;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(holdsOwnId(temporaryOfAWrite()) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The id of a process that ran and has ended.
pid_t EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// What a write killed part way left: temporaries of a process that no longer
// runs go with the next write of the same file; those of a running process
// (this one), of another file, or an old file while the file is missing stay.
TEST(SafeFileWriteTest, TheNextWriteRemovesTheStaleTemporariesOfItsFile) {
  TempDir dir;
  const std::string ended = std::to_string(EndedProcessId());
  const std::string running = std::to_string(getpid());
  struct Case {
    std::string name;
    bool stays;
  } cases[] = {
      {".notes.txt.tmp" + ended + "-0", false},   {".notes.txt.tmp" + ended + "-17", false},
      {".notes.txt.old" + ended + "-3", false},   {".notes.txt.tmp" + running + "-99", true},
      {".other.txt.tmp" + ended + "-0", true},    {".notes.txt.tmp" + ended, true},
      {".notes.txt.tmpx" + ended + "-1", true},   {".notes.txt.link" + ended + "-2", false},
  };
  for (const Case& c : cases) WriteBytes(dir / c.name, "partial");
  WriteBytes(dir / "notes.txt", "before");
  ASSERT_TRUE(WriteFileReplacing(dir / "notes.txt", "whole"));
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir / c.name), c.stays) << c.name;
  EXPECT_EQ(ReadBytes(dir / "notes.txt"), "whole");

  // Without the file, an old file moved aside is its only copy: it stays.
  TempDir bare;
  const std::string aside = bare / (".gone.txt.old" + ended + "-1");
  WriteBytes(aside, "the only copy");
  EXPECT_EQ(RemoveStaleTemporaries(bare / "gone.txt"), 0);
  EXPECT_TRUE(std::filesystem::exists(aside));
}

// A file with other hard links is written in place: every link sees the new
// text, at either durability, and nothing is left beside it.
TEST(SafeFileWriteTest, AFileWithHardLinksKeepsThem) {
  TempDir dir;
  for (WriteDurability durability : {WriteDurability::kSynced, WriteDurability::kUnsynced}) {
    const std::string path = dir / "main.c";
    const std::string link = dir / "linked.c";
    WriteBytes(path, "the old text, longer than the new");
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileReplacing(path, "new text", durability));
    EXPECT_EQ(ReadBytes(path), "new text");
    EXPECT_EQ(ReadBytes(link), "new text");
    EXPECT_EQ(EntryCount(dir.path()), 2);
    std::filesystem::remove(path);
    std::filesystem::remove(link);
  }
}

// Writes of the replacements that put at most gBytesLeft more bytes into
// files: the process is killed once they are written (gKill), or the writes
// after them fail.
std::size_t gBytesLeft = 0;
bool gKill = true;
ssize_t WriteThenStop(int fd, const void* data, size_t count) {
  if (gBytesLeft == 0 && !gKill) {
    errno = EIO;
    return -1;
  }
  const ssize_t written = ::write(fd, data, std::min(count, gBytesLeft));
  if (written > 0) gBytesLeft -= static_cast<std::size_t>(written);
  if (gBytesLeft == 0 && gKill) std::raise(SIGKILL);
  return written;
}

// The write call of the replacements while it lives.
struct ScopedWriteCall {
  explicit ScopedWriteCall(FileWriteCall call) { SetFileWriteCall(call); }
  ~ScopedWriteCall() { SetFileWriteCall(nullptr); }
  ScopedWriteCall(const ScopedWriteCall&) = delete;
  ScopedWriteCall& operator=(const ScopedWriteCall&) = delete;
};

// Lines that tell every part of one text from the other's.
std::string Text(char mark, std::size_t size) {
  std::string text;
  for (std::size_t line = 0; text.size() < size; ++line) text += mark + std::to_string(line) + "\n";
  text.resize(size);
  return text;
}

// A file and a second hard link to it, holding text.
struct LinkedFile {
  LinkedFile(const TempDir& dir, const std::string& text) : path(dir / "main.c"), link(dir / "linked.c") {
    WriteBytes(path, text);
    EXPECT_EQ(::link(path.c_str(), link.c_str()), 0);
  }
  // Both names still name one file, which holds what each reads.
  bool StillLinked() const {
    struct stat a;
    struct stat b;
    return ::stat(path.c_str(), &a) == 0 && ::stat(link.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
           a.st_nlink == 2 && ReadBytes(path) == ReadBytes(link);
  }
  std::string path;
  std::string link;
};

// A save of a file with another hard link, killed by SIGKILL after any number
// of bytes written (first the new file's, then the file's own in place): once
// the next open has cleaned up, the file holds the old text until a byte of it
// was written, the whole new text after that; the link is kept and nothing is
// left beside the file. New texts shorter and longer than the old one.
TEST(SafeFileWriteTest, AKilledSaveOfALinkedFileLeavesTheOldOrTheNewText) {
  struct Case {
    std::size_t oldSize;
    std::size_t newSize;
  } cases[] = {{5000, 3000}, {3000, 5000}};
  for (const Case& c : cases) {
    const std::string oldText = Text('o', c.oldSize);
    const std::string newText = Text('n', c.newSize);
    const std::size_t total = 2 * c.newSize;  // the new file's bytes, then the file's
    std::vector<std::size_t> stops = {c.newSize - 1, c.newSize, c.newSize + 1, total - 1, total};
    for (std::size_t k = 0; k < 16; ++k) stops.push_back(k * total / 16);
    for (std::size_t stop : stops) {
      TempDir dir;
      LinkedFile file(dir, oldText);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        gBytesLeft = stop;
        gKill = true;
        SetFileWriteCall(&WriteThenStop);
        WriteFileReplacing(file.path, newText);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << stop;
      RemoveStaleTemporaries(file.path);
      const std::string& expected = stop > c.newSize ? newText : oldText;
      EXPECT_TRUE(ReadBytes(file.path) == expected) << "killed after " << stop << " of " << total << " bytes";
      EXPECT_TRUE(file.StillLinked()) << stop;
      EXPECT_EQ(EntryCount(dir.path()), 2) << stop;
    }
  }
}

// An in-place write that fails part way reports the failure and keeps its
// journal, from which the next clean-up of the file (in this process too)
// finishes it. A journal stays while its writer holds it, and while the file
// is missing (it is then the only copy of the text).
TEST(SafeFileWriteTest, AJournalFinishesTheWriteOnceNoWriterHoldsIt) {
  TempDir dir;
  LinkedFile file(dir, Text('o', 4000));
  const std::string newText = Text('n', 2500);
  {
    ScopedWriteCall failing(&WriteThenStop);
    gBytesLeft = newText.size() + 1000;  // the new file, then part of the file
    gKill = false;
    EXPECT_FALSE(WriteFileReplacing(file.path, newText));
  }
  EXPECT_NE(ReadBytes(file.path), newText);
  ASSERT_EQ(EntryCount(dir.path()), 3);
  std::string journal;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind(".main.c.link", 0) == 0) journal = entry.path().string();
  ASSERT_FALSE(journal.empty());

  // Held by a writer: untouched.
  const int held = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(RemoveStaleTemporaries(file.path), 0);
  EXPECT_EQ(EntryCount(dir.path()), 3);
  ::close(held);

  // The file missing: the journal stays.
  const std::string aside = dir / "aside.c";
  ASSERT_EQ(std::rename(file.path.c_str(), aside.c_str()), 0);
  EXPECT_EQ(RemoveStaleTemporaries(file.path), 0);
  EXPECT_TRUE(std::filesystem::exists(journal));
  ASSERT_EQ(std::rename(aside.c_str(), file.path.c_str()), 0);

  EXPECT_EQ(RemoveStaleTemporaries(file.path), 1);
  EXPECT_EQ(ReadBytes(file.path), newText);
  EXPECT_TRUE(file.StillLinked());
  EXPECT_EQ(EntryCount(dir.path()), 2);
}

}  // namespace
