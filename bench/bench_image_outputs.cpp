// The image outputs of a build made from what the compile recorded: the
// listing records' text, the HEX text of the image, the image's CRC and the
// debug-point dump, each for about the size the 10,000-line program gives
// (25,000 records, a 320 KB image, 10,000 points).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "image/crc16.h"
#include "image/debug_points.h"
#include "image/image_files.h"
#include "image/listing_records.h"
#include "support/addr24.h"
#include "support/session_reset.h"

namespace {

// The generator has a fixed seed, so every run works on the same bytes; each byte is the low eight
// bits of one draw.
std::vector<u8> RandomBytes(std::size_t count) {
  std::mt19937 random(1);
  std::vector<u8> bytes(count);
  for (u8& b : bytes) b = static_cast<u8>(random());
  return bytes;
}

void BM_ListingRecordsText(benchmark::State& state) {
  const std::vector<u8> bytes = RandomBytes(400);
  ListingRecords records;
  std::mt19937 random(2);
  u32 logical = 0;
  for (int i = 0; i < 25000; ++i) {
    // Counts run from 1 to 17 and start offsets from 0 to 299, so a record takes in at most the
    // first 316 of the 400 bytes.
    u16 count = static_cast<u16>(random() % 17 + 1);
    // The running address is kept in 32 bits and cut to 16 here; at about 9 bytes a record it
    // wraps past FFFF after some 7,300 records.
    records.Add(0x12, static_cast<u16>(logical), bytes.data() + random() % 300, count);
    logical += count;
  }
  // Writing to /dev/null keeps the formatting and stdio's buffering in the measured time, but no
  // disk.
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) benchmark::DoNotOptimize(WriteRecordsText(sink, records));
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.records.size()));
}
BENCHMARK(BM_ListingRecordsText)->Unit(benchmark::kMicrosecond);

void BM_HexTextOfImage(benchmark::State& state) {
  const std::vector<u8> image = RandomBytes(320 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(MakeHexText(image));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_HexTextOfImage)->Unit(benchmark::kMicrosecond);

void BM_CrcOfImage(benchmark::State& state) {
  const std::vector<u8> image = RandomBytes(320 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(Crc16(image.data(), image.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_CrcOfImage)->Unit(benchmark::kMicrosecond);

void BM_DebugPointDump(benchmark::State& state) {
  // The points go into session state, not into a local object, hence a reset before the first one
  // and another after the last dump.
  ResetCompileSession();
  BeginDebugPointFile("/tmp/generated.c", 1, 1, MakeAddr24(0x12, 0xE000));
  for (u32 i = 0; i < 10000; ++i) {
    // Lines count up from 2, columns cycle through 1 to 40, and addresses step by 6 within E000 to
    // FFFF: i = 1366 gives 8196 % 8192 = 4, so E004.
    RegisterDebugPoint("/tmp/generated.c", static_cast<u16>(i + 2), static_cast<u16>(i % 40 + 1),
                       MakeAddr24(0x12, 0xE000 + (i * 6) % 0x2000));
    SaveDebugPointState();
  }
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) WriteDebugPointDump(sink);
  std::fclose(sink);
  ResetCompileSession();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DebugPointDump)->Unit(benchmark::kMicrosecond);

}  // namespace
