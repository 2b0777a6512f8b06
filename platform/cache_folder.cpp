#include "platform/cache_folder.h"

#include <cstdlib>
#include <cstring>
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

namespace {

constexpr u64 kHashPrime = 0x9E3779B97F4A7C15ull;

u64 MixWord(u64 hash, u64 word) {
  word *= 0xBF58476D1CE4E5B9ull;
  word ^= word >> 31;
  return (hash ^ word) * kHashPrime;
}

// The final mix: every bit of the sum moves every bit of the result.
u64 Finish(u64 hash) {
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 33);
}

}  // namespace

u64 CacheKeyHash(std::string_view bytes) {
  // Eight bytes a step; the length goes in first, so that texts that differ
  // only in trailing zero bytes differ.
  u64 hash = MixWord(0x6A09E667F3BCC908ull, bytes.size());
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    u64 word;
    std::memcpy(&word, p, 8);
    hash = MixWord(hash, word);
  }
  if (left > 0) {
    u64 word = 0;
    std::memcpy(&word, p, left);
    hash = MixWord(hash, word);
  }
  return Finish(hash);
}
