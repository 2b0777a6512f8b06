#include "image/listing_records.h"

#include <algorithm>
#include <cstring>

#include "support/number_text.h"

void ListingRecords::Add(u16 bank, u16 logical, const u8* data, u16 count) {
  records.push_back(Record{bank, logical, count, bytes.size()});
  bytes.insert(bytes.end(), data, data + count);
}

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

// Each byte's text in a record: two lower-case hex digits and a blank.
struct ByteTexts {
  char text[256][3];
  constexpr ByteTexts() : text() {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      text[b][0] = kDigits[b >> 4];
      text[b][1] = kDigits[b & 0xF];
      text[b][2] = ' ';
    }
  }
};
constexpr ByteTexts kByteTexts;

}  // namespace

void AppendRecordText(std::string& text, u16 bank, u16 logical, const u8* data, int count) {
  char line[32 + kListingRecordMax * 3 + (kListingRecordMax / 16) * 17];
  char* end = PutHex(line, bank, 2);
  *end++ = ':';
  end = PutHex(end, logical, 4);
  *end++ = '[';
  end = PutHex(end, static_cast<u32>(count), 3, ' ');
  std::memcpy(end, "] -> ", 5);
  int length = static_cast<int>(end + 5 - line);
  // Sixteen bytes a line; each further line starts with 16 blanks.
  for (int i = 0; i < count; i += 16) {
    if (i != 0) {
      line[length++] = '\n';
      std::memset(line + length, ' ', 16);
      length += 16;
    }
    const int end = std::min(count, i + 16);
    for (int k = i; k < end; ++k) {
      std::memcpy(line + length, kByteTexts.text[data[k]], 3);
      length += 3;
    }
  }
  line[length++] = '\n';
  text.append(line, static_cast<std::size_t>(length));
}

bool WriteRecordsText(std::FILE* out, const ListingRecords& listing) {
  constexpr std::size_t kPiece = 64 * 1024;
  std::string text;
  text.reserve(kPiece + 4 * kListingRecordMax);
  bool written = true;
  auto put = [&] {
    written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && written;
    text.clear();
  };
  for (const ListingRecords::Record& record : listing.records) {
    AppendRecordText(text, record.bank, record.logical, listing.bytes.data() + record.at, record.count);
    if (text.size() >= kPiece) put();
  }
  put();
  return written;
}
