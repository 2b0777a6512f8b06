/*
 * Runs a DumpPane over a memory whose bytes can be worked out from their addresses, and checks the
 * lines, the scroll position and the number of reads. The pane works from the global gDumpState,
 * so a case fills that state before it creates and refreshes a pane. The host keeps the range and
 * position sent to it, while the memory counts reads and those that run past the end. Cases cover
 * physical, logical and bank addresses; a page is 8 lines of 16 bytes, or 0x80 bytes.
 */
#include "gui/datamodels/dump_pane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/target_memory.h"
#include "gui/panes/text_position.h"

namespace {

// Mixes the three address bytes, so that addresses which differ in just one of them give different
// values. For 0x12340 it is 0x40 ^ 0x23 ^ 0x01 ^ 0x5A = 0x38.
u8 ByteAt(u32 physical) { return static_cast<u8>(physical ^ (physical >> 8) ^ (physical >> 16) ^ 0x5A); }

// Memory whose bytes follow their physical address; it notes every read that
// runs past the end of its address space, and fails while `fail` is set.
class PatternMemory : public TargetMemory {
 public:
  // Only the start is translated; the bytes then follow on in physical memory. The overrun check
  // uses the logical address, since the physical one may go on past the end of the logical space.
  void ReadLogical(ADDR24 address, u8* out, int count) override {
    Check();
    ++reads;
    if (Addr24Logical(address) + static_cast<u32>(count) > kDumpLogicalEnd) ++overruns;
    const u32 start = Addr24ToPhysical(address);
    for (int i = 0; i < count; ++i) out[i] = ByteAt(start + static_cast<u32>(i));
  }
  void ReadPhysical(u32 address, u8* out, int count) override {
    Check();
    ++reads;
    // A read may finish exactly at the end, as the one of the last page does; only a greater sum
    // counts as an overrun.
    if (address + static_cast<u32>(count) > kDumpPhysicalEnd) ++overruns;
    for (int i = 0; i < count; ++i) out[i] = ByteAt(address + static_cast<u32>(i));
  }
  // Called before the counters change, so a failed read is not counted.
  void Check() const {
    if (fail) throw xTCErr(0, __FILE__, __LINE__);
  }

  int reads = 0;
  int overruns = 0;
  bool fail = false;
};

// The fields start at -1, which no case expects, so a call that never came is noticed.
class ScrollBarHost : public PaneHost {
 public:
  void SetVerticalRange(int minimum, int maximum) override {
    rangeMinimum = minimum;
    rangeMaximum = maximum;
  }
  // The parameter hides the field of the same name, hence this->.
  void SetVerticalPosition(int position) override { this->position = position; }
  int rangeMinimum = -1;
  int rangeMaximum = -1;
  int position = -1;
};

enum class Mode { kPhysical, kLogical, kBank };

// The state is cleared first, so that no flag from the case before remains. Bank mode is logical
// addressing with xpcGiven set, and so shares logicalAddress with it.
void SetMode(Mode mode, ADDR24 address) {
  gDumpState = DumpState{};
  gDumpState.physical = mode == Mode::kPhysical;
  gDumpState.xpcGiven = mode == Mode::kBank;
  if (mode == Mode::kPhysical) gDumpState.address = address;
  else gDumpState.logicalAddress = address;
}

// The address field of a line.
std::string Field(DumpPane& pane, int line) {
  const std::string text = pane.GetLineText(line);
  return text.substr(0, text.find(' '));
}

class DumpPaneTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAddressWindow(); }
  // gDumpState is global and outlives the test, so it is cleared for the next one.
  void TearDown() override { gDumpState = DumpState{}; }
  // The host is set before Refresh so that it receives the first range and position. The pane
  // returned belongs to the fixture and is gone at the next Open, so a reference to it must not be
  // kept across cases.
  DumpPane& Open(Mode mode, ADDR24 address) {
    SetMode(mode, address);
    pane_ = std::make_unique<DumpPane>(memory_);
    pane_->SetHost(&host_);
    pane_->Refresh();
    return *pane_;
  }

  // Memory and host are declared before the pane, which refers to them and so has to be destroyed
  // first.
  PatternMemory memory_;
  ScrollBarHost host_;
  std::unique_ptr<DumpPane> pane_;
};

// The thumb value matters for the thumb codes only. The position counts lines of 16 bytes from the
// start of the address space.
struct ScrollCase {
  const char* name;
  Mode mode;
  ADDR24 start;
  int code;
  int thumb;
  const char* firstLine;
  int position;
};

TEST_F(DumpPaneTest, ScrollsThroughBothAddressSpacesAndWrapsAtTheirEnds) {
  // Position is the address divided by 16: 0x12350 gives 0x1235. In bank mode it comes from the
  // physical address, the bank times 0x1000 plus the offset: 0e:e010 is 0xE000 + 0xE010 = 0x1C010,
  // so 0x1C01. One line up from 0e:e000 is 0x1BFF0, shown as 0d:eff0. A line up at 0 wraps to the
  // last page, whereas a page up that would pass 0 stops there.
  const ScrollCase cases[] = {
      {"physical line down", Mode::kPhysical, 0x12340, kScrollLineDown, 0, "012350", 0x1235},
      {"physical line up", Mode::kPhysical, 0x12340, kScrollLineUp, 0, "012330", 0x1233},
      {"physical page down", Mode::kPhysical, 0x12340, kScrollPageDown, 0, "0123c0", 0x123C},
      {"physical page up", Mode::kPhysical, 0x12340, kScrollPageUp, 0, "0122c0", 0x122C},
      {"physical line up at 0 goes to the last page", Mode::kPhysical, 0, kScrollLineUp, 0, "0fff80", 0xFFF8},
      {"physical line down at the last page goes to 0", Mode::kPhysical, 0xFFF80, kScrollLineDown, 0, "000000", 0},
      {"physical page down past the end goes to 0", Mode::kPhysical, 0xFFF40, kScrollPageDown, 0, "000000", 0},
      {"physical page up below 0 goes to 0", Mode::kPhysical, 0x30, kScrollPageUp, 0, "000000", 0},
      {"physical bottom", Mode::kPhysical, 0x100, kScrollBottom, 0, "0fff80", 0xFFF8},
      {"physical top", Mode::kPhysical, 0x5550, kScrollTop, 0, "000000", 0},
      {"physical thumb", Mode::kPhysical, 0, kScrollThumbPosition, 0x100, "001000", 0x100},
      {"physical thumb past the end", Mode::kPhysical, 0x400, kScrollThumbPosition, 0xFFF9, "000000", 0},
      {"thumb tracking reads nothing", Mode::kPhysical, 0x400, kScrollThumbTrack, 0x10, "000400", 0x40},
      {"end of a scroll reads the page again", Mode::kPhysical, 0x400, kScrollEnd, 0, "000400", 0x40},
      {"logical line up at 0 goes to the last page", Mode::kLogical, 0, kScrollLineUp, 0, "ff80", 4088},
      {"logical line down at the last page goes to 0", Mode::kLogical, 0xFF80, kScrollLineDown, 0, "0000", 0},
      {"logical page down", Mode::kLogical, 0x1000, kScrollPageDown, 0, "1080", 0x108},
      {"logical bottom", Mode::kLogical, 0x1000, kScrollBottom, 0, "ff80", 4088},
      {"logical top keeps the address", Mode::kLogical, 0x1000, kScrollTop, 0, "1000", 0},
      {"logical thumb past the end", Mode::kLogical, 0x1000, kScrollThumbPosition, 4089, "0000", 0},
      {"bank line down", Mode::kBank, MakeAddr24(0x0E, 0xE000), kScrollLineDown, 0, "0e:e010", 0x1C01},
      {"bank line up walks into the bank below", Mode::kBank, MakeAddr24(0x0E, 0xE000), kScrollLineUp, 0, "0d:eff0",
       0x1BFF},
      {"bank line down walks into the bank above", Mode::kBank, MakeAddr24(0x0E, 0xEFF0), kScrollLineDown, 0,
       "0f:e000", 0x1D00},
      {"bank page down", Mode::kBank, MakeAddr24(0x0E, 0xE000), kScrollPageDown, 0, "0e:e080", 0x1C08},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    DumpPane& pane = Open(c.mode, c.start);
    // Open has already read a page, so only the reads from here on belong to the scroll.
    const int readsBefore = memory_.reads;
    pane.VScroll(c.code, c.thumb);
    EXPECT_EQ(Field(pane, 0), c.firstLine);
    EXPECT_EQ(host_.position, c.position);
    EXPECT_EQ(pane.position(), c.position);
    // Tracking the thumb reads nothing, as it may come many times in one drag; the other codes
    // read the page exactly once.
    EXPECT_EQ(memory_.reads - readsBefore, c.code == kScrollThumbTrack ? 0 : 1);
    EXPECT_EQ(host_.rangeMinimum, 0);
    // The greatest position is the start of the last whole page, not the last line: 0xFF80 / 16 =
    // 4088 and 0xFFF80 / 16 = 0xFFF8.
    EXPECT_EQ(host_.rangeMaximum, c.mode == Mode::kLogical ? 4088 : 0xFFF8);
  }
  // One memory serves all the cases, so this covers each of them, the wraps included.
  EXPECT_EQ(memory_.overruns, 0);
}

TEST_F(DumpPaneTest, LinesShowTheBytesOfTheirAddresses) {
  const struct {
    Mode mode;
    ADDR24 start;
  } cases[] = {{Mode::kPhysical, 0x8F000}, {Mode::kLogical, 0x2000}, {Mode::kBank, MakeAddr24(0x20, 0xE800)}};
  for (const auto& c : cases) {
    DumpPane& pane = Open(c.mode, c.start);
    // Scrolls first, so that the lines checked come from a scroll and not from the first refresh.
    pane.VScroll(kScrollPageDown, 0);
    // Where the bytes lie, always a physical address. For bank 0x20 at 0xE800 it is 0x20000 +
    // 0xE800 + 0x80 = 0x2E880.
    const u32 first = c.mode == Mode::kPhysical ? c.start + 0x80 : Addr24ToPhysical(c.start) + 0x80;
    for (int line = 0; line < DumpPane::kLines; ++line) {
      u8 bytes[kDumpLineBytes];
      for (int i = 0; i < kDumpLineBytes; ++i) bytes[i] = ByteAt(first + static_cast<u32>(line * 16 + i));
      // What the line is labelled with: the physical address itself, or the logical one moved on
      // by Addr24Add, which also carries the bank.
      const u32 lineAddress = c.mode == Mode::kPhysical ? first + static_cast<u32>(line * 16)
                                                        : Addr24Add(c.start, 0x80 + line * 16);
      // The expected text comes from the pane's kind of formatter, so this proves addresses and
      // bytes but not the layout of a line.
      EXPECT_EQ(std::string(pane.GetLineText(line)), FormatDumpLineText(lineAddress, bytes, 16, gDumpState))
          << "line " << line;
    }
  }
}

TEST_F(DumpPaneTest, AnAddressNearTheEndShowsTheLastWholePage) {
  // The start is rounded down to 16 bytes, 0x12345 to 0x12340, and then held at the last whole
  // page: 0xFFFF5 would leave less than a page and becomes 0xFFF80.
  const struct {
    Mode mode;
    ADDR24 logical;
    u32 physical;
    const char* firstLine;
  } cases[] = {
      {Mode::kPhysical, 0, 0x12345, "012340"},
      {Mode::kPhysical, 0, 0xFFFF5, "0fff80"},
      {Mode::kLogical, 0x0ABC, 0x0ABC, "0ab0"},
      {Mode::kLogical, 0xFFF0, 0xFFF0, "ff80"},
      {Mode::kBank, MakeAddr24(0x0E, 0xE005), 0, "0e:e000"},
  };
  for (const auto& c : cases) {
    DumpPane& pane = Open(c.mode, 0);
    // Set after Open, which clears the state. The bank row passes 0 to ShowAt and still lands on
    // 0e:e000, so there the address comes from this field and not from the argument.
    if (c.mode != Mode::kPhysical) gDumpState.logicalAddress = c.logical;
    pane.ShowAt(c.physical);
    EXPECT_EQ(Field(pane, 0), c.firstLine);
  }
  EXPECT_EQ(memory_.overruns, 0);
}

TEST_F(DumpPaneTest, CaretKeysScrollOnlyAtTheWindowsEdges) {
  DumpPane& pane = Open(Mode::kPhysical, 0x1000);
  pane.SetCaretPosition(PackPosition(3, 0));
  pane.CaretUp();
  EXPECT_EQ(PositionLine(pane.GetCaretPosition()), 2);
  EXPECT_EQ(Field(pane, 0), "001000");
  // On the first line there is no room to move up, so the window goes back one line instead.
  pane.SetCaretPosition(PackPosition(0, 0));
  pane.CaretUp();
  EXPECT_EQ(Field(pane, 0), "000ff0");
  pane.SetCaretPosition(PackPosition(7, 0));
  pane.CaretDown();
  pane.CaretDown();
  EXPECT_EQ(Field(pane, 0), "001010");
  EXPECT_EQ(PositionLine(pane.GetCaretPosition()), 7);
  pane.PageDown();
  EXPECT_EQ(Field(pane, 0), "001090");
  pane.PageUp();
  pane.PageUp();
  EXPECT_EQ(Field(pane, 0), "000f90");
}

TEST_F(DumpPaneTest, AFailedReadLeavesTheWindowBusyUntilARefreshReads) {
  DumpPane& pane = Open(Mode::kPhysical, 0x2000);
  int reported = 0;
  pane.onReadError = [&reported](xErr&) { ++reported; };
  memory_.fail = true;
  pane.VScroll(kScrollLineDown, 0);
  EXPECT_TRUE(pane.busy());
  EXPECT_EQ(reported, 1);
  memory_.fail = false;
  // While the pane is busy, scrolling, caret moves, paging and ShowAt are all dropped without a
  // read, even though the memory would answer again.
  const int reads = memory_.reads;
  pane.VScroll(kScrollLineDown, 0);
  pane.CaretDown();
  pane.PageDown();
  pane.ShowAt(0x4000);
  EXPECT_EQ(memory_.reads, reads);
  pane.Refresh();
  EXPECT_FALSE(pane.busy());
  // The line down that failed had already moved the address from 0x2000 to 0x2010, and the refresh
  // reads there. The calls made while busy, ShowAt(0x4000) among them, left no trace.
  EXPECT_EQ(Field(pane, 0), "002010");
}

}  // namespace
