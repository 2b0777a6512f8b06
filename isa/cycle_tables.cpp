/*
 * Gives the clock cycles of one disassembled instruction from the hexadecimal code bytes printed
 * on its line. ClockCycles reads the bytes, steps over an ioi, ioe or altd prefix and looks the
 * opcode up in the main table. The zero entries there, CB, DD, ED and FD, send it on to a table
 * indexed by the second byte. PrefixExtraCycles then adds what the prefix costs.
 */
#include "isa/cycle_tables.h"

#include <cstring>

namespace {

constexpr u8 R = kCyclesConditionalReturn;

struct Entry {
  u8 opcode;
  u8 cycles;
};

// Opcodes missing from the list keep 0, and a repeated opcode takes its last value.
constexpr CycleTable FromEntries(std::initializer_list<Entry> entries) {
  CycleTable t{};
  for (const Entry& e : entries) t[e.opcode] = e.cycles;
  return t;
}

constexpr CycleTable BuildCb() {
  CycleTable t{};
  for (int op = 0; op < 256; ++op) {
    // The low three bits pick the operand and 6 is the one in memory, so CB 46 costs 7 and CB 86
    // costs 10.
    bool memory = (op & 7) == 6;
    // Tested first because 30 to 37 hold no instruction; 36 would otherwise get the 10 of a memory
    // operand.
    if (op >= 0x30 && op <= 0x37) t[op] = 0;
    else if (!memory) t[op] = 4;
    else t[op] = (op >= 0x40 && op <= 0x7F) ? 7 : 10;
  }
  return t;
}

// Second bytes that cost the same after DD and FD; each table adds those it has alone.
#define VEK_DD_COMMON                                                                                      \
  {0x09, 4}, {0x19, 4}, {0x21, 8}, {0x22, 15}, {0x23, 4}, {0x29, 4}, {0x2A, 13}, {0x2B, 4}, {0x34, 12},     \
      {0x35, 12}, {0x36, 11}, {0x39, 4}, {0x46, 9}, {0x4E, 9}, {0x56, 9}, {0x5E, 9}, {0x64, 12}, {0x65, 15}, \
      {0x66, 9}, {0x6C, 10}, {0x6D, 13}, {0x6E, 9}, {0x70, 10}, {0x71, 10}, {0x72, 10}, {0x73, 10},          \
      {0x74, 10}, {0x75, 10}, {0x76, 10}, {0x77, 10}, {0x7C, 4}, {0x7D, 4}, {0x7E, 9}, {0x86, 9}, {0x8E, 9},   \
      {0x96, 9}, {0x9E, 9}, {0xA6, 9}, {0xAE, 9}, {0xB6, 9}, {0xBE, 9}, {0xC4, 11}, {0xCB, 13}, {0xCC, 4},    \
      {0xD4, 13}, {0xDC, 4}, {0xE1, 9}, {0xE3, 15}, {0xE4, 11}, {0xE5, 12}, {0xE9, 6}, {0xEC, 4}, {0xF4, 13},  \
      {0xF9, 4}, {0xFC, 4}

}  // namespace

const CycleTable kCyclesMain = {
    2,  6, 7,  2, 2,  2,  4, 2,  2, 2, 6,  2, 2,  2,  4, 2,   // 0_
    5,  6, 7,  2, 2,  2,  4, 2,  5, 2, 6,  2, 2,  2,  4, 2,   // 1_
    5,  6, 13, 2, 2,  2,  4, 4,  5, 2, 11, 2, 2,  2,  4, 2,   // 2_
    5,  6, 10, 2, 8,  8,  7, 2,  5, 2, 9,  2, 2,  2,  4, 2,   // 3_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // 4_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // 5_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // 6_
    6,  6, 6,  6, 6,  6,  2, 6,  2, 2, 2,  2, 2,  2,  5, 2,   // 7_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // 8_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // 9_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // A_
    2,  2, 2,  2, 2,  2,  5, 2,  2, 2, 2,  2, 2,  2,  5, 2,   // B_
    R,  7, 7,  7, 9,  10, 4, 10, R, 8, 7,  0, 2,  12, 4, 19,  // C_
    R,  7, 7,  2, 11, 10, 4, 8,  R, 2, 7,  2, 2,  0,  4, 8,   // D_
    R,  7, 7,  2, 9,  10, 4, 8,  R, 4, 7,  2, 2,  0,  4, 8,   // E_
    R,  7, 7,  2, 11, 10, 4, 12, R, 2, 7,  2, 2,  0,  4, 8,   // F_
};

const CycleTable kCyclesCb = BuildCb();
const CycleTable kCyclesDd = FromEntries({VEK_DD_COMMON, {0xDE, 9}});
const CycleTable kCyclesFd = FromEntries({VEK_DD_COMMON, {0xAA, 9}, {0xDB, 13}});
const CycleTable kCyclesEd = FromEntries({
    {0x22, 15}, {0x41, 4},  {0x42, 4},  {0x43, 15}, {0x44, 4},  {0x45, 13}, {0x46, 4},  {0x47, 4},
    {0x49, 4},  {0x4A, 4},  {0x4B, 13}, {0x4D, 12}, {0x4E, 4},  {0x4F, 4},  {0x51, 4},  {0x52, 4},
    {0x53, 15}, {0x54, 15}, {0x56, 4},  {0x57, 4},  {0x59, 4},  {0x5A, 4},  {0x5B, 13}, {0x5D, 4},
    {0x5E, 4},  {0x5F, 4},  {0x61, 4},  {0x62, 4},  {0x63, 15}, {0x64, 12}, {0x65, 15}, {0x67, 4},
    {0x69, 4},  {0x6A, 4},  {0x6B, 13}, {0x6C, 10}, {0x6D, 13}, {0x71, 4},  {0x72, 4},  {0x73, 15},
    {0x76, 9},  {0x77, 4},  {0x79, 4},  {0x7A, 4},  {0x7B, 13}, {0x7E, 7},  {0xA0, 10}, {0xA8, 10},
});

i16 PrefixExtraCycles(u8 firstByte, u32 packed) {
  struct Row {
    u32 set;
    u32 clear;
  };
  // A row matches when its set bits are all 1 and its clear bits all 0; a bit in neither mask may
  // be either. The row ED43 leaves bits 20 and 21 free, so it covers ED 43, 53, 63 and 73.
  static constexpr Row kIoiOneCycle[] = {
      {0x30000000, 0xC8000000}, {0xDD300000, 0x02C00000}, {0x02000000, 0x0D000000}, {0x70000000, 0x88000000},
      {0xDD700000, 0x02880000}, {0xF4000000, 0x0B000000}, {0x22000000, 0xCD000000}, {0xDD220000, 0x02DD0000},
      {0xED430000, 0x128C0000}, {0xED800000, 0x12470000}, {0xDDCB0000, 0x02340040}, {0xCB000000, 0x00400000},
  };
  switch (firstByte) {
    case 0x76:
    case 0xDB:
      return 2;
    case 0xD3:
      for (const Row& row : kIoiOneCycle)
        if ((packed & row.set) == row.set && (packed & row.clear) == 0) return 1;
      return 2;
    default:
      return 0;
  }
}

namespace {

// Two characters of the line as a hexadecimal number; leading blanks are
// skipped and a pair without a digit gives 0.
u32 HexPair(const char* line, int column) {
  u32 value = 0;
  bool digits = false;
  for (int i = column; i < column + 2; ++i) {
    char c = line[i];
    if (c == '\0') break;
    if (c == ' ' && !digits) continue;
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) break;
    value = value * 16 + static_cast<u32>(d);
    digits = true;
  }
  return value;
}

}  // namespace

i16 ClockCycles(const char* line) {
  // Columns past the end of a short line read as blanks.
  char padded[32];
  std::memset(padded, ' ', sizeof padded);
  size_t n = std::strlen(line);
  // A line longer than the buffer is cut here, and its last place then goes to the terminator.
  std::memcpy(padded, line, n < sizeof padded ? n : sizeof padded);
  padded[sizeof padded - 1] = '\0';

  u32 b0 = HexPair(padded, 8);
  int pos = 8;
  u32 op = b0;
  // Behind a prefix the opcode is the second pair, so the later columns move by two.
  if (b0 == 0xD3 || b0 == 0xDB || b0 == 0x76) {
    pos = 10;
    op = HexPair(padded, 10);
  }
  i16 c = kCyclesMain[op & 0xFF];
  u32 b1 = HexPair(padded, pos + 2);
  u32 b2 = HexPair(padded, pos + 4);
  u32 b3 = HexPair(padded, pos + 6);
  i16 extra = PrefixExtraCycles(static_cast<u8>(b0), op << 24 | b1 << 16 | b2 << 8 | b3);
  // A conditional return leaves here too: after ioe it gives 255 + 2 = 257, which would not fit in
  // the tables' u8.
  if (c != 0 && op != 0x76) return static_cast<i16>(c + extra);
  switch (op) {
    // Reached only when one prefix follows another, as a leading 76 was stepped over; the main
    // table's 2 stands unless E3 comes next.
    case 0x76:
      if (b1 == 0xE3) c = 4;
      break;
    case 0xCB:
      c = kCyclesCb[b1 & 0xFF];
      break;
    case 0xDD:
    case 0xFD: {
      char bitDigit = padded[pos + 6];
      // This digit begins the fourth byte, so 4 to 7 means 40 to 7F: DD CB 05 46 gives 10, while
      // DD CB 05 86 takes the table's 13.
      if (b1 == 0xCB && bitDigit >= '4' && bitDigit <= '7') c = 10;
      else c = (op == 0xDD ? kCyclesDd : kCyclesFd)[b1 & 0xFF];
      break;
    }
    case 0xED:
      // Block moves have no entry in the ED table. After ioi, B0 matches the row ED80, which adds
      // 1 and gives 101.
      c = (b1 == 0xB0 || b1 == 0xB8) ? kCyclesBlockMove : kCyclesEd[b1 & 0xFF];
      break;
    default:
      break;
  }
  return static_cast<i16>(c + extra);
}
