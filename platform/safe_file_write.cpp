#include "platform/safe_file_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

std::atomic<unsigned> gTempCounter{0};
FileRenameCall gRenameCall = nullptr;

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

// A name beside target no other write of this process uses; kind tells the
// new file from an old one moved aside.
std::string TemporaryName(const std::string& target, const char* kind) {
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + kind + std::to_string(ProcessId()) + "-" + std::to_string(gTempCounter.fetch_add(1));
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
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

}  // namespace

void SetFileRenameCall(FileRenameCall call) { gRenameCall = call; }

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

  temp_ = TemporaryName(target_, ".tmp");
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ok_ = fd_ >= 0;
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

bool WriteFileReplacing(const std::string& path, std::string_view bytes, WriteDurability durability) {
  FileReplacement file(path, durability);
  return file.Write(bytes) && file.Commit();
}
