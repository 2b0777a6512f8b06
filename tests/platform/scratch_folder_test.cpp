#include "platform/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/temp_dir.h"

namespace {

// TMPDIR names a folder of the test's own while it lives.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& folder) {
    if (const char* was = std::getenv("TMPDIR")) saved_ = was;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~ScopedTempFolder() {
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

 private:
  std::optional<std::string> saved_;
};

// The id of a process that ran and has ended.
pid_t EndedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// A process killed while its scratch folder (with a file in it) is in use
// leaves the folder behind; the next scratch folder made removes it, and its
// own goes at its end.
TEST(ScratchFolderTest, AKilledOwnersFolderGoesWithTheNextRun) {
  TempDir temp;
  ScopedTempFolder folder(temp.path());
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScratchFolder scratch;
    WriteBytes(scratch.path() + "/prog.bin", std::string(1000, 'x'));
    const bool made = !scratch.path().empty() && ::write(channel[1], "x", 1) == 1;
    if (made) std::raise(SIGKILL);
    _exit(1);
  }
  ::close(channel[1]);
  char mark = 0;
  ASSERT_EQ(::read(channel[0], &mark, 1), 1);
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(EntryCount(temp.path()), 1);  // the killed owner's folder
  std::string own;
  {
    ScratchFolder next;
    own = next.path();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(std::filesystem::path(own).parent_path(), std::filesystem::path(temp.path()));
    EXPECT_EQ(EntryCount(temp.path()), 1);  // only its own
  }
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_EQ(EntryCount(temp.path()), 0);
}

// Only what a scratch folder of a process no longer running can be goes: not
// a folder of a running process, one whose lock is held (an id used again),
// one named otherwise, a file, a link, or a folder of another user.
TEST(ScratchFolderTest, OnlyFoldersOfEndedProcessesOfThisUserGo) {
  TempDir temp;
  const std::string ended = std::to_string(EndedProcessId());
  const std::string running = std::to_string(getppid());
  struct Case {
    std::string name;
    enum { kFolder, kLockedFolder, kFile, kLink, kOtherUsersFolder } kind;
    bool goes;
  } cases[] = {
      {"vekstage." + ended + ".a1B2c3", Case::kFolder, true},
      {"vekstage." + running + ".a1B2c3", Case::kFolder, false},
      {"vekstage." + ended + ".d4E5f6", Case::kLockedFolder, false},
      {"vekstage.a1B2c3", Case::kFolder, false},
      {"vekstage." + ended + ".a1B2c3x", Case::kFolder, false},
      {"other." + ended + ".a1B2c3", Case::kFolder, false},
      {"vekstage." + ended + ".g7H8i9", Case::kFile, false},
      {"vekstage." + ended + ".j1K2l3", Case::kLink, false},
      {"vekstage." + ended + ".m4N5o6", Case::kOtherUsersFolder, false},
  };
  const std::string target = temp / "kept";
  ASSERT_TRUE(std::filesystem::create_directory(target));
  WriteBytes(target + "/inside", "x");
  int held = -1;
  int expectedGone = 0;
  for (const Case& c : cases) {
    const std::string path = temp / c.name;
    switch (c.kind) {
      case Case::kFile: WriteBytes(path, "x"); break;
      case Case::kLink: ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); break;
      default:
        ASSERT_TRUE(std::filesystem::create_directory(path));
        WriteBytes(path + "/prog.bin", "x");
        break;
    }
    if (c.kind == Case::kLockedFolder) {
      held = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    if (c.kind == Case::kOtherUsersFolder && (geteuid() != 0 || ::chown(path.c_str(), 4242, 4242) != 0)) {
      std::filesystem::remove_all(path);  // no other user's folder can be made here
      continue;
    }
    expectedGone += c.goes ? 1 : 0;
  }
  EXPECT_EQ(RemoveStaleScratchFolders(temp.path()), expectedGone);
  for (const Case& c : cases) {
    if (c.kind == Case::kOtherUsersFolder && geteuid() != 0) continue;
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(temp / c.name)), !c.goes) << c.name;
  }
  EXPECT_TRUE(std::filesystem::exists(target + "/inside"));
  ::close(held);
}

}  // namespace
