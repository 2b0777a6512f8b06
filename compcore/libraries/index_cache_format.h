// The byte layout of the index cache files (MD1: a library's modules, HX1: its
// function descriptions), little-endian, no padding:
//   u32 library time, u16 path length (NUL included), path, u16 entry count,
//   then per entry: i32 header start, i32 header end, i16 header line,
//   i32 body start, i32 body end, i16 body line, u16 name count, and per name
//   u16 length (NUL included) and the name with its NUL.
// Decoding checks every count, length, terminator and offset: a file that
// ends early, runs on past its entries or holds an implausible value is
// refused as a whole.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct CachedModule {
  i32 headerStart = 0;
  i32 headerEnd = 0;
  i16 headerLine = 0;
  i32 bodyStart = 0;
  i32 bodyEnd = 0;
  i16 bodyLine = 0;
  std::vector<std::string> names;
};

struct IndexCacheImage {
  u32 time = 0;
  std::string path;
  std::vector<CachedModule> modules;
};

// The longest name a cache may hold, terminator excluded.
inline constexpr std::size_t kCachedNameLimit = 64;

std::vector<u8> EncodeIndexCache(const IndexCacheImage& image);

// Decodes a cache file; false when it is not a well-formed cache whose
// offsets lie within a library of libraryLength bytes.
bool DecodeIndexCache(const u8* data, std::size_t size, u32 libraryLength, IndexCacheImage* image);
