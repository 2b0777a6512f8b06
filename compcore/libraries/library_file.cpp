#include "compcore/libraries/library_file.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/path_resolver.h"

std::string ResolveLibraryPath(const std::string& path) {
  if (path.empty()) return std::string();
  if (std::optional<std::string> found = ResolveExistingPath(path)) return *found;
  std::size_t end = path.find_last_not_of(' ');
  if (end != std::string::npos && end + 1 < path.size()) {
    if (std::optional<std::string> found = ResolveExistingPath(path.substr(0, end + 1))) return *found;
  }
  return std::string();
}

std::FILE* OpenLibraryFile(const std::string& path, const char* mode) {
  if (std::strchr(mode, 'r') != nullptr) {
    std::string found = ResolveLibraryPath(path);
    if (found.empty()) return nullptr;
    return std::fopen(found.c_str(), mode);
  }
  return std::fopen(ResolvePathForWrite(path).c_str(), mode);
}

bool LibraryFileStatus(const std::string& path, u32* modificationTime, u32* length) {
  std::string found = ResolveLibraryPath(path);
  struct stat info;
  if (found.empty() || stat(found.c_str(), &info) != 0) return false;
  if (modificationTime != nullptr) *modificationTime = static_cast<u32>(info.st_mtime);
  if (length != nullptr) *length = static_cast<u32>(info.st_size);
  return true;
}

bool LibraryFileExists(const std::string& path) { return !ResolveLibraryPath(path).empty(); }
