/*
 * Converts a library index to and from its cache bytes: time, path and entry count, then for each
 * entry its offsets, line numbers, name count and names. Every read goes through ByteReader, and
 * the first failed one ends the decoding. The view decoder leaves its texts pointing into the
 * caller's bytes; the image decoder runs it first and then copies the texts into strings of its
 * own.
 */
#include "compcore/libraries/index_cache_format.h"

#include <cstring>

namespace {

constexpr std::size_t kPathLimit = 4096;

// A cursor that refuses to read past the end of its bytes.
class ByteReader {
 public:
  ByteReader(const u8* data, std::size_t size) : data_(data), size_(size) {}

  bool U16(u16* value) {
    // at_ never exceeds size_, so this subtraction cannot wrap.
    if (size_ - at_ < 2) return false;
    *value = static_cast<u16>(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }
  bool U32(u32* value) {
    if (size_ - at_ < 4) return false;
    *value = 0;
    // The lowest byte is stored first, so the loop starts at the last: 34 12 00 00 in hex gives
    // 1234.
    for (int i = 3; i >= 0; --i) *value = *value << 8 | data_[at_ + static_cast<std::size_t>(i)];
    at_ += 4;
    return true;
  }
  bool I32(i32* value) {
    u32 raw = 0;
    if (!U32(&raw)) return false;
    *value = static_cast<i32>(raw);
    return true;
  }
  bool I16(i16* value) {
    u16 raw = 0;
    if (!U16(&raw)) return false;
    *value = static_cast<i16>(raw);
    return true;
  }
  // A length-prefixed text whose length counts its terminator; the text may
  // hold no other NUL and is at most limit bytes long.
  bool Text(std::string_view* text, std::size_t limit) {
    u16 length = 0;
    // Length 0 is refused because even an empty text has its terminator. A failure here can leave
    // the cursor past the length, so the caller must stop.
    if (!U16(&length) || length == 0 || length - 1u > limit || size_ - at_ < length) return false;
    const u8* start = data_ + at_;
    // For ABC the length is 4: the fourth byte must be NUL and the three before it must not.
    if (start[length - 1] != 0 || std::memchr(start, 0, length - 1u) != nullptr) return false;
    *text = std::string_view(reinterpret_cast<const char*>(start), length - 1u);
    at_ += length;
    return true;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const u8* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool Plausible(const CachedEntry& m, u32 libraryLength) {
  // The sign is tested before the cast, which would turn -1 into a huge offset. An offset equal to
  // the library's length is allowed, as an end may stand there.
  auto within = [libraryLength](i32 offset) { return offset >= 0 && static_cast<u32>(offset) <= libraryLength; };
  return within(m.headerStart) && within(m.headerEnd) && within(m.bodyStart) && within(m.bodyEnd) &&
         m.headerStart <= m.headerEnd && m.bodyStart <= m.bodyEnd && m.headerLine >= 0 && m.bodyLine >= 0;
}

}  // namespace

IndexCacheWriter::IndexCacheWriter(u32 time, std::string_view path, u16 entryCount) {
  // An estimate only; the vector grows when the names need more.
  out_.reserve(8 + path.size() + std::size_t{entryCount} * 64);
  U32(time);
  Text(path);
  U16(entryCount);
}

void IndexCacheWriter::U16(u16 value) {
  u8 bytes[sizeof value];
  out_.insert(out_.end(), bytes, Put(bytes, value));
}

void IndexCacheWriter::U32(u32 value) {
  u8 bytes[sizeof value];
  out_.insert(out_.end(), bytes, Put(bytes, value));
}

void IndexCacheWriter::Text(std::string_view text) {
  // The length counts the terminator, as ByteReader::Text expects, and must fit 16 bits: a text
  // may have at most 65534 bytes.
  U16(static_cast<u16>(text.size() + 1));
  out_.insert(out_.end(), text.begin(), text.end());
  out_.push_back(0);
}

std::vector<u8> EncodeIndexCache(const IndexCacheImage& image) {
  IndexCacheWriter out(image.time, image.path, static_cast<u16>(image.modules.size()));
  for (const CachedModule& m : image.modules) {
    out.AddEntry(m, static_cast<u16>(m.names.size()));
    for (const std::string& name : m.names) out.AddName(name);
  }
  return out.Take();
}

bool DecodeIndexCache(const u8* data, std::size_t size, u32 libraryLength, IndexCacheView* view) {
  ByteReader in(data, size);
  // Built apart and moved out at the end, so a refused cache leaves the caller's view as it was.
  IndexCacheView result;
  u16 count = 0;
  if (!in.U32(&result.time) || !in.Text(&result.path, kPathLimit) || result.path.empty() || !in.U16(&count))
    return false;
  result.entries.reserve(count);
  result.names.reserve(size / 3);  // a name takes its length and its NUL at least
  for (u16 i = 0; i < count; ++i) {
    CachedEntry& m = result.entries.emplace_back();
    if (!in.I32(&m.headerStart) || !in.I32(&m.headerEnd) || !in.I16(&m.headerLine) || !in.I32(&m.bodyStart) ||
        !in.I32(&m.bodyEnd) || !in.I16(&m.bodyLine) || !in.U16(&m.nameCount) || !Plausible(m, libraryLength))
      return false;
    for (u16 n = 0; n < m.nameCount; ++n) {
      if (!in.Text(&result.names.emplace_back(), kCachedNameLimit)) return false;
    }
  }
  // Bytes left over after the last name make the whole cache unusable.
  if (!in.AtEnd()) return false;
  *view = std::move(result);
  return true;
}

bool DecodeIndexCache(const u8* data, std::size_t size, u32 libraryLength, IndexCacheImage* image) {
  IndexCacheView view;
  if (!DecodeIndexCache(data, size, libraryLength, &view)) return false;
  IndexCacheImage result;
  result.time = view.time;
  result.path = view.path;
  auto name = view.names.begin();
  for (const CachedEntry& e : view.entries) {
    // Entries with 2 and 3 names take names 0 to 1 and 2 to 4 of the flat list. The decoder has
    // read exactly as many names as the counts add up to, so the range stays inside it.
    result.modules.push_back({e, std::vector<std::string>(name, name + e.nameCount)});
    name += e.nameCount;
  }
  *image = std::move(result);
  return true;
}
