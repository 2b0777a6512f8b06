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

// Each byte's text in a record: two lower-case hex digits and a blank, and a
// fourth character, so that a text is stored as one word (the next byte's
// text overwrites the fourth).
struct ByteTexts {
  char text[256][4];
  constexpr ByteTexts() : text() {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      text[b][0] = kDigits[b >> 4];
      text[b][1] = kDigits[b & 0xF];
      text[b][2] = ' ';
      text[b][3] = ' ';
    }
  }
};
constexpr ByteTexts kByteTexts;

// The room one record's text takes: its header, three characters a byte, a
// continuation (17) before each further 16 bytes, the line break, and one
// character past it.
constexpr std::size_t RecordTextRoom(int count) {
  return 32 + 3 * static_cast<std::size_t>(count) + 17 * static_cast<std::size_t>(count / 16) + 1;
}
constexpr std::size_t kRecordTextRoom = RecordTextRoom(kListingRecordMax);

char* PutPair(char* out, u32 value) {
  std::memcpy(out, kByteTexts.text[value & 0xFF], 2);
  return out + 2;
}

// One record's text at out, which has RecordTextRoom(count) characters of
// room; returns its end.
char* PutRecordText(char* out, u16 bank, u16 logical, const u8* data, int count) {
  out = bank <= 0xFF ? PutPair(out, bank) : PutHex(out, bank, 2);
  *out++ = ':';
  out = PutPair(PutPair(out, static_cast<u32>(logical) >> 8), logical);
  *out++ = '[';
  if (count >= 0x100) {
    out = PutPair(PutHex(out, static_cast<u32>(count) >> 8, 1), static_cast<u32>(count));
  } else if (count >= 0x10) {
    *out = ' ';
    out = PutPair(out + 1, static_cast<u32>(count));
  } else {
    out[0] = ' ';
    out[1] = ' ';
    out[2] = kByteTexts.text[count][1];
    out += 3;
  }
  std::memcpy(out, "] -> ", 5);
  out += 5;
  // Sixteen bytes a line; each further line starts with 16 blanks.
  for (int i = 0; i < count; i += 16) {
    if (i != 0) {
      std::memcpy(out, "\n                ", 17);
      out += 17;
    }
    const int end = std::min(count, i + 16);
    for (int k = i; k < end; ++k, out += 3) std::memcpy(out, kByteTexts.text[data[k]], 4);
  }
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

bool WriteRecordsText(std::FILE* out, const ListingRecords& listing) {
  constexpr std::size_t kPiece = 64 * 1024;
  const std::unique_ptr<char[]> piece(new char[kPiece + kRecordTextRoom]);
  char* const start = piece.get();
  char* end = start;
  bool written = true;
  auto put = [&] {
    const std::size_t size = static_cast<std::size_t>(end - start);
    written = std::fwrite(start, 1, size, out) == size && written;
    end = start;
  };
  const u8* bytes = listing.bytes.data();
  for (const ListingRecords::Record& record : listing.records) {
    end = PutRecordText(end, record.bank, record.logical, bytes + record.at, record.count);
    if (static_cast<std::size_t>(end - start) >= kPiece) put();
  }
  put();
  return written;
}
