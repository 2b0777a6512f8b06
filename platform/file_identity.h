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

// What a path showed at one moment: whether the name itself is a symbolic
// link, and the identity, size and last modification of the file it leads
// to. Another program's write, its replacement of the file, or a swap of the
// file for a link changes it.
struct FileStamp {
  bool isLink = false;
  FileIdentity file;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the path now; none when nothing (or a link to nothing) is there.
std::optional<FileStamp> StampOf(const std::string& path);
