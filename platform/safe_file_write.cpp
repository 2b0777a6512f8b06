#include "platform/safe_file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::atomic<unsigned> gTempCounter{0};
FileRenameCall gRenameCall = nullptr;
FileWriteCall gWriteCall = nullptr;

int Rename(const std::string& from, const std::string& to) {
  return gRenameCall != nullptr ? gRenameCall(from.c_str(), to.c_str()) : std::rename(from.c_str(), to.c_str());
}

// The file a write lands in: the file a symbolic link leads to, else the
// path. None for a link that leads nowhere (dangling, or a loop): replacing
// it would turn the link into a file of its own. For a path that is no link
// the look at it answers for the target too: *described is then set, and
// *exists tells whether the path names anything, which *status describes.
std::optional<std::string> FinalTarget(const std::string& path, bool* described, bool* exists, struct stat* status) {
  *exists = ::lstat(path.c_str(), status) == 0;
  *described = !*exists || !S_ISLNK(status->st_mode);
  if (*described) return path;
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return std::nullopt;
  return std::string(real);
}

// This process's id, asked of the system once and again in a forked child.
std::atomic<pid_t> gProcessId{0};
void ForgetProcessId() { gProcessId.store(0); }
pid_t ProcessId() {
  pid_t id = gProcessId.load();
  if (id == 0) {
    static const bool kForgetInChild = (::pthread_atfork(nullptr, nullptr, ForgetProcessId), true);
    (void)kForgetInChild;
    id = ::getpid();
    gProcessId.store(id);
  }
  return id;
}

constexpr char kNewKind[] = ".tmp";
constexpr char kOldKind[] = ".old";
// The complete new contents of a file with other hard links, kept while they
// are written into it in place: the journal a write stopped part way is
// finished from. Its writer holds a lock on it while it works.
constexpr char kLinkedKind[] = ".link";

// The folder (with its '/', or empty) and the name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A name beside target no other write of this process uses; kind tells the
// new file from an old one moved aside.
std::string TemporaryName(const std::string& target, const char* kind) {
  const auto [dir, base] = SplitPath(target);
  return dir + "." + base + kind + std::to_string(ProcessId()) + "-" + std::to_string(gTempCounter.fetch_add(1));
}

// The writer's process id of a temporary name ".BASE" KIND "PID-N", or 0 when
// name is no such name.
pid_t TemporaryWriter(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* at = name.c_str() + prefix.size();
  char* end = nullptr;
  const long pid = std::strtol(at, &end, 10);
  if (end == at || *end != '-' || pid <= 0) return 0;
  const char* counter = end + 1;
  std::strtoul(counter, &end, 10);
  return end != counter && *end == '\0' ? static_cast<pid_t>(pid) : 0;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = gWriteCall != nullptr ? gWriteCall(fd, bytes.data(), bytes.size())
                                      : ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Puts temp in target's place without renaming over target: the old file
// moves aside, temp moves in, the old one goes. When temp cannot move in,
// the old file moves back.
bool MoveInPlaceOfOld(const std::string& temp, const std::string& target) {
  std::string aside = TemporaryName(target, ".old");
  if (Rename(target, aside) != 0) return errno == ENOENT && Rename(temp, target) == 0;  // gone meanwhile
  if (Rename(temp, target) != 0) {
    Rename(aside, target);
    return false;
  }
  ::unlink(aside.c_str());
  return true;
}

// Syncs a folder, so that a name made or changed in it is on the disk.
bool SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

enum class InPlace { kWritten, kUntouched, kPartlyWritten };

// Writes the complete new file's bytes over the target's own, so that its
// other hard links see them too, and cuts it to their length.
InPlace CopyInPlace(int from, const std::string& target, bool synced) {
  const int to = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (to < 0) return InPlace::kUntouched;
  char buffer[65536];
  off_t at = 0;
  bool ok = true;
  for (;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n)))) {
      ok = false;
      break;
    }
    at += n;
  }
  ok = ok && ::ftruncate(to, at) == 0 && (!synced || ::fsync(to) == 0);
  if (::close(to) != 0) ok = false;
  return ok ? InPlace::kWritten : InPlace::kPartlyWritten;
}

// Takes the writer's lock on a journal: false while its writer still works on
// it. Where the file system keeps no such locks, the writer's process ending
// tells.
bool TakeJournalLock(int fd, pid_t writer) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK && ProcessIsGone(writer);
  }
  return true;
}

// Finishes the in-place write a journal stands for: its bytes go over the
// file, then the journal goes. A journal still being worked on, or one whose
// file is missing (it is then the only copy of the text), stays.
bool FinishFromJournal(const std::string& journal, pid_t writer, const std::string& target) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat held;
  struct stat named;
  struct stat file;
  // Locked, and still under its name: its writer neither works on it nor has
  // removed it after a whole write meanwhile.
  bool finished = TakeJournalLock(fd, writer) && ::fstat(fd, &held) == 0 && ::stat(journal.c_str(), &named) == 0 &&
                  held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
                  ::stat(target.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
                  CopyInPlace(fd, target, true) == InPlace::kWritten && ::unlink(journal.c_str()) == 0;
  ::close(fd);
  return finished;
}

}  // namespace

void SetFileRenameCall(FileRenameCall call) { gRenameCall = call; }
void SetFileWriteCall(FileWriteCall call) { gWriteCall = call; }

std::string KeepFileAside(const std::string& path) {
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    struct stat st;
    if (::lstat(aside.c_str(), &st) == 0) continue;
    return Rename(path, aside) == 0 ? aside : std::string();
  }
  return {};
}

int RemoveStaleTemporaries(const std::string& named) {
  // The temporaries lie beside the file a symbolic link leads to.
  bool described = false;
  bool exists = false;
  struct stat st;
  const std::string path = FinalTarget(named, &described, &exists, &st).value_or(named);
  const auto [dir, base] = SplitPath(path);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (folder == nullptr) return 0;
  const std::string newPrefix = "." + base + kNewKind;
  const std::string oldPrefix = "." + base + kOldKind;
  const std::string linkedPrefix = "." + base + kLinkedKind;
  // An old file moved aside is the only copy while the file itself is missing.
  const bool targetThere = ::stat(path.c_str(), &st) == 0;
  std::vector<std::string> stale;
  std::vector<std::pair<std::string, pid_t>> journals;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (const pid_t writer = TemporaryWriter(name, linkedPrefix); writer != 0) {
      journals.emplace_back(dir + name, writer);
      continue;
    }
    pid_t writer = TemporaryWriter(name, newPrefix);
    if (writer == 0 && targetThere) writer = TemporaryWriter(name, oldPrefix);
    if (writer != 0 && writer != ProcessId() && ProcessIsGone(writer)) stale.push_back(dir + name);
  }
  ::closedir(folder);
  int removed = 0;
  for (const auto& [journal, writer] : journals) removed += FinishFromJournal(journal, writer, path) ? 1 : 0;
  for (const std::string& name : stale) removed += ::unlink(name.c_str()) == 0 ? 1 : 0;
  return removed;
}

FileReplacement::FileReplacement(const std::string& path, WriteDurability durability) : durability_(durability) {
  if (path.empty()) return;
  struct stat old;
  bool described = false;
  std::optional<std::string> resolved = FinalTarget(path, &described, &hadOld_, &old);
  if (!resolved) return;
  target_ = std::move(*resolved);
  if (!described) hadOld_ = ::stat(target_.c_str(), &old) == 0;
  if (hadOld_ && (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0)) return;
  oldMode_ = hadOld_ ? old.st_mode & 07777 : 0;
  linked_ = hadOld_ && old.st_nlink > 1;

  RemoveStaleTemporaries(target_);
  temp_ = TemporaryName(target_, kNewKind);
  fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ok_ = fd_ >= 0;
  // The new file of an in-place write becomes its journal: locked from the
  // start, so that nobody finishes the write from it while this one works.
  if (ok_ && linked_) ::flock(fd_, LOCK_EX);
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  ok_ = false;
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

bool FileReplacement::Write(std::string_view bytes) {
  if (ok_ && !WriteAll(fd_, bytes)) Discard();
  return ok_;
}

bool FileReplacement::Commit() {
  if (!ok_) return false;
  if (linked_) return CommitInPlace();
  bool ok = !hadOld_ || ::fchmod(fd_, static_cast<mode_t>(oldMode_)) == 0;
  if (ok && durability_ == WriteDurability::kSynced) ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) {
    bool moveAside = hadOld_ && durability_ == WriteDurability::kUnsynced;
    ok = moveAside ? MoveInPlaceOfOld(temp_, target_) : Rename(temp_, target_) == 0;
  }
  if (!ok) ::unlink(temp_.c_str());
  ok_ = false;
  return ok;
}

// The new file, complete (and synced), becomes the journal under its own
// name before the file's bytes are touched: a stop at any point after that
// leaves the journal for the next open of the file (RemoveStaleTemporaries)
// to finish the write from. The journal goes once the file holds its bytes.
bool FileReplacement::CommitInPlace() {
  const bool synced = durability_ == WriteDurability::kSynced;
  const std::string journal = TemporaryName(target_, kLinkedKind);
  InPlace copied = InPlace::kUntouched;
  if ((!synced || ::fsync(fd_) == 0) && Rename(temp_, journal) == 0) {
    temp_ = journal;
    if (!synced || SyncFolder(SplitPath(target_).first)) copied = CopyInPlace(fd_, target_, synced);
  }
  // A copy that failed part way keeps the journal: the next open finishes it.
  if (copied != InPlace::kPartlyWritten) ::unlink(temp_.c_str());
  ::close(fd_);
  fd_ = -1;
  ok_ = false;
  return copied == InPlace::kWritten;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, WriteDurability durability) {
  FileReplacement file(path, durability);
  return file.Write(bytes) && file.Commit();
}
