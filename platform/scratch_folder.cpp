/*
 * Gives its owner a private temporary folder and sweeps up those that ended processes left. The
 * constructor sweeps first, then makes its own folder and locks it; the destructor deletes the
 * folder before letting go of the lock. The sweep takes the process id from a folder's name and
 * the lock as a second check, so both sides depend on the same name format.
 */
#include "platform/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kPrefix[] = "vekstage.";

// The process id in a scratch folder's name "vekstage.PID.XXXXXX", or 0.
pid_t OwnerOf(const char* name) {
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return 0;
  const char* at = name + sizeof kPrefix - 1;
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(at, &end, 10);
  // An id too large for long sets errno. "vekstage.412.aB3xYz" gives 412, its last six characters
  // being those mkdtemp fills in.
  if (end == at || *end != '.' || errno != 0 || pid <= 0) return 0;
  return std::strlen(end + 1) == 6 ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 only probes. EPERM means the process exists under another user, so only ESRCH counts as
// gone.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

int RemoveStaleScratchFolders(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = OwnerOf(entry->d_name);
    if (owner == 0 || owner == ::getpid() || !ProcessIsGone(owner)) continue;
    stale.emplace_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& path : stale) {
    // A folder of this user (no link to one), whose lock is free: a process
    // with the same id that still uses it holds the lock.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                      ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    std::error_code ec;
    // On an error remove_all returns the largest uintmax_t, which also passes "> 0", so ec has to
    // be checked too.
    if (ours && fs::remove_all(path, ec) > 0 && !ec) ++removed;
    ::close(fd);
  }
  return removed;
}

ScratchFolder::ScratchFolder() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);  // empty when there is none: the working folder
  RemoveStaleScratchFolders(temp.empty() ? std::string(".") : temp.string());
  std::string pattern = (temp / (kPrefix + std::to_string(::getpid()) + ".XXXXXX")).string();
  // mkdtemp fills in the pattern in place. On failure path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data()) == nullptr) return;
  path_ = pattern;
  lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_ >= 0) ::flock(lock_, LOCK_EX);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
  if (lock_ >= 0) ::close(lock_);
}
