// The folder where results that can be computed again are kept, keyed by
// their content: $XDG_CACHE_HOME/vek, or ~/.cache/vek. An entry is written to
// a file of its own beside the target and renamed over it, so that a reader
// sees a whole entry or none; a folder that cannot be made or written only
// costs the time to compute again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

// The environment variable that turns every cache off (any value but empty
// or "0").
inline constexpr const char* kNoCacheVariable = "VEK_NO_CACHE";

// True when the environment turns the cache off.
bool CacheOffByEnvironment();

// The user's cache folder for the program, or empty when the environment
// names no home (or turns the cache off).
std::string UserCacheFolder();

// The whole entry, or nothing when it cannot be read.
std::optional<std::string> ReadCacheEntry(const std::string& folder, const std::string& name);

// Makes the folder when needed and puts the entry in place whole; false when
// anything failed (nothing is then left behind).
bool WriteCacheEntry(const std::string& folder, const std::string& name, std::string_view bytes);

// A 64-bit hash of the bytes, eight at a time, for entry names: the entries hold their
// whole key and compare it, so a collision is a miss, never a wrong result.
u64 CacheKeyHash(std::string_view bytes);
