#include "image/listing_records.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "support/number_text.h"
#include "support/xerr.h"

void ListingRecords::RefuseRecord() { throw xInternal(__FILE__, __LINE__); }

void ListingRecords::Get(const Record& record, ListingBlock& block) const {
  block.bank = record.bank;
  block.logical = record.logical;
  block.count = record.count;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(record.at), record.count, block.data);
  u32 sum = 0;
  for (u16 i = 0; i < record.count; ++i) sum += block.data[i];
  block.sum = static_cast<u16>(sum);
}

void ListingRecords::CutTo(std::size_t count) {
  if (count >= records.size()) return;
  bytes.resize(records[count].at);
  records.resize(count);
}

void ListingRecords::Clear() {
  records.clear();
  bytes.clear();
}

namespace {

// Each byte's text in a record, a blank before and after its two lower-case
// hex digits, so that a text is stored as one word one character before its
// place: that character is the blank after the text before it, or the last
// of the header or of a continuation.
struct ByteTexts {
  char text[256][4];
  constexpr ByteTexts() : text() {
    for (int b = 0; b < 256; ++b) {
      text[b][0] = ' ';
      text[b][1] = kHexPairs.lower[2 * b];
      text[b][2] = kHexPairs.lower[2 * b + 1];
      text[b][3] = ' ';
    }
  }
};
constexpr ByteTexts kByteTexts;

// The end of a header for each count below 0x100: the count as "%3x", then
// "] -> ".
struct CountTexts {
  char text[256][8];
  constexpr CountTexts() : text() {
    for (int count = 0; count < 256; ++count) {
      text[count][0] = ' ';
      text[count][1] = count >= 0x10 ? kHexPairs.lower[2 * count] : ' ';
      text[count][2] = kHexPairs.lower[2 * count + 1];
      text[count][3] = ']';
      text[count][4] = ' ';
      text[count][5] = '-';
      text[count][6] = '>';
      text[count][7] = ' ';
    }
  }
};
constexpr CountTexts kCountTexts;

// The room one record's text takes: its header, three characters a byte, a
// continuation (17) before each further 16 bytes and the line break.
constexpr std::size_t RecordTextRoom(int count) {
  return 32 + 3 * static_cast<std::size_t>(count) + 17 * static_cast<std::size_t>(count / 16) + 1;
}

char* PutPair(char* out, u32 value) {
  std::memcpy(out, kHexPairs.lower + 2 * (value & 0xFF), 2);
  return out + 2;
}

// The texts of data's first n bytes (n at most 16) at out, whose character
// before is a blank; returns their end. Entered at the count, with no loop:
// most records hold a few bytes. Inlined, as its caller is.
[[gnu::always_inline]] inline char* PutLineBytes(char* out, const u8* data, int n) {
  char* const at = out - 1;
  auto put = [at, data](int k) { std::memcpy(at + 3 * k, kByteTexts.text[data[k]], 4); };
  switch (n) {
    case 16: put(15); [[fallthrough]];
    case 15: put(14); [[fallthrough]];
    case 14: put(13); [[fallthrough]];
    case 13: put(12); [[fallthrough]];
    case 12: put(11); [[fallthrough]];
    case 11: put(10); [[fallthrough]];
    case 10: put(9); [[fallthrough]];
    case 9: put(8); [[fallthrough]];
    case 8: put(7); [[fallthrough]];
    case 7: put(6); [[fallthrough]];
    case 6: put(5); [[fallthrough]];
    case 5: put(4); [[fallthrough]];
    case 4: put(3); [[fallthrough]];
    case 3: put(2); [[fallthrough]];
    case 2: put(1); [[fallthrough]];
    case 1: put(0); [[fallthrough]];
    default: break;
  }
  return out + 3 * n;
}

// One record's text at out, which has RecordTextRoom(count) characters of
// room; returns its end. Inlined into the loop over a listing's records.
[[gnu::always_inline]] inline char* PutRecordText(char* out, u16 bank, u16 logical, const u8* data, int count) {
  out = bank <= 0xFF ? PutPair(out, bank) : PutHex(out, bank, 2);
  *out++ = ':';
  out = PutPair(PutPair(out, static_cast<u32>(logical) >> 8), logical);
  *out++ = '[';
  if (count < 0x100) {
    std::memcpy(out, kCountTexts.text[count], 8);
    out += 8;
  } else {
    out = PutPair(PutHex(out, static_cast<u32>(count) >> 8, 1), static_cast<u32>(count));
    std::memcpy(out, "] -> ", 5);
    out += 5;
  }
  // Sixteen bytes a line; each further line starts with 16 blanks.
  for (; count > 16; count -= 16, data += 16) {
    out = PutLineBytes(out, data, 16);
    std::memcpy(out, "\n                ", 17);
    out += 17;
  }
  out = PutLineBytes(out, data, count);
  *out++ = '\n';
  return out;
}

}  // namespace

void AppendRecordText(std::string& text, u16 bank, u16 logical, const u8* data, int count) {
  const std::size_t at = text.size();
  text.resize(at + RecordTextRoom(count));
  const char* end = PutRecordText(text.data() + at, bank, logical, data, count);
  text.resize(static_cast<std::size_t>(end - text.data()));
}

bool WriteRecordsText(std::FILE* out, const ListingRecords& listing, std::string_view trailer) {
  // The room of every record at most: a record's continuations number at
  // most its bytes / 16, so all of them at most all bytes / 16.
  const std::size_t byteCount = listing.bytes.size();
  const std::size_t room =
      RecordTextRoom(0) * listing.records.size() + 3 * byteCount + 17 * (byteCount / 16) + trailer.size();
  // Not cleared: only what is written into it goes out.
  const std::unique_ptr<char[]> text(new char[room]);
  char* end = text.get();
  const u8* bytes = listing.bytes.data();
  for (const ListingRecords::Record& record : listing.records)
    end = PutRecordText(end, record.bank, record.logical, bytes + record.at, record.count);
  if (!trailer.empty()) std::memcpy(end, trailer.data(), trailer.size());
  end += trailer.size();
  const std::size_t size = static_cast<std::size_t>(end - text.get());
  return std::fwrite(text.get(), 1, size, out) == size;
}
