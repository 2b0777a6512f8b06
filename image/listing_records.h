// The records of a download listing held in memory: each record's header and
// where its bytes lie in one byte store. The listing's text is made from them
// (one line of header and hex bytes a record), and the image straight from
// them without reading the text back.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "support/byte_runs.h"

// The largest record a listing holds.
inline constexpr int kListingRecordMax = 512;

// One listing record.
struct ListingBlock {
  u16 bank = 0;
  u16 logical = 0;
  u16 count = 0;
  u8 data[kListingRecordMax] = {};
  u16 sum = 0;  // of the data bytes, mod 65536
};

struct ListingRecords {
  struct Record {
    u16 bank;
    u16 logical;
    u16 count;
    std::size_t at;
  };
  std::vector<Record> records;
  ByteRunVector bytes;

  // count is at most kListingRecordMax (more raises xInternal).
  void Add(u16 bank, u16 logical, const u8* data, u16 count) {
    if (count > kListingRecordMax) RefuseRecord();
    records.push_back(Record{bank, logical, count, bytes.size()});
    AppendByteRun(bytes, data, count);
  }
  void Add(const ListingBlock& block) { Add(block.bank, block.logical, block.data, block.count); }
  // The record as a block, with the sum of its bytes.
  void Get(const Record& record, ListingBlock& block) const;
  // Keeps the first count records.
  void CutTo(std::size_t count);
  void Clear();

 private:
  // A longer record fits no block, nor the room its text is made in.
  [[noreturn]] static void RefuseRecord();
};

// Appends one record's text: "%02x:%04x[%3x] -> " and "%02x " for each byte,
// a line break and 16 blanks after every 16th byte when more follow, a line
// break at the end.
void AppendRecordText(std::string& text, u16 bank, u16 logical, const u8* data, int count);
// Writes the text of all records, in order, then the trailer: made in one
// buffer and handed to the stream in one call (an unbuffered stream writes it
// in one system call). False when the stream did not take all of it.
bool WriteRecordsText(std::FILE* out, const ListingRecords& listing, std::string_view trailer = {});
