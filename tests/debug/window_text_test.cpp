// The debugger windows' lines: position header, registers, flags, stack,
// dump and the assembly window's lines, reads and execution marks.
#include "debug/window_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include <map>
#include <string>
#include <vector>

#include "compcore/input/compile_job.h"
#include "image/debug_points.h"
#include "isa/cpu_kind.h"
#include "isa/decode_tables.h"
#include "platform/resource_module.h"
#include "support/addr24.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

// Keeps what the windows write so that tests can compare it. Only the first line of a marked range
// is noted, and RemoveColours empties the marks, so marked shows those set since the last removal.
// That lets a test see that an old mark was taken away.
class RecordingPane : public DebugPane {
 public:
  int Width() const override { return width; }
  void AppendLine(const char* text) override { lines.push_back(text); }
  void SetLine(int index, const char* text) override {
    // The list grows as needed, since a window may set a line that was never appended; the lines
    // between are empty.
    if (static_cast<int>(lines.size()) <= index) lines.resize(index + 1);
    lines[index] = text;
  }
  void Clear() override { lines.clear(); }
  void SetAutoScroll(bool on) override { autoScroll = on; }
  void SetCaret(int line, int) override { caretLine = line; }
  void ShowCaret() override {}
  int FirstVisibleColumn() const override { return 0; }
  void RemoveColours() override { marked.clear(); }
  void MarkExecutionLines(int from, int) override { marked.push_back(from); }
  void ClearCycles() override { cycles.clear(); }
  void AddCycles(i16 c) override { cycles.push_back(c); }

  int width = 80;
  bool autoScroll = true;
  int caretLine = -1;
  std::vector<std::string> lines;
  std::vector<int> marked;
  std::vector<i16> cycles;
};

// Knows a position for at most one address. The default lies above every 24-bit address, so until
// a test sets known no address has a source line.
class NoSources : public SourcePositionView {
 public:
  bool ScreenPosition(u32 address, int* line, int* column) override {
    if (address != known) return false;
    *line = 12;
    *column = 5;
    return true;
  }
  u32 known = 0xFFFFFFFF;
};

// Target memory as a flat 1 MB array, logical addresses taken as the low 16
// bits with the bank above them; counts the reads.
class FakeMemory : public TargetMemory {
 public:
  FakeMemory() : bytes(1 << 20, 0) {}
  void ReadLogical(ADDR24 address, u8* out, int count) override {
    ++reads;
    // The bank is placed above the 16 address bits and the sum cut to 20 bits, so 0E:E123 reads
    // index EE123h. This is not the processor's mapping: a logical and a physical read of the same
    // place can reach different bytes here, and a test must fill the index its own read will use.
    for (int i = 0; i < count; ++i) out[i] = bytes[(Addr24Bank(address) * 0x10000u + Addr24Logical(address) + i) & 0xFFFFF];
  }
  void ReadPhysical(u32 address, u8* out, int count) override {
    ++reads;
    for (int i = 0; i < count; ++i) out[i] = bytes[(address + i) & 0xFFFFF];
  }
  std::vector<u8> bytes;
  // Counts calls, not bytes, so that a test can tell one block read from several.
  int reads = 0;
};

class WindowTextTest : public testing::Test {
 protected:
  // The window start is set after the reset so that it is the value the tests run with. It decides
  // how addresses are shown: from E000 up they carry their bank, below it they do not.
  WindowTextTest() {
    ResetCompileSession();
    gXmemWindowStart = 0xE000;
  }
  ~WindowTextTest() override { ResetCompileSession(); }
  ScopedResourceModule texts_{std::map<int, std::string>{{729, "Line %d, col %d"}}};
  RecordingPane pane_;
  NoSources sources_;
  FakeMemory memory_;
};

TEST_F(WindowTextTest, PositionHeaderShowsSourceOrTheAddress) {
  WritePositionHeader(0x1234, pane_, sources_);
  WritePositionHeader(MakeAddr24(0x0E, 0xE123), pane_, sources_);
  sources_.known = 0x2000;
  WritePositionHeader(0x2000, pane_, sources_);
  EXPECT_EQ(pane_.lines, (std::vector<std::string>{"----------", "PC@1234", "----------", "PC@0e:e123", "----------",
                                                   "Line 12, col 5"}));
}

// A statement of another file than the program's (a library's) is named with
// the file's name; the program's own by line and column alone.
TEST_F(WindowTextTest, PositionHeaderNamesAFileOtherThanTheProgramsOwn) {
  // This module adds message 9861, which has a place for the file name, to the fixture's single
  // text.
  ScopedResourceModule texts{std::map<int, std::string>{{729, "Line %d, col %d"}, {9861, "Line %d, col %d in %s"}}};
  gMainFileName = "/src/prog.c";
  BeginDebugPointFile("/src/prog.c", 1, 1, MakeAddr24(0, 0x0F00));
  RegisterDebugPoint("/src/prog.c", 4, 3, MakeAddr24(0, 0x1000));
  EndDebugPointFile(5, 1, MakeAddr24(0, 0x1010));
  BeginDebugPointFile("/lib/STDIO.LIB", 600, 1, MakeAddr24(0, 0x1F00));
  RegisterDebugPoint("/lib/STDIO.LIB", 611, 4, MakeAddr24(0, 0x2000));
  EndDebugPointFile(612, 1, MakeAddr24(0, 0x2010));
  SaveDebugPointState();
  DebugPointSourceView sources;
  EXPECT_EQ(sources.OtherSourceFile(0x1000), "");
  // The view gives the full path, while the header line below shows only the last part of it.
  EXPECT_EQ(sources.OtherSourceFile(0x2000), "/lib/STDIO.LIB");
  EXPECT_EQ(sources.OtherSourceFile(0x3000), "") << "no position";
  for (u32 address : {0x1000u, 0x2000u, 0x3000u}) WritePositionHeader(address, pane_, sources);
  EXPECT_EQ(pane_.lines, (std::vector<std::string>{"----------", "Line 4, col 3", "----------",
                                                   "Line 611, col 4 in STDIO.LIB", "----------", "PC@3000"}));
}

// Only the low byte counts, so 0xFF00 shows no letter. Letters run from bit 7 down to bit 0, and a
// clear bit leaves a blank, which keeps the text eight wide: 0x41 has bits 6 and 0 set and shows Z
// and C in their own places.
TEST_F(WindowTextTest, FlagLettersStandForSetBits) {
  EXPECT_EQ(FormatFlags(0x00FF), "SZXHXVNC");
  EXPECT_EQ(FormatFlags(0xFF00), "        ");
  EXPECT_EQ(FormatFlags(0x0041), " Z     C");
}

TEST_F(WindowTextTest, RegisterWindowLines) {
  RegisterRecord r;
  // The register is split for display: 12 is shown as A, and C1 (bits 7, 6 and 0) becomes the
  // flags S, Z and C. The alternate pair is shown as one word.
  r.af = 0x12C1;
  r.bc = 0x1111;
  r.de = 0x2222;
  r.hl = 0x3333;
  r.afAlt = 0xAAAA;
  r.bcAlt = 0xBBBB;
  r.deAlt = 0xCCCC;
  r.hlAlt = 0xDDDD;
  r.ix = 0x4444;
  r.iy = 0x5555;
  r.sp = 0xDFF0;
  // The address is below the window start, so the header and the PC field leave the bank out; it
  // appears only as XPC.
  r.pc = MakeAddr24(0x0E, 0x1234);
  FormatRegisters(pane_, r, sources_);
  EXPECT_EQ(pane_.lines, (std::vector<std::string>{"----------", "PC@1234", "SZ     C  XPC 0E", "A   12    AF' AAAA",
                                                   "BC  1111  BC' BBBB", "DE  2222  DE' CCCC", "HL  3333  HL' DDDD",
                                                   "IX  4444  IY  5555", "PC  1234  SP  DFF0"}));
  EXPECT_TRUE(pane_.autoScroll);
}

TEST_F(WindowTextTest, StackWindowReadsWordsAtSp) {
  RegisterRecord r;
  r.sp = 0xDFFC;
  r.pc = 0x100;
  // Words lie low byte first, so 34 12 at DFFC must show as 1234.
  memory_.bytes[0xDFFC] = 0x34;
  memory_.bytes[0xDFFD] = 0x12;
  memory_.bytes[0xDFFE] = 0xCD;
  memory_.bytes[0xDFFF] = 0xAB;
  FormatStackWindow(pane_, r, 2, memory_, sources_);
  EXPECT_EQ(pane_.lines, (std::vector<std::string>{"----------", "PC@0100", "DFFC: 1234", "DFFE: ABCD"}));
  pane_.lines.clear();
  const u16 pushed[] = {0x0001, 0xFFFF};
  // The length 4 is in bytes and gives two lines, whereas FormatStackWindow above is given the
  // number of words. The words come from the array, and only the addresses from sp.
  FormatStackData(pane_, r, pushed, 4, sources_);
  EXPECT_EQ(pane_.lines, (std::vector<std::string>{"----------", "PC@0100", "DFFC: 0001", "DFFE: FFFF"}));
}

TEST_F(WindowTextTest, DumpLinesInEachAddressMode) {
  const u8 bytes[] = {0x41, 0x00, 0x7F, 0x80};
  DumpState logical;
  // In the text column the bytes 00 and 80 become blanks, while 7F is passed through as it is.
  EXPECT_EQ(FormatDumpLineText(0x2000, bytes, 4, logical), "2000 41 00 7F 80 A \x7F ");
  DumpState withXpc;
  withXpc.xpcGiven = true;
  EXPECT_EQ(FormatDumpLineText(MakeAddr24(0x0E, 0xE000), bytes, 1, withXpc), "0e:e000 41 A");
  DumpState physical;
  physical.physical = true;
  EXPECT_EQ(FormatDumpLineText(0x8F000, bytes, 2, physical), "08f000 41 00 A ");
}

// Leading zeros count as digits, but a 0x prefix or an h suffix does not: 0D000 has five digits
// and is physical, 0xD000 has four and is not. A bank before a colon always makes the address
// logical, however many digits follow, and a text that is not a hex number is never physical.
TEST(DumpAddressForm, MoreThanFourDigitsWithoutAPageArePhysical) {
  const struct {
    const char* text;
    bool physical;
  } cases[] = {{"D000", false},      {"0D000", true},  {"0x0000D000", true}, {"0xD000", false}, {"12345", true},
               {"0E:E000", false},   {"0E:0E000", false}, {"00D000h", true}, {"FFFF", false},  {"0D0G0", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(DumpAddressIsPhysical(c.text), c.physical) << c.text;
}

TEST_F(WindowTextTest, MemoryDumpWritesEightLinesToPaneOrFile) {
  // The form of the addresses is taken from this global state and not from the arguments of
  // FormatMemoryDump.
  gDumpState.physical = true;
  for (int i = 0; i < 128; ++i) memory_.bytes[0x40000 + i] = static_cast<u8>('a' + i % 26);
  FormatMemoryDump(0x40000, &pane_, 0, nullptr, memory_);
  ASSERT_EQ(pane_.lines.size(), 8u);
  EXPECT_EQ(pane_.lines[0].substr(0, 10), "040000 61 ");
  // Each line holds 16 bytes, so the eighth begins 7 * 16 = 70h after the start.
  EXPECT_EQ(pane_.lines[7].substr(0, 7), "040070 ");
  std::FILE* file = std::tmpfile();
  // With no pane the same lines go to the file, each ended by a newline.
  FormatMemoryDump(0x40000, nullptr, 1, file, memory_);
  std::rewind(file);
  char first[128] = {};
  ASSERT_NE(std::fgets(first, sizeof first, file), nullptr);
  std::fclose(file);
  EXPECT_EQ(std::string(first), pane_.lines[0] + "\n");
}

// The eight lines of a page are named 16 apart as the window shows its
// addresses: physical, logical without a bank (also in the extended-memory
// window, up to the last page of the space), and with the bank given (which
// walks on through the banks).
TEST_F(WindowTextTest, MemoryDumpLinesAreSixteenApartInEveryMode) {
  struct Case {
    bool physical;
    bool xpcGiven;
    ADDR24 start;  // physical address, or the logical address with its bank
    const char* first;
    const char* last;
  } const cases[] = {
      {true, false, 0xFFF80, "0fff80 ", "0ffff0 "},
      {false, false, MakeAddr24(0, 0x1000), "1000 ", "1070 "},
      {false, false, MakeAddr24(0, 0xE000), "e000 ", "e070 "},
      {false, false, MakeAddr24(0, 0xFF80), "ff80 ", "fff0 "},
      {false, true, MakeAddr24(0x0E, 0xE000), "0e:e000 ", "0e:e070 "},
      {false, true, MakeAddr24(0x0E, 0xEFC0), "0e:efc0 ", "0f:e030 "},
  };
  for (const Case& c : cases) {
    // The state is global and outlasts a case, so every field that matters is set again each time.
    // In the last case 0E:EFC0 plus 70h would be 0E:F030, which is shown as the same place in the
    // next bank, 0F:E030.
    gDumpState.physical = c.physical;
    gDumpState.xpcGiven = c.xpcGiven;
    gDumpState.logicalAddress = c.start;
    pane_.lines.clear();
    FormatMemoryDump(c.start, &pane_, 0, nullptr, memory_);
    ASSERT_EQ(pane_.lines.size(), 8u) << c.first;
    EXPECT_EQ(pane_.lines[0].substr(0, std::strlen(c.first)), c.first);
    EXPECT_EQ(pane_.lines[7].substr(0, std::strlen(c.last)), c.last) << c.first;
  }
}

TEST_F(WindowTextTest, AssemblyWindowKeepsLineAddressesAndMarksThePc) {
  gTargetCpuKind = CpuKind::Z180;
  // The processor is set before this call, which takes no argument of its own.
  SelectDisasmTables();
  // ld hl,1234h / inc hl / nop / ret, then zeros (nop).
  const u8 code[] = {0x21, 0x34, 0x12, 0x23, 0x00, 0xC9};
  for (size_t i = 0; i < sizeof code; ++i) memory_.bytes[0x1000 + i] = code[i];
  FormatDisassembly(0x1000, kDisasmForceRead, 0x1003, pane_, memory_);
  ASSERT_EQ(gDisasmWindow.lineCount, 64);
  EXPECT_EQ(gDisasmWindow.lineAddrs[0], 0x1000u);
  EXPECT_EQ(gDisasmWindow.lineAddrs[1], 0x1003u);
  EXPECT_EQ(gDisasmWindow.lineAddrs[2], 0x1004u);
  // There is one address more than there are lines: entry 64 is where the code after the last line
  // begins. The four instructions take 3 + 1 + 1 + 1 bytes and the 60 nops one each, which gives
  // 1042h.
  EXPECT_EQ(gDisasmWindow.lineAddrs[64], 0x1000u + 3 + 1 + 1 + 1 + 60);
  EXPECT_EQ(pane_.lines[0].substr(0, 16), "   1000 213412  ");
  EXPECT_EQ(pane_.cycles.size(), 64u);
  EXPECT_EQ(pane_.marked, (std::vector<int>{1}));
  EXPECT_EQ(pane_.caretLine, 1);

  // A stop inside the lines shown only moves the mark: no read, no refill.
  int reads = memory_.reads;
  // The marker shows whether the window was filled again, since a refill would overwrite it.
  pane_.lines[0] = "kept";
  DisassembleOnStop(0x1005, gCodeSnapshot, pane_, memory_);
  EXPECT_EQ(memory_.reads, reads);
  EXPECT_EQ(pane_.lines[0], "kept");
  EXPECT_EQ(pane_.marked, (std::vector<int>{3}));

  // A stop past the last line refills from the PC with the target's code.
  DisassembleOnStop(0x2000, gCodeSnapshot, pane_, memory_);
  // A whole refill takes a single read of the target.
  EXPECT_EQ(memory_.reads, reads + 1);
  EXPECT_EQ(gDisasmWindow.lineAddrs[0], 0x2000u);
  EXPECT_EQ(pane_.marked, (std::vector<int>{0}));
}

TEST_F(WindowTextTest, AssemblyWindowRereadsOnlyWhenTheCodeChanged) {
  gTargetCpuKind = CpuKind::Z180;
  SelectDisasmTables();
  FormatDisassembly(0x3000, kDisasmForceRead, 0x3000, pane_, memory_);
  pane_.lines[0] = "kept";
  // Without the force flag the window stays as it is while the code is unchanged, even though
  // another start address is asked for.
  FormatDisassembly(0x3002, 0, 0x3000, pane_, memory_);
  EXPECT_EQ(pane_.lines[0], "kept");  // same code: no refill
  // The changed byte lies before the address asked for next, so the comparison has to cover the
  // code the window was filled from, not just the bytes from 3002h on.
  memory_.bytes[0x3000] = 0xC9;
  FormatDisassembly(0x3002, 0, 0x3000, pane_, memory_);
  EXPECT_NE(pane_.lines[0], "kept");
  EXPECT_EQ(gDisasmWindow.lineAddrs[0], 0x3002u);
}

TEST_F(WindowTextTest, AssemblyWindowStopsWhereTheLogicalSpaceWraps) {
  gTargetCpuKind = CpuKind::Z180;
  SelectDisasmTables();
  ADDR24 start = MakeAddr24(0xF0, 0xFFFC);  // physical FFFFCh: the top of memory
  FormatDisassembly(start, kDisasmForceRead, 0, pane_, memory_);
  // Memory is all zeros, so each line is a one-byte nop: FFFC, FFFD and FFFE get lines, and the
  // end address is FFFF, the last byte of the space. Going on would wrap the logical address to 0.
  EXPECT_EQ(gDisasmWindow.lineCount, 3);
  EXPECT_EQ(Addr24ToPhysical(gDisasmWindow.lineAddrs[3]), 0xFFFFFu);
}

}  // namespace
