// File names as stored in settings may come from another system: they may use
// '\' as the separator and a letter case that differs from the files on disk.
// The resolver finds the file they mean and keeps the real spelling.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The path with every '\' turned into '/'.
std::string ToHostSeparators(std::string_view path);

// The questions the resolver asks of the file system; a caller that may
// assume the disk unchanged for a while can answer them from what it has
// seen.
class PathLookups {
 public:
  virtual ~PathLookups() = default;
  // True when the path names an existing entry.
  virtual bool Exists(const std::string& path) = 0;
  // The entry names of the directory (the current one for an empty name),
  // valid until the next question; null when it cannot be read.
  virtual const std::vector<std::string>* Entries(const std::string& directory) = 0;
};

// Every question asked of the disk as it is now.
class DiskLookups : public PathLookups {
 public:
  bool Exists(const std::string& path) override;
  const std::vector<std::string>* Entries(const std::string& directory) override;

 private:
  std::vector<std::string> entries_;
};

// Reads the entry names of the directory (the current one for an empty
// name); false when it cannot be read.
bool ReadDirectoryEntries(const std::string& directory, std::vector<std::string>* names);

// The path of the existing file or directory that spelled names: the spelling
// itself when it exists, else the path found by matching each component
// without regard to case (an exact match wins; among several others the
// first in byte order). None when no such entry exists.
std::optional<std::string> ResolveExistingPath(std::string_view spelled);
// The same with the answers of the lookups.
std::optional<std::string> ResolveExistingPath(std::string_view spelled, PathLookups& lookups);

// The path under which a file named spelled is to be written: the existing
// entry when ResolveExistingPath finds one; else the directory part resolved
// like that and the last component as spelled.
std::string ResolvePathForWrite(std::string_view spelled);

// True when the two names are equal without regard to ASCII letter case.
bool EqualNoCase(std::string_view a, std::string_view b);
