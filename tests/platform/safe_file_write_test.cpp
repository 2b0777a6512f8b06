#include "platform/safe_file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_size_limit.h"
#include "platform/journal_index.h"
#include "platform/path_resolver.h"
#include "tests/platform/small_disk.h"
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

struct Owner {
  uid_t uid;
  gid_t gid;
  unsigned mode;
  bool operator==(const Owner&) const = default;
};

Owner OwnerOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
}

// Saves text over path in a child process running as that user and group;
// whether the save said it succeeded.
bool SaveAsUser(const std::string& path, const std::string& text, uid_t uid, gid_t gid) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) _exit(2);
    _exit(WriteFileReplacing(path, text) ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A replacing save keeps the file's owner, group and mode: a save by root of
// another user's file gives the new file to that user (the set-group bit
// kept over the change of owner); a save by a user who may write another's
// file but cannot give a file away writes it in place, so that it stays the
// owner's; where that user may not write the file, the save fails with the
// file unchanged. Nothing is left beside the file.
TEST(SafeFileWriteTest, AReplacingSaveKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir / "theirs.c";
  struct Case {
    const char* what;
    Owner before;
    uid_t saver;
    gid_t saverGroup;
    bool saved;
  } cases[] = {
      {"root saves another's file", {1234, 1235, 0640}, 0, 0, true},
      {"root saves a set-group file", {1234, 1235, 02750}, 0, 0, true},
      {"root saves another's file of root's group", {1234, 0, 0664}, 0, 0, true},
      {"a user saves another's writable file", {4321, 4322, 0666}, 1234, 1235, true},
      {"a user saves another's file of the user's group", {4321, 1235, 0664}, 1234, 1235, true},
      {"a user saves another's file it may not write", {4321, 4322, 0644}, 1234, 1235, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, "old text\n");
    ASSERT_EQ(::chown(path.c_str(), c.before.uid, c.before.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.before.mode), 0);
    const bool saved = c.saver == 0 ? WriteFileReplacing(path, "new text\n")
                                    : SaveAsUser(path, "new text\n", c.saver, c.saverGroup);
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(ReadBytes(path), c.saved ? "new text\n" : "old text\n");
    EXPECT_EQ(OwnerOf(path), c.before);
    EXPECT_EQ(EntryCount(dir.path()), 1);
    std::filesystem::remove(path);
  }
}

// The environment's value of a name while it lives, the old one after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A file the saver may write in a folder the saver may not (no new file can
// be made beside it): the saver's own 644 file and another's 666 file in a
// folder of another's (mode 755), each named directly and through a symbolic
// link from a folder the saver may write. The save writes the file in place
// from the saver's own save folder: the new text in it, its identity, owner
// and mode kept, nothing left in any of the folders. Run as root, the save
// runs as another user (root may write every folder); as a user, the folder
// is the user's own without its write permission, and another's file cannot
// be made.
TEST(SafeFileWriteTest, AWritableFileInAFolderThatIsNotIsSavedInPlace) {
  const bool root = ::geteuid() == 0;
  const uid_t saver = root ? 1234 : ::geteuid();
  const gid_t saverGroup = root ? 1235 : ::getegid();
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the saver may pass
  const std::string locked = dir / "locked";
  const std::string links = dir / "links";
  const std::string state = dir / "state";
  for (const std::string& folder : {locked, links, state}) ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chown(links.c_str(), saver, saverGroup), 0);
  ASSERT_EQ(::chown(state.c_str(), saver, saverGroup), 0);
  ScopedEnvironment stateHome("XDG_STATE_HOME", state);
  struct Case {
    const char* what;
    const char* name;
    Owner owner;
  };
  std::vector<Case> cases = {{"the saver's own 644 file", "own.c", {saver, saverGroup, 0644}}};
  if (root) cases.push_back({"another's 666 file", "theirs.c", {4321, 4322, 0666}});
  for (const Case& c : cases) {
    for (const bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (throughLink ? " through a link" : ""));
      const std::string path = locked + "/" + c.name;
      if (!root) {
        ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
      }
      WriteBytes(path, "old text\n");
      ASSERT_EQ(::chown(path.c_str(), c.owner.uid, c.owner.gid), 0);
      ASSERT_EQ(::chmod(path.c_str(), c.owner.mode), 0);
      if (!root) {
        ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
      }
      const std::string named = throughLink ? links + "/" + c.name : path;
      if (throughLink) {
        ASSERT_EQ(::symlink(path.c_str(), named.c_str()), 0);
      }
      struct stat before;
      ASSERT_EQ(::stat(path.c_str(), &before), 0);

      const bool saved = root ? SaveAsUser(named, "the new text\n", saver, saverGroup)
                              : WriteFileReplacing(named, "the new text\n");

      EXPECT_TRUE(saved);
      EXPECT_EQ(ReadBytes(path), "the new text\n");
      struct stat after;
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(OwnerOf(path), c.owner);
      EXPECT_EQ(EntryCount(locked), 1);
      EXPECT_EQ(EntryCount(links), throughLink ? 1 : 0);
      if (std::filesystem::exists(state + "/vek/saves")) {
        EXPECT_EQ(EntryCount(state + "/vek/saves"), 0);
      }
      if (std::filesystem::exists(state + "/vek/journals")) {
        EXPECT_EQ(EntryCount(state + "/vek/journals"), 0);
      }
      if (!root) {
        ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
      }
      std::filesystem::remove(path);
      if (throughLink) std::filesystem::remove(named);
    }
  }
}

// Lines that tell every part of one text from the other's.
std::string Text(char mark, std::size_t size) {
  std::string text;
  for (std::size_t line = 0; text.size() < size; ++line) text += mark + std::to_string(line) + "\n";
  text.resize(size);
  return text;
}

// A file and a second hard link to it, holding text.
struct LinkedFile {
  LinkedFile(const std::string& dir, const std::string& text) : path(dir + "/main.c"), link(dir + "/linked.c") {
    WriteBytes(path, text);
    EXPECT_EQ(::link(path.c_str(), link.c_str()), 0);
  }
  LinkedFile(const TempDir& dir, const std::string& text) : LinkedFile(dir.path(), text) {}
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

// The journal beside a file, empty when there is none.
std::string JournalOf(const std::string& dir, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind("." + name + ".link", 0) == 0) return entry.path().string();
  return {};
}

// Where a save running in a child process stops: killed once so many bytes
// went into the new file (the replacement, or the journal of a file with
// other links), or into the file itself in place, or right after the
// journal took its name. A kill stops a write in place at a 4 KB page: the
// file's pages change whole.
enum class StopAt { kNever, kNewFile, kJournalNamed, kInPlace };
struct SaveStop {
  StopAt at;
  std::size_t bytes;
  // A file-size limit on the saving process (ulimit -f), in bytes; 0: none.
  // The process takes the limit as the programs do: as a failed write.
  std::uint64_t sizeLimit = 0;
};

SaveStop gStop{StopAt::kNever, 0};
ino_t gFileInode = 0;      // the file whose own bytes are written in place
bool gFailInstead = false;  // the write after the stop fails with EIO, no kill

ssize_t WriteThenStop(int fd, const void* data, size_t count) {
  struct stat st;
  const bool inPlace = ::fstat(fd, &st) == 0 && st.st_ino == gFileInode;
  const bool counted = (gStop.at == StopAt::kNewFile && !inPlace) || (gStop.at == StopAt::kInPlace && inPlace);
  if (!counted) return ::write(fd, data, count);
  if (gStop.bytes == 0) {
    if (!gFailInstead) std::raise(SIGKILL);
    errno = EIO;
    return -1;
  }
  const ssize_t written = ::write(fd, data, std::min(count, gStop.bytes));
  if (written > 0) gStop.bytes -= static_cast<std::size_t>(written);
  if (gStop.bytes == 0 && !gFailInstead) std::raise(SIGKILL);
  return written;
}

int RenameThenStop(const char* from, const char* to) {
  const int result = std::rename(from, to);
  if (result == 0 && gStop.at == StopAt::kJournalNamed && std::string(to).find(".link") != std::string::npos)
    std::raise(SIGKILL);
  return result;
}

// The write and rename calls of the replacements while it lives.
struct ScopedStops {
  ScopedStops(SaveStop stop, ino_t fileInode, bool failInstead) {
    gStop = stop;
    gFileInode = fileInode;
    gFailInstead = failInstead;
    SetFileWriteCall(&WriteThenStop);
    SetFileRenameCall(&RenameThenStop);
  }
  ~ScopedStops() {
    SetFileWriteCall(nullptr);
    SetFileRenameCall(nullptr);
    gStop = {StopAt::kNever, 0};
  }
  ScopedStops(const ScopedStops&) = delete;
  ScopedStops& operator=(const ScopedStops&) = delete;
};

enum class SaveEnd { kSaved, kFailed, kKilled };

// Saves text over path in a child process that stops as said.
SaveEnd SaveInChild(const std::string& path, const std::string& text, SaveStop stop) {
  struct stat file;
  const ino_t inode = ::stat(path.c_str(), &file) == 0 ? file.st_ino : 0;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (stop.sizeLimit != 0) {
      TakeFileSizeLimitAsFailedWrite();
      const rlimit limit{stop.sizeLimit, stop.sizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    }
    ScopedStops stops(stop, inode, false);
    _exit(WriteFileReplacing(path, text) ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return SaveEnd::kFailed;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return SaveEnd::kKilled;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SaveEnd::kSaved : SaveEnd::kFailed;
}

// On a full disk (a file system of the test's own), the save of a file with
// another hard link that grows fails, and says so truly: the file holds its
// old text byte for byte (through both links), no journal is kept for a
// later open and nothing is left beside it. Its new text was complete in the
// journal: the disk had room for that, not for the file's growth. With room
// again, the same save goes through.
TEST(SafeFileWriteTest, AFullDiskFailsTheSaveOfAGrowingLinkedFileWithTheOldTextWhole) {
  struct Case {
    std::size_t oldSize;
    std::size_t newSize;
  } cases[] = {
      {3 * 4096, 3 * 4096 + 1},  // one character typed into a file of whole pages
      {40000, 80000},            // a paste that doubles the file
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::optional<std::string> found = OnSmallDisk(dir.path(), 512 * 1024, [&c](const std::string& disk) {
      std::string out;
      const std::string oldText = Text('o', c.oldSize);
      const std::string newText = Text('n', c.newSize);
      LinkedFile file(disk, oldText);
      // Room for the new text (and the journal's record in its last page),
      // not for the file to grow as well.
      if (!LeaveFree(disk, (c.newSize + 4095) / 4096 * 4096)) return std::string("cannot fill the disk\n");
      bool journaled = false;
      bool committed = false;
      std::string kept;
      {
        ScopedRenameLog log;
        FileReplacement replacement(file.path);
        committed = replacement.Write(newText) && replacement.Commit();
        journaled = ScopedRenameLog::gLastFrom.find(".tmp") != std::string::npos;
        kept = replacement.kept_journal();
      }
      out += std::string("committed ") + (committed ? "yes" : "no") + "\n";
      out += std::string("journaled ") + (journaled ? "yes" : "no") + "\n";
      out += std::string("old text whole ") + (ReadBytes(file.path) == oldText ? "yes" : "no") + "\n";
      out += std::string("still linked ") + (file.StillLinked() ? "yes" : "no") + "\n";
      out += "journal kept '" + kept + "'\n";
      out += "entries " + std::to_string(EntryCount(disk)) + "\n";
      // The next open finds nothing to finish; with room, the save goes through.
      std::vector<JournalNote> notes;
      RemoveStaleTemporaries(file.path, &notes);
      std::filesystem::remove(disk + "/fill");
      out += std::string("after open ") + (ReadBytes(file.path) == oldText && notes.empty() ? "old" : "changed") + "\n";
      out += std::string("saved with room ") +
             (WriteFileReplacing(file.path, newText) && ReadBytes(file.link) == newText ? "yes" : "no") + "\n";
      return out;
    });
    if (!found) GTEST_SKIP() << "no file system of the test's own can be mounted here";
    EXPECT_EQ(*found,
              "committed no\njournaled yes\nold text whole yes\nstill linked yes\njournal kept ''\nentries 3\n"
              "after open old\nsaved with room yes\n")
        << c.oldSize << " -> " << c.newSize;
  }
}

// What a sweep of stopped saves found.
struct SweepFigures {
  int runs = 0;
  int oldText = 0;      // the file held its old text after the next open
  int newText = 0;      // the whole new text
  int keptForLater = 0; // the disk still full: old text, the journal kept and said
  int faults = 0;       // anything else: a mixed or lost text, a broken link, a leftover, a false report
  std::string firstFault;
};

enum class Kind { kPlain, kLinked, kSymlinkToLinked };

// The name the next open reaches the file by: the one saved through, the
// other hard link, the hard link in another folder (a plain file has none:
// its own name), a path through "..", or another letter case (found as the
// open finds a name not found as spelled).
enum class Reach { kSaved, kOtherLink, kLinkElsewhere, kDotDot, kOtherCase };
constexpr Reach kReaches[] = {Reach::kSaved, Reach::kOtherLink, Reach::kLinkElsewhere, Reach::kDotDot,
                              Reach::kOtherCase};

std::string ReachedBy(Reach reach, const std::string& dir, const std::string& saved, const std::string& link) {
  const std::string name = saved.substr(saved.rfind('/') + 1);
  const std::string elsewhere = dir + "/other/linked.c";
  switch (reach) {
    case Reach::kSaved: return saved;
    case Reach::kOtherLink: return std::filesystem::exists(link) ? link : saved;
    case Reach::kLinkElsewhere: return std::filesystem::exists(elsewhere) ? elsewhere : saved;
    case Reach::kDotDot: return dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/" + name;
    case Reach::kOtherCase: {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return ResolveExistingPath(dir + "/" + upper).value_or(dir + "/" + upper);
    }
  }
  return saved;
}

// The user's record of journals in a folder of the test's own while it
// lives.
class ScopedJournalIndex {
 public:
  ScopedJournalIndex() {
    if (const char* previous = std::getenv("XDG_STATE_HOME")) previous_ = previous;
    ::setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
  }
  ~ScopedJournalIndex() {
    if (previous_) ::setenv("XDG_STATE_HOME", previous_->c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
  }
  ScopedJournalIndex(const ScopedJournalIndex&) = delete;
  ScopedJournalIndex& operator=(const ScopedJournalIndex&) = delete;
  int Entries() const {
    const std::string folder = JournalIndexFolder();
    return std::filesystem::exists(folder) ? EntryCount(folder) : 0;
  }

 private:
  TempDir state_;
  std::optional<std::string> previous_;
};

// One save of newText over a file of oldText of the kind, stopped as said,
// then the next open's clean-up (and, on a full disk, another once room was
// made): the file must hold the old text or the whole new one, keep its
// links, have nothing left beside it, and the clean-up must say when it
// keeps a journal.
void SweepOnce(const std::string& dir, Kind kind, const std::string& oldText, const std::string& newText,
               std::optional<std::uint64_t> free, SaveStop stop, SweepFigures* figures,
               Reach reach = Reach::kSaved) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
  ScopedJournalIndex index;
  const std::string real = dir + "/main.c";
  const std::string link = dir + "/linked.c";
  const std::string elsewhere = dir + "/other/linked.c";
  const std::string sym = dir + "/sym.c";
  WriteBytes(real, oldText);
  if (kind != Kind::kPlain) {
    ::link(real.c_str(), link.c_str());
    ::mkdir((dir + "/other").c_str(), 0700);
    ::link(real.c_str(), elsewhere.c_str());
  }
  if (kind == Kind::kSymlinkToLinked) ::symlink("main.c", sym.c_str());
  const std::string path = kind == Kind::kSymlinkToLinked ? sym : real;
  // The file's names, and the folder of its link elsewhere.
  const int ownEntries = kind == Kind::kPlain ? 1 : kind == Kind::kLinked ? 3 : 4;
  if (free && !LeaveFree(dir, *free)) {
    ++figures->faults;
    figures->firstFault = "cannot fill the disk";
    return;
  }
  const int entries = ownEntries + (free ? 1 : 0);
  ++figures->runs;
  const SaveEnd end = SaveInChild(path, newText, stop);
  const std::string opened = ReachedBy(reach, dir, path, link);
  std::vector<JournalNote> notes;
  RemoveStaleTemporaries(opened, &notes);
  std::string fault;
  auto linksHold = [&] {
    if (kind == Kind::kPlain) return true;
    struct stat a;
    struct stat b;
    struct stat c;
    return ::stat(real.c_str(), &a) == 0 && ::stat(link.c_str(), &b) == 0 && ::stat(elsewhere.c_str(), &c) == 0 &&
           a.st_ino == b.st_ino && a.st_ino == c.st_ino && a.st_nlink == 3 &&
           (kind != Kind::kSymlinkToLinked || std::filesystem::is_symlink(sym)) && EntryCount(dir + "/other") == 1;
  };
  const std::string text = ReadBytes(real);
  const bool killedWritingJournal = end == SaveEnd::kKilled && stop.at == StopAt::kNewFile;
  if (text != oldText && text != newText) fault = "a text that is neither";
  else if (!linksHold()) fault = "links lost";
  else if (end == SaveEnd::kSaved && text != newText) fault = "saved, but the old text";
  else if ((end == SaveEnd::kFailed || killedWritingJournal) && text != oldText) fault = "not saved, but changed";
  if (fault.empty() && !notes.empty()) {
    // Only a journal that could not be finished for want of room, with the
    // file still old, and then it is there.
    const JournalNote& note = notes.front();
    if (notes.size() != 1 || note.kind != JournalNote::Kind::kNotFinished || !note.fileHoldsOld || !free ||
        text != oldText || !std::filesystem::exists(note.text))
      fault = "a journal note that does not hold";
    else if (EntryCount(dir) != entries + 1)
      fault = "leftovers beside the kept journal";
  } else if (fault.empty() && EntryCount(dir) != entries) {
    fault = "leftovers";
  } else if (fault.empty() && index.Entries() != 0) {
    fault = "the record of a journal that went";
  }
  if (fault.empty() && !notes.empty()) {
    // Room again: the next open finishes the journal.
    std::filesystem::remove(dir + "/fill");
    std::vector<JournalNote> later;
    RemoveStaleTemporaries(opened, &later);
    if (ReadBytes(real) != newText || !later.empty() || !linksHold() || EntryCount(dir) != ownEntries ||
        index.Entries() != 0)
      fault = "the kept journal not finished once there was room";
    else
      ++figures->keptForLater;
  } else if (fault.empty()) {
    ++(text == newText ? figures->newText : figures->oldText);
  }
  if (!fault.empty()) {
    ++figures->faults;
    if (figures->firstFault.empty())
      figures->firstFault = fault + " (kind " + std::to_string(static_cast<int>(kind)) + ", " +
                            std::to_string(oldText.size()) + " -> " + std::to_string(newText.size()) +
                            ", stop " + std::to_string(static_cast<int>(stop.at)) + "/" +
                            std::to_string(stop.bytes) + (free ? ", full" : "") +
                            (stop.sizeLimit != 0 ? ", size limit " + std::to_string(stop.sizeLimit) : "") +
                            ", reached by " + opened + ")";
  }
}

// The stops of a sweep for a new text of newSize bytes.
std::vector<SaveStop> SweepStops(std::size_t newSize) {
  std::vector<SaveStop> stops = {{StopAt::kNever, 0}, {StopAt::kJournalNamed, 0}};
  for (std::size_t bytes : {std::size_t{0}, newSize / 3, newSize - 1, newSize + 1, newSize + 200})
    stops.push_back({StopAt::kNewFile, bytes});
  for (std::size_t bytes = 0; bytes < newSize; bytes += 4096) stops.push_back({StopAt::kInPlace, bytes});
  stops.push_back({StopAt::kInPlace, newSize});
  return stops;
}

struct SweepSizes {
  std::size_t oldSize;
  std::size_t newSize;
};
constexpr SweepSizes kSweepSizes[] = {{9000, 20000}, {20000, 9000}, {3 * 4096, 3 * 4096 + 1}};
constexpr Kind kSweepKinds[] = {Kind::kPlain, Kind::kLinked, Kind::kSymlinkToLinked};

std::string FiguresText(const SweepFigures& f) {
  return std::to_string(f.runs) + " saves: " + std::to_string(f.oldText) + " old text, " +
         std::to_string(f.newText) + " new text, " + std::to_string(f.keptForLater) +
         " old text with the journal kept until there was room, " + std::to_string(f.faults) + " faults" +
         (f.firstFault.empty() ? "" : " (first: " + f.firstFault + ")");
}

// Saves stopped at every step (killed while the new file is written, right
// after the journal is named, at every page written in place; or not
// stopped) of plain files, files with another hard link and symbolic links
// to those, with new texts longer and shorter than the old: after the next
// open, by any name that reaches the file, every file holds its old text or
// the whole new one, keeps its links, and has nothing left beside it.
TEST(SafeFileWriteTest, ASaveStoppedAtAnyStepLeavesTheOldOrTheWholeNewText) {
  TempDir dir;
  SweepFigures figures;
  for (const SweepSizes& sizes : kSweepSizes)
    for (Kind kind : kSweepKinds)
      for (const SaveStop& stop : SweepStops(sizes.newSize)) {
        // A linked file by each of its names after every stop; the others by
        // their names in turn.
        const Reach inTurn = kReaches[static_cast<std::size_t>(figures.runs) % std::size(kReaches)];
        for (Reach reach : kReaches) {
          if (kind == Kind::kLinked || reach == inTurn)
            SweepOnce(dir.path(), kind, Text('o', sizes.oldSize), Text('n', sizes.newSize), std::nullopt, stop,
                      &figures, reach);
        }
      }
  std::cout << "[ figures  ] not full: " << FiguresText(figures) << "\n";
  EXPECT_EQ(figures.faults, 0) << figures.firstFault;
  EXPECT_GT(figures.oldText, 0);
  EXPECT_GT(figures.newText, 0);
}

// The same sweep under a file-size limit (ulimit -f) that the new text, or
// the journal of a linked file, does not fit: no save is killed by the
// limit's signal, none leaves a mixed text, and the file opened by any of
// its names after holds the old text or the whole new one.
TEST(SafeFileWriteTest, ASaveUnderAFileSizeLimitLeavesTheOldOrTheWholeNewText) {
  TempDir dir;
  SweepFigures figures;
  int failed = 0;
  for (const SweepSizes& sizes : kSweepSizes) {
    for (std::uint64_t limit : {std::uint64_t{sizes.newSize / 2}, std::uint64_t{sizes.oldSize + 1},
                                std::uint64_t{sizes.newSize + 1}}) {
      for (Kind kind : kSweepKinds) {
        for (Reach reach : kReaches) {
          const int faults = figures.faults;
          SweepOnce(dir.path(), kind, Text('o', sizes.oldSize), Text('n', sizes.newSize), std::nullopt,
                    {StopAt::kNever, 0, limit}, &figures, reach);
          if (figures.faults == faults && ReadBytes(dir / "main.c") == Text('o', sizes.oldSize)) ++failed;
        }
      }
    }
  }
  std::cout << "[ figures  ] size limit: " << FiguresText(figures) << "\n";
  EXPECT_EQ(figures.faults, 0) << figures.firstFault;
  // The limit refused some saves (the old text stayed) and let others through.
  EXPECT_GT(failed, 0);
  EXPECT_GT(figures.newText, 0);
}

// The same sweep on a full disk (a file system of the test's own): with room
// for the new file but not for the file to grow, and with less room than the
// new file needs. A save that fails leaves the old text; a journal that the
// next open cannot finish for want of room stays, said, with the file still
// old, and the open after room was made finishes it.
TEST(SafeFileWriteTest, ASaveStoppedAtAnyStepOnAFullDiskLeavesTheOldOrTheWholeNewText) {
  TempDir dir;
  const std::optional<std::string> found = OnSmallDisk(dir.path(), 512 * 1024, [](const std::string& disk) {
    SweepFigures figures;
    for (const SweepSizes& sizes : kSweepSizes) {
      const std::uint64_t newPages = (sizes.newSize + 4095) / 4096 * 4096;
      for (std::uint64_t free : {newPages, newPages - 4096})
        for (Kind kind : kSweepKinds)
          for (const SaveStop& stop : SweepStops(sizes.newSize))
            SweepOnce(disk, kind, Text('o', sizes.oldSize), Text('n', sizes.newSize), free, stop, &figures);
    }
    return std::to_string(figures.faults) + "|" + std::to_string(figures.keptForLater) + "|" +
           FiguresText(figures);
  });
  if (!found) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  std::cout << "[ figures  ] full: " << found->substr(found->rfind('|') + 1) << "\n";
  EXPECT_EQ(found->substr(0, found->find('|')), "0") << *found;
  // Some journals waited for room: the sweep reached that case.
  EXPECT_NE(found->substr(found->find('|') + 1, 2), "0|") << *found;
}

// A journal left by a stopped save of a file with another hard link, after
// which the file changed (through its other link, or by another program's
// replacement): the next open keeps the file as it is, sets the journal's
// text aside as PATH.unsaved and says so; the journal is gone. A save through
// the other link finds the journal as a save through the first name does:
// it finishes the stopped save, then writes its own text over it. A journal of another kind (no record of the write) is set
// aside the same way.
TEST(SafeFileWriteTest, AJournalIsNotFinishedOverALaterChange) {
  const std::string oldText = Text('o', 9000);
  const std::string newText = Text('n', 12000);
  const std::string later = Text('l', 10000);
  enum class Change { kThroughLink, kSavedThroughLink, kReplaced, kSameLengthInPlace };
  const SaveStop stops[] = {{StopAt::kJournalNamed, 0}, {StopAt::kInPlace, 4096}, {StopAt::kInPlace, 12000}};
  for (const SaveStop& stop : stops) {
    for (Change change : {Change::kThroughLink, Change::kSavedThroughLink, Change::kReplaced,
                          Change::kSameLengthInPlace}) {
      const std::string what = std::to_string(static_cast<int>(change)) + " after stop " +
                               std::to_string(static_cast<int>(stop.at)) + "/" + std::to_string(stop.bytes);
      TempDir dir;
      LinkedFile file(dir, oldText);
      ASSERT_EQ(SaveInChild(file.path, newText, stop), SaveEnd::kKilled) << what;
      ASSERT_FALSE(JournalOf(dir.path(), "main.c").empty()) << what;
      std::string expected = later;
      switch (change) {
        case Change::kThroughLink: WriteBytes(file.link, later); break;
        case Change::kSavedThroughLink: ASSERT_TRUE(WriteFileReplacing(file.link, later)) << what; break;
        case Change::kReplaced: {
          WriteBytes(dir / "other", later);
          ASSERT_EQ(std::rename((dir / "other").c_str(), file.path.c_str()), 0);
          break;
        }
        case Change::kSameLengthInPlace: {
          // One byte of what the stopped write left changed, the length kept.
          expected = ReadBytes(file.path);
          expected[expected.size() - 2] ^= 1;
          WriteBytes(file.link, expected);
          break;
        }
      }
      std::vector<JournalNote> notes;
      RemoveStaleTemporaries(file.path, &notes);
      EXPECT_EQ(ReadBytes(file.path), expected) << what;
      EXPECT_TRUE(JournalOf(dir.path(), "main.c").empty()) << what;
      if (change == Change::kSavedThroughLink) {
        EXPECT_TRUE(notes.empty()) << what;
        EXPECT_TRUE(file.StillLinked()) << what;
        EXPECT_EQ(EntryCount(dir.path()), 2) << what;
        continue;
      }
      ASSERT_EQ(notes.size(), 1u) << what;
      EXPECT_EQ(notes[0].kind, JournalNote::Kind::kSetAside) << what;
      EXPECT_EQ(notes[0].file, file.path) << what;
      EXPECT_EQ(notes[0].text, file.path + ".unsaved") << what;
      EXPECT_EQ(ReadBytes(file.path + ".unsaved"), newText) << what;
    }
  }

  // A journal without a record; the name taken: the next free one.
  TempDir dir;
  LinkedFile file(dir, oldText);
  WriteBytes(file.path + ".unsaved", "taken");
  const std::string journal = dir / (".main.c.link" + std::to_string(EndedProcessId()) + "-0");
  WriteBytes(journal, newText);
  std::vector<JournalNote> notes;
  EXPECT_EQ(RemoveStaleTemporaries(file.path, &notes), 1);
  EXPECT_EQ(ReadBytes(file.path), oldText);
  EXPECT_TRUE(file.StillLinked());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].text, file.path + ".unsaved2");
  EXPECT_EQ(ReadBytes(file.path + ".unsaved2"), newText);
  EXPECT_FALSE(std::filesystem::exists(journal));
}

// An in-place write that fails part way reports the failure and the journal
// it keeps, which holds the whole new text; the next clean-up of the file (in
// this process too) finishes the write from it, and one that fails again
// says so and keeps it. A journal stays while its writer holds it, and while
// the file is missing (it is then the only copy of the text).
TEST(SafeFileWriteTest, AJournalFinishesTheWriteOnceNoWriterHoldsIt) {
  TempDir dir;
  LinkedFile file(dir, Text('o', 9000));
  const std::string newText = Text('n', 6000);
  struct stat st;
  ASSERT_EQ(::stat(file.path.c_str(), &st), 0);
  ReplacementReport report;
  {
    ScopedStops failing({StopAt::kInPlace, 4096}, st.st_ino, true);
    EXPECT_FALSE(WriteFileReplacing(file.path, newText, WriteDurability::kSynced, &report));
  }
  EXPECT_NE(ReadBytes(file.path), newText);
  ASSERT_EQ(EntryCount(dir.path()), 3);
  const std::string journal = JournalOf(dir.path(), "main.c");
  EXPECT_EQ(report.keptJournal, journal);
  EXPECT_EQ(ReadBytes(journal).substr(0, newText.size()), newText);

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

  // Failing again: said, and kept.
  {
    ScopedStops failing({StopAt::kInPlace, 0}, st.st_ino, true);
    std::vector<JournalNote> notes;
    EXPECT_EQ(RemoveStaleTemporaries(file.path, &notes), 0);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].kind, JournalNote::Kind::kNotFinished);
    EXPECT_FALSE(notes[0].fileHoldsOld);
    EXPECT_EQ(notes[0].text, journal);
    EXPECT_TRUE(std::filesystem::exists(journal));
  }

  EXPECT_EQ(RemoveStaleTemporaries(file.path), 1);
  EXPECT_EQ(ReadBytes(file.path), newText);
  EXPECT_TRUE(file.StillLinked());
  EXPECT_EQ(EntryCount(dir.path()), 2);
}

}  // namespace
