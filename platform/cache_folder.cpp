#include "platform/cache_folder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/file_read.h"
#include "platform/safe_file_write.h"

namespace {

const char* NonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0 ? value : nullptr;
}

}  // namespace

bool CacheOffByEnvironment() {
  const char* off = NonEmpty(kNoCacheVariable);
  return off != nullptr && std::string_view(off) != "0";
}

std::string UserCacheFolder() {
  if (CacheOffByEnvironment()) return {};
  // A relative XDG folder is no folder (the base directory rules).
  if (const char* xdg = NonEmpty("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/vek";
  if (const char* home = NonEmpty("HOME")) return std::string(home) + "/.cache/vek";
  return {};
}

std::optional<std::string> ReadCacheEntry(const std::string& folder, const std::string& name) {
  if (folder.empty()) return std::nullopt;
  std::string bytes;
  if (ReadRegularFile(folder + "/" + name, &bytes) != FileReadStatus::kRead) return std::nullopt;
  return bytes;
}

bool WriteCacheEntry(const std::string& folder, const std::string& name, std::string_view bytes) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The entry's own check refuses one cut short by a crash.
  return WriteFileReplacing(folder + "/" + name, bytes, WriteDurability::kUnsynced);
}

u64 CacheKeyHash(std::string_view bytes) {
  u64 hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}
