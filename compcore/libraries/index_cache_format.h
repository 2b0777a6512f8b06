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
#include <string_view>
#include <vector>

#include "platform/types.h"

// Where a module's header and body lie in its library: byte offsets and
// first lines.
struct CachedSpans {
  i32 headerStart = 0;
  i32 headerEnd = 0;
  i16 headerLine = 0;
  i32 bodyStart = 0;
  i32 bodyEnd = 0;
  i16 bodyLine = 0;
};

struct CachedModule : CachedSpans {
  std::vector<std::string> names;
};

struct IndexCacheImage {
  u32 time = 0;
  std::string path;
  std::vector<CachedModule> modules;
};

// A decoded cache file whose texts stay in its bytes: each text is followed
// there by its NUL. The names of all entries lie in one list, in file order.
struct CachedEntry : CachedSpans {
  u16 nameCount = 0;
};
struct IndexCacheView {
  u32 time = 0;
  std::string_view path;
  std::vector<CachedEntry> entries;
  std::vector<std::string_view> names;
};

// The longest name a cache may hold, terminator excluded.
inline constexpr std::size_t kCachedNameLimit = 64;

// Writes the layout piece by piece: made with the file's head, then each
// entry's fields followed by its names.
class IndexCacheWriter {
 public:
  IndexCacheWriter(u32 time, std::string_view path, u16 entryCount);
  // The fields of one entry (anything with CachedSpans' offsets and lines).
  template <class Entry>
  void AddEntry(const Entry& entry, u16 nameCount) {
    u8 fields[4 + 4 + 2 + 4 + 4 + 2 + 2];
    u8* at = fields;
    at = Put(at, static_cast<u32>(entry.headerStart));
    at = Put(at, static_cast<u32>(entry.headerEnd));
    at = Put(at, static_cast<u16>(entry.headerLine));
    at = Put(at, static_cast<u32>(entry.bodyStart));
    at = Put(at, static_cast<u32>(entry.bodyEnd));
    at = Put(at, static_cast<u16>(entry.bodyLine));
    at = Put(at, nameCount);
    out_.insert(out_.end(), fields, at);
  }
  void AddName(std::string_view name) { Text(name); }
  std::vector<u8> Take() { return std::move(out_); }

 private:
  // Writes the value's bytes at at, lowest first; the end of them.
  template <class Unsigned>
  static u8* Put(u8* at, Unsigned value) {
    for (std::size_t i = 0; i < sizeof value; ++i) *at++ = static_cast<u8>(value >> (8 * i));
    return at;
  }
  void U16(u16 value);
  void U32(u32 value);
  void Text(std::string_view text);
  std::vector<u8> out_;
};

std::vector<u8> EncodeIndexCache(const IndexCacheImage& image);

// Decodes a cache file; false when it is not a well-formed cache whose
// offsets lie within a library of libraryLength bytes. The view holds on to
// the bytes; the image copies what it needs of them.
bool DecodeIndexCache(const u8* data, std::size_t size, u32 libraryLength, IndexCacheView* view);
bool DecodeIndexCache(const u8* data, std::size_t size, u32 libraryLength, IndexCacheImage* image);
