// A file as the system knows it, whatever name reaches it: its device and
// inode. Two names (hard links, a symbolic link, a path through "..", another
// letter case on a file system that ignores it) are one file exactly when
// their identities are equal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file the path leads to (symbolic links followed);
// none when nothing is there.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether the two paths name one file: by identity when both exist, else by
// their spelling, letter case counting (a file not made yet is the name).
bool SameFile(const std::string& a, const std::string& b);
