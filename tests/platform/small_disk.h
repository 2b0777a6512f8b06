// A small file system of a test's own: a child process mounts a tmpfs of a
// given size over a folder in a private mount namespace (a user namespace of
// its own when it is no administrator), runs the test's body there and sends
// back what the body found. The mount goes with the child.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace small_disk {

inline bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

inline bool MountTmpfs(const std::string& dir, std::size_t bytes) {
  if (::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes);
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace small_disk

// Runs body(dir) in a child with a tmpfs of bytes mounted at dir (an empty
// folder) and returns the text body returned; none when no such file system
// can be made here. A child that ends otherwise gives "child ended: STATUS".
inline std::optional<std::string> OnSmallDisk(const std::string& dir, std::size_t bytes,
                                              const std::function<std::string(const std::string&)>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return std::string("no pipe");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    if (!small_disk::MountTmpfs(dir, bytes)) _exit(77);
    const std::string found = body(dir);
    const ssize_t n = ::write(channel[1], found.data(), found.size());
    _exit(n == static_cast<ssize_t>(found.size()) ? 0 : 1);
  }
  ::close(channel[1]);
  std::string found;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) break;
    found.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return found + "child ended: " + std::to_string(status);
  return found;
}

// Fills the file system that holds dir with a file dir/NAME until only free
// bytes (whole pages) are left. False when it cannot.
inline bool LeaveFree(const std::string& dir, std::uint64_t free, const std::string& name = "fill") {
  struct statvfs disk;
  if (::statvfs(dir.c_str(), &disk) != 0) return false;
  const std::uint64_t available = std::uint64_t{disk.f_bavail} * disk.f_frsize;
  if (available < free) return false;
  const int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, 0) == 0 && (available == free || ::fallocate(fd, 0, 0, static_cast<off_t>(available - free)) == 0);
  ::close(fd);
  return ok;
}
