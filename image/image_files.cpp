#include "image/image_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "image/compile_outputs.h"
#include "image/crc16.h"
#include "image/download_listing.h"
#include "image/output_folder.h"
#include "platform/file_read.h"
#include "platform/safe_file_write.h"
#include "support/byte_runs.h"
#include "support/number_text.h"
#include "support/session_reset.h"
#include "support/xerr.h"

u32 gImageLowAddress = 0;
bool gImageIsBin = false;
u32 gImageOrigin = 0;

namespace {

constexpr u32 kSpace = 0x100000;
constexpr u32 kKB = 1024;

std::vector<ListingBlock> gBiosBlocks;

void ResetImageGeometry() {
  gImageLowAddress = 0;
  gImageIsBin = false;
  gImageOrigin = 0;
}

// The BIOS blocks outlive builds: a BIOS build leaves them for the programs.
void ResetBiosBlocks() {
  gBiosBlocks.clear();
  gBiosBlocks.shrink_to_fit();
}

VEK_SESSION_RESET const SessionReset kBuildReset(ResetRank::kImage, StateLife::kBuild, "image/image_files",
                                                 ResetImageGeometry);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kImage, StateLife::kRun, "image/image_files",
                                               ResetBiosBlocks);

// The value of each character as a hex digit, -1 for the others.
struct HexDigitTable {
  signed char value[256];
  constexpr HexDigitTable() : value() {
    for (int c = 0; c < 256; ++c) {
      value[c] = c >= '0' && c <= '9' ? static_cast<signed char>(c - '0')
                 : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                 : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                        : static_cast<signed char>(-1);
    }
  }
};
constexpr HexDigitTable kHexDigits;

int HexDigit(char c) { return kHexDigits.value[static_cast<unsigned char>(c)]; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Marks the image's units [physical, physical + count) as written.
void MarkBlockUnits(u32 physical, u32 count) { MarkWrittenUnits(physical, count); }

}  // namespace

namespace {

u32 PhysicalOf(u16 bank, u16 logical) { return (static_cast<u32>(bank) * 4096 + logical) % kSpace; }

}  // namespace

u32 BlockPhysical(const ListingBlock& block) { return PhysicalOf(block.bank, block.logical); }

int ListingReader::Next(ListingBlock& block) {
  auto skipBlanks = [&] {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  };
  // Up to `width` hex digits after optional white space; -1 when none.
  auto hex = [&](int width) -> long {
    skipBlanks();
    long value = 0;
    int digits = 0;
    for (int d; digits < width && at_ < text_.size() && (d = HexDigit(text_[at_])) >= 0; ++digits, ++at_)
      value = value * 16 + d;
    return digits > 0 ? value : -1;
  };
  auto literal = [&](char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  };
  for (;;) {
    skipBlanks();
    if (at_ >= text_.size()) return -1;
    if (text_[at_] != '*') break;
    std::size_t end = text_.find('\n', at_);
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
  }
  long bank = hex(2);
  if (bank < 0 || !literal(':')) return -2;
  long logical = hex(4);
  if (logical < 0 || !literal('[')) return -2;
  long count = hex(4);
  if (count < 0 || !literal(']')) return -2;
  skipBlanks();
  if (!literal('-') || !literal('>')) return -2;
  if (count > kListingRecordMax) return -2;
  block.bank = static_cast<u16>(bank);
  block.logical = static_cast<u16>(logical);
  block.count = static_cast<u16>(count);
  // The data bytes as hex(2) reads them, with the position held locally: the
  // byte stores could otherwise alias it and the text.
  const char* text = text_.data();
  const std::size_t size = text_.size();
  std::size_t at = at_;
  u32 sum = 0;
  for (long i = 0; i < count; ++i) {
    while (at < size && IsBlank(text[at])) ++at;
    int value = at < size ? HexDigit(text[at]) : -1;
    // A record cut short is a damaged listing, not its end.
    if (value < 0) {
      at_ = at;
      return -2;
    }
    ++at;
    int low = at < size ? HexDigit(text[at]) : -1;
    if (low >= 0) {
      value = value * 16 + low;
      ++at;
    }
    block.data[i] = static_cast<u8>(value);
    sum += static_cast<u32>(value);
  }
  at_ = at;
  block.sum = static_cast<u16>(sum);
  return 0;
}

DLSegment MergeSegment(const DLSegment& a, const DLSegment& b) {
  u32 start = std::min(a.start, b.start);
  u32 end = std::max(a.start + a.length, b.start + b.length);
  return DLSegment{start, end - start};
}

namespace {

// The ranges overlap or leave a gap of at most one byte (end = start +
// length); a range covering the other also touches it.
bool Touches(const DLSegment& r, const DLSegment& s) {
  u64 rEnd = static_cast<u64>(r.start) + r.length;
  u64 sEnd = static_cast<u64>(s.start) + s.length;
  return s.start <= rEnd + 1 && r.start <= sEnd + 1;
}

}  // namespace

void DLSegList::Add(const DLSegment& segment) {
  auto hit = std::find_if(segments_.begin(), segments_.end(),
                          [&](const DLSegment& r) { return Touches(r, segment); });
  if (hit == segments_.end()) {
    auto after = std::find_if(segments_.begin(), segments_.end(),
                              [&](const DLSegment& r) { return r.start >= segment.start; });
    segments_.insert(after, segment);
    return;
  }
  *hit = MergeSegment(*hit, segment);
  auto next = hit + 1;
  while (next != segments_.end() && Touches(*hit, *next)) {
    *hit = MergeSegment(*hit, *next);
    next = segments_.erase(next);
    hit = next - 1;
  }
}

namespace {

// Reads the listing's records into *parsed; false for a damaged listing (the
// records before the damage are kept).
bool ParseListing(std::string_view listing, ListingRecords* parsed) {
  ListingReader reader(listing);
  ListingBlock block;
  for (;;) {
    int got = reader.Next(block);
    if (got == -1) return true;
    if (got == -2) return false;
    parsed->Add(block);
  }
}

ImageGeometry Geometry(const ListingRecords& listing, const ImageOptions& options, DLSegList* segments) {
  ImageGeometry g;
  if (segments != nullptr) {
    for (const ListingRecords::Record& record : listing.records)
      segments->Add(DLSegment{PhysicalOf(record.bank, record.logical), record.count});
  }
  bool any = false;
  u32 top = 0;
  for (const ListingRecords::Record& record : listing.records) {
    if (record.count == 0) continue;
    any = true;
    const u32 start = PhysicalOf(record.bank, record.logical);
    const u32 last = (start + record.count - 1) % kSpace;
    g.lowAddress = std::min(g.lowAddress, start);
    // The 4 KB margin never takes the top past the end of the space. The
    // top follows the records in their order: a record raises it only when
    // it ends past the top so far.
    if (last > top * kKB) top = std::min<u32>(last / kKB + 4, 1024);
  }
  // The base is the KB of the lowest record.
  g.baseKB = static_cast<u16>(g.lowAddress / kKB);
  if (!any) {
    g.baseKB = 0;
    g.lowAddress = 0;
  }
  // An image the board reads at physical addresses starts at 0.
  if (options.biosCodeMode || options.flashEraseNeeded || options.tcpLink) {
    g.baseKB = 0;
    g.lowAddress = 0;
  }
  g.topKB = static_cast<u16>(top);
  g.spanKB = static_cast<u16>(top - std::min<u32>(top, g.baseKB));
  return g;
}

// ScanListing, keeping the records in *parsed. A damaged listing gives the
// segments of the records before the damage and a geometry with its error.
ImageGeometry ScanRecords(std::string_view listing, const ImageOptions& options, DLSegList* segments,
                          ListingRecords* parsed) {
  bool whole = ParseListing(listing, parsed);
  ImageGeometry g = Geometry(*parsed, options, segments);
  if (whole) return g;
  ImageGeometry damaged;
  damaged.error = true;
  return damaged;
}

}  // namespace

ImageGeometry ScanListing(std::string_view listing, const ImageOptions& options, DLSegList* segments) {
  ListingRecords parsed;
  return ScanRecords(listing, options, segments, &parsed);
}

namespace {

// Writes bytes at physical addresses into the image, growing it with 0xFF when
// they lie past its end; bytes below the origin are left out.
void PutBytesAnywhere(BinaryImage& image, u32 physical, const u8* bytes, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    u32 p = (physical + i) % kSpace;
    if (p < image.origin) continue;
    u32 at = p - image.origin;
    if (at >= image.bytes.size()) image.bytes.resize(at + 1, 0xFF);
    image.bytes[at] = bytes[i];
  }
}

// PutBytesAnywhere; a run inside the image as it is, past the origin and not
// wrapping at the end of the space, is one copy made in place.
inline void PutBytes(BinaryImage& image, u32 physical, const u8* bytes, u32 count) {
  if (physical >= image.origin && physical + count <= kSpace &&
      physical - image.origin + count <= image.bytes.size()) {
    // Most records are a few bytes (a patched byte the most common): copied
    // in line.
    CopyByteRun(image.bytes.data() + (physical - image.origin), bytes, count);
    return;
  }
  PutBytesAnywhere(image, physical, bytes, count);
}

void WriteBiosBlocks(BinaryImage& image, const ImageOptions& options) {
  if (options.biosCodeMode) return;
  for (const ListingBlock& block : gBiosBlocks) {
    u32 start = BlockPhysical(block);
    if (start + block.count <= image.origin) continue;
    PutBytes(image, start, block.data, block.count);
    if (options.flashEraseNeeded || options.tcpLink) MarkBlockUnits(start, block.count);
  }
}

void CopyListingToImage(const ListingRecords& listing, BinaryImage& image, const ImageOptions& options) {
  const std::vector<ListingRecords::Record>& records = listing.records;
  if (options.biosCodeMode) {
    gBiosBlocks.clear();
    gBiosBlocks.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) listing.Get(records[i], gBiosBlocks[i]);
  }
  // Records that follow each other both in the image and in the byte store
  // (code written in order) go in as one copy.
  for (std::size_t i = 0; i < records.size();) {
    const u32 start = PhysicalOf(records[i].bank, records[i].logical);
    const std::size_t at = records[i].at;
    u32 length = records[i].count;
    std::size_t next = i + 1;
    for (; next < records.size() && records[next].at == at + length &&
           PhysicalOf(records[next].bank, records[next].logical) == start + length;
         ++next) {
      length += records[next].count;
    }
    PutBytes(image, start, listing.bytes.data() + at, length);
    i = next;
  }
}

}  // namespace

bool StampImageCrc(BinaryImage& image, const ImageOptions& options) {
  u32 field = options.skipWordOffset;
  if (field < image.origin || field - image.origin + 2 > image.bytes.size()) return false;
  // The CRC of the image with both fields taken as zero. Offsets below the
  // origin hold only the two fields, as zero bytes, which leave a zero CRC
  // unchanged.
  std::vector<std::pair<std::size_t, u8>> saved;
  for (auto [start, width] : {std::pair<u32, u32>{options.skipWordOffset, 2}, {options.skipLongOffset, 4}}) {
    for (u32 i = 0; i < width; ++i) {
      u32 physical = start + i;
      if (physical < image.origin || physical - image.origin >= image.bytes.size()) continue;
      std::size_t k = physical - image.origin;
      saved.emplace_back(k, image.bytes[k]);
      image.bytes[k] = 0;
    }
  }
  u16 crc = Crc16(image.bytes.data(), image.bytes.size());
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) image.bytes[it->first] = it->second;
  std::size_t at = field - image.origin;
  image.bytes[at] = options.includeTimeStamp ? static_cast<u8>(crc & 0xFF) : 0xFF;
  image.bytes[at + 1] = options.includeTimeStamp ? static_cast<u8>(crc >> 8) : 0xFF;
  return true;
}

namespace {

u16 BuildImage(const ListingRecords& parsed, const ImageGeometry& g, const ImageOptions& options, BinaryImage& out) {
  if (g.error) return 2;
  u16 span = g.spanKB;
  u16 base = g.baseKB;
  if (options.isBin) {
    base = 0;
    span = g.topKB;
  }
  gImageIsBin = options.isBin;
  gImageLowAddress = g.lowAddress;
  out.baseKB = base;
  out.origin = options.isBin && !options.zeroPad ? g.lowAddress : static_cast<u32>(base) * kKB;
  u32 end = static_cast<u32>(base + span) * kKB;
  out.bytes.assign(end > out.origin ? end - out.origin : 0, 0xFF);
  gImageOrigin = out.origin;
  if (options.includeBios) WriteBiosBlocks(out, options);
  CopyListingToImage(parsed, out, options);
  if (options.includeBios && !options.biosCodeMode && !StampImageCrc(out, options)) return 5;
  return 0;
}

}  // namespace

u16 BuildBinaryImage(std::string_view listing, const ImageOptions& options, DLSegList* segments, BinaryImage& out) {
  if (segments != nullptr) segments->Clear();
  ListingRecords parsed;
  ImageGeometry g = ScanRecords(listing, options, segments, &parsed);
  return BuildImage(parsed, g, options, out);
}

u16 BuildBinaryImage(const ListingRecords& listing, const ImageOptions& options, DLSegList* segments,
                     BinaryImage& out) {
  if (segments != nullptr) segments->Clear();
  return BuildImage(listing, Geometry(listing, options, segments), options, out);
}

namespace {

char* PutHexPair(char* out, u32 b) {
  std::memcpy(out, kHexPairs.upper + 2 * (b & 0xFF), 2);
  return out + 2;
}

// Sixteen bytes in the lanes of one vector register.
using ByteLanes = u8 __attribute__((vector_size(16)));

// The upper-case hex digits of the nibbles in a vector, one a lane: '0' + n,
// 7 more from 10 on.
ByteLanes HexDigitLanes(ByteLanes nibbles) {
  return nibbles + '0' + (reinterpret_cast<ByteLanes>(nibbles > 9) & 7);
}

// The upper-case hex text of 16 bytes, first byte first: the high and low
// nibbles interleaved, then made digits, 16 characters at a time.
void PutSixteenHexPairs(char* out, const u8* bytes) {
  ByteLanes lanes;
  std::memcpy(&lanes, bytes, sizeof lanes);
  const ByteLanes high = lanes >> 4;
  const ByteLanes low = lanes & 0xF;
  const ByteLanes first =
      __builtin_shufflevector(high, low, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const ByteLanes second =
      __builtin_shufflevector(high, low, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  const ByteLanes text[2] = {HexDigitLanes(first), HexDigitLanes(second)};
  std::memcpy(out, text, sizeof text);
}

// The sum of 32 bytes, eight at a time: the bytes of each word added in
// 16-bit lanes (at most 8 x 255 each), then the lanes added.
u32 SumOf32(const u8* bytes) {
  constexpr u64 kEvenBytes = 0x00FF00FF00FF00FFull;
  u64 lanes = 0;
  for (int i = 0; i < 32; i += 8) {
    u64 word;
    std::memcpy(&word, bytes + i, 8);
    lanes += (word & kEvenBytes) + (word >> 8 & kEvenBytes);
  }
  return static_cast<u32>((lanes * 0x0001000100010001ull) >> 48);
}

// One data record of 32 bytes at a 16-bit offset; returns the end of its line.
char* PutHexRecord(char* out, u32 offset, const u8* bytes) {
  std::memcpy(out, ":20", 3);
  out = PutHexPair(out + 3, offset >> 8);
  out = PutHexPair(out, offset);
  out[0] = '0';
  out[1] = '0';
  out += 2;
  // A copy of the bytes: the text's stores cannot change it, so each byte is
  // read once.
  u8 data[32];
  std::memcpy(data, bytes, sizeof data);
  const u32 sum = 0x20 + (offset >> 8) + (offset & 0xFF) + SumOf32(data);
  PutSixteenHexPairs(out, data);
  PutSixteenHexPairs(out + 32, data + 16);
  out = PutHexPair(out + 64, 0x100 - (sum & 0xFF));
  *out = '\n';
  return out + 1;
}

// The room of the HEX text of an image of size bytes at most: a data record
// (76 characters) for each 32 bytes begun, a segment record (":02000002",
// at most 8 digits of segment, 4 more and the line break) for each 32 KB
// begun, the end record (12).
std::size_t HexTextRoom(std::size_t size) { return (size / 32 + 1) * 76 + (size / 0x8000 + 1) * 24 + 12; }

// The HEX text of image at out, which has HexTextRoom(image.size()) of room;
// returns its end.
char* PutHexText(char* out, const std::vector<u8>& image) {
  const std::size_t size = image.size();
  const u8* bytes = image.data();
  u32 segment = 0;
  for (std::size_t at = 0; at < size; at += 0x8000) {
    std::memcpy(out, ":02000002", 9);
    out = PutHex(out + 9, segment, 2, '0', true);
    out[0] = '0';
    out[1] = '0';
    out = PutHexPair(out + 2, 0x100 - ((4 + segment) & 0xFF));
    *out++ = '\n';
    const std::size_t end = std::min(size, at + 0x8000);
    std::size_t k = at;
    for (; k + 32 <= end; k += 32) out = PutHexRecord(out, static_cast<u32>(k - at), bytes + k);
    if (k < end) {
      // A short last piece, padded with 0xFF.
      u8 last[32];
      std::fill(std::begin(last), std::end(last), u8{0xFF});
      std::copy(bytes + k, bytes + end, last);
      out = PutHexRecord(out, static_cast<u32>(k - at), last);
    }
    segment += 8;
  }
  std::memcpy(out, ":00000001FF\n", 12);
  return out + 12;
}

}  // namespace

std::string MakeHexText(const std::vector<u8>& image) {
  std::string text(HexTextRoom(image.size()), '\0');
  text.resize(static_cast<std::size_t>(PutHexText(text.data(), image) - text.data()));
  return text;
}

bool WriteHexFile(const std::string& path, const std::vector<u8>& image, WriteDurability durability) {
  // Made in one buffer (not cleared: only what is written into it goes out),
  // written in one call.
  const std::unique_ptr<char[]> text(new char[HexTextRoom(image.size())]);
  const char* end = PutHexText(text.get(), image);
  return WriteFileReplacing(path, std::string_view(text.get(), static_cast<std::size_t>(end - text.get())),
                            durability);
}

std::string MakeImageFileName(const std::string& sourcePath, const char* ext) {
  return WithFileExtension(OutputPathFor(sourcePath), ext);
}

std::string WithFileExtension(const std::string& source, const char* ext) {
  std::size_t slash = source.find_last_of('/');
  std::size_t dot = source.find_last_of('.');
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string stem = hasExt ? source.substr(0, dot) : source;
  if (stem.empty() || stem.back() == '/' || ext == nullptr || *ext == '\0') throw xInternal(__FILE__, __LINE__);
  return stem + "." + ext;
}

u16 ListingToImages(const std::string& file, bool keepListing, const char* listingExt, const char* hexExt,
                    const char* binExt, ImageOptions options, DLSegList* segments, u16* baseKB,
                    BinaryImage* imageOut, std::string* failedFile) {
  std::string listingName = MakeImageFileName(file, listingExt);
  std::string hexName = MakeImageFileName(file, hexExt);
  std::string binName = MakeImageFileName(file, binExt);
  std::string ext(binExt);
  options.isBin = ext.size() >= 3 && (ext[0] | 0x20) == 'b' && (ext[1] | 0x20) == 'i' && (ext[2] | 0x20) == 'n';
  BinaryImage image;
  u16 result = 0;
  ListingRecords records;
  if (TakeFinishedListing(listingName, &records)) {
    result = BuildBinaryImage(records, options, segments, image);
  } else {
    std::string listing;
    if (ReadRegularFile(listingName, &listing) != FileReadStatus::kRead) return 1;
    result = BuildBinaryImage(listing, options, segments, image);
  }
  if (baseKB != nullptr) *baseKB = image.baseKB;
  if (result != 0) return result;
  std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size());
  auto cannotWrite = [&](const std::string& name, u16 code) {
    if (failedFile != nullptr) *failedFile = name;
    return code;
  };
  // Both are checked before either is written: a refused HEX file leaves no
  // new binary image beside it.
  if (!OutputMayBeWritten(binName)) return cannotWrite(binName, 1);
  if (!OutputMayBeWritten(hexName)) return cannotWrite(hexName, 6);
  if (!WriteFileReplacing(binName, bytes, WriteDurability::kUnsynced)) return cannotWrite(binName, 1);
  if (!WriteHexFile(hexName, image.bytes, WriteDurability::kUnsynced)) return cannotWrite(hexName, 6);
  if (!keepListing) std::remove(listingName.c_str());
  if (imageOut != nullptr) *imageOut = std::move(image);
  return 0;
}

const std::vector<ListingBlock>& SavedBiosBlocks() { return gBiosBlocks; }
void RestoreBiosBlocks(std::vector<ListingBlock> blocks) { gBiosBlocks = std::move(blocks); }
