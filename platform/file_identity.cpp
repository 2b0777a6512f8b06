/*
 * Tells files apart by stat's device and inode numbers, and builds stamps that add size and
 * modification time.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> first = IdentityOf(a);
  const std::optional<FileIdentity> second = IdentityOf(b);
  if (first && second) return *first == *second;
  // When just one path has an identity the answer is false, even for equal spellings.
  return !first && !second && a == b;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat name;
  struct stat file;
  // lstat looks at the name itself and stat at its target, so a link to nothing passes the first
  // and fails the second.
  if (path.empty() || ::lstat(path.c_str(), &name) != 0 || ::stat(path.c_str(), &file) != 0) return std::nullopt;
  return FileStamp{S_ISLNK(name.st_mode),
                   {static_cast<std::uint64_t>(file.st_dev), static_cast<std::uint64_t>(file.st_ino)},
                   static_cast<std::uint64_t>(file.st_size),
                   static_cast<std::int64_t>(file.st_mtim.tv_sec),
                   static_cast<std::int64_t>(file.st_mtim.tv_nsec)};
}
