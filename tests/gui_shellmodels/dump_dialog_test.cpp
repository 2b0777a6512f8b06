/*
 * Drives the dump dialog's model without a window: a test fills in its fields, calls Accept, and
 * then looks at what reached the outside. Target reads come from a memory whose bytes can be
 * computed from their address, so a written file can be checked without stored data. Message
 * boxes, progress text and requests to show the dump window are recorded by fakes. The model also
 * works through globals (the dump state, the dialog's memory and two histories), so the fixture
 * clears these before each of its tests. Address parsing is tested apart, straight on its
 * function.
 */
#include "gui/shellmodels/dump_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debug/target_memory.h"
#include "gui/settings/app_settings.h"
#include "gui/shellmodels/progress_box.h"
#include "platform/scratch_folder.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"

namespace {

// The product's low byte repeats after 256 bytes, so the 4K page number is mixed in to tell equal
// offsets in different pages apart. At 0x12340 the product ends in 0x40, and 0x40 ^ 0x12 gives
// 0x52.
u8 ByteAt(u32 physical) { return static_cast<u8>((physical * 13) ^ (physical >> 12)); }

// Memory whose bytes follow their physical address; reads are counted, and
// fail from the read numbered failAt on.
class PatternMemory : public TargetMemory {
 public:
  void ReadLogical(ADDR24 address, u8* out, int count) override {
    Read(count);
    // The start is translated once and the bytes then follow on physically, even where a logical
    // range would cross into another segment.
    const u32 start = Addr24ToPhysical(address);
    for (int i = 0; i < count; ++i) out[i] = ByteAt(start + static_cast<u32>(i));
  }
  void ReadPhysical(u32 address, u8* out, int count) override {
    Read(count);
    // Counted rather than thrown, so that a dump near the top runs to its end and the test can
    // then check for zero. Logical reads are not counted here.
    if (address + static_cast<u32>(count) > kDumpPhysicalEnd) ++overruns;
    for (int i = 0; i < count; ++i) out[i] = ByteAt(address + static_cast<u32>(i));
  }
  void Read(int count) {
    // The count goes up before the comparison, so failAt = 3 throws on the third read, and that
    // read's size is not recorded. The default -1 matches no read.
    if (++reads == failAt) throw xTCErr(0, __FILE__, __LINE__);
    sizes.push_back(count);
  }
  int reads = 0;
  int failAt = -1;
  int overruns = 0;
  std::vector<int> sizes;
};

// Keeps the progress texts in order and counts openings and closings, so a test can tell that the
// box was opened once and closed again.
class LineView : public ProgressBoxView {
 public:
  void Open(const std::string&, bool) override { ++opens; }
  void ShowText(const std::string& text) override { lines.push_back(text); }
  void SetCaption(const std::string&) override {}
  void Close() override { ++closes; }
  void ProcessEvents() override {}
  std::vector<std::string> lines;
  int opens = 0;
  int closes = 0;
};

std::string ReadFile(const std::string& path) {
  // Binary, so that the size of a flash image is exact. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FileLines(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::vector<std::string> lines;
  // A newline at the end of the file adds no empty last line, so the size of the result is the
  // number of dump lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DumpDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These globals outlive a test; an address or history entry left by one would show up in the
    // next one's dialog.
    ResetAddressWindow();
    gDumpState = DumpState{};
    TheDumpDialogMemory() = DumpDialogMemory{};
    gEnvironmentSettings.dumpHistory.Clear();
    gEnvironmentSettings.fileHistory.Clear();
    SetUi(&ui_);
    progress_.SetView(&view_);
  }
  void TearDown() override {
    // The global pointer must not outlive ui_, which goes with the fixture.
    SetUi(nullptr);
    gDumpState = DumpState{};
  }
  std::string Path(const std::string& name) const { return scratch_.path() + "/" + name; }

  PatternMemory memory_;
  ProgressBox progress_;
  LineView view_;
  RecordingUi ui_;
  ScratchFolder scratch_;
  std::vector<u32> shownAt_;
  // Stays below memory_ and progress_: members are initialised in the order of their declaration,
  // and this one is built from both. The callback stands in for opening the dump window and just
  // notes the address.
  DumpDialogServices services_{memory_, progress_, [this](u32 address) { shownAt_.push_back(address); }};
};

// Without a bank a logical address ends at DFFF. With one, E000 and up is moved by the bank times
// 0x1000, so 0E:E000 is 0xE000 + 0xE000 = 0x1C000, while 3:1000 lies below that window and stays
// 0x1000.
TEST(ParseDumpAddressTest, AcceptsWhatEachModeAddressesAndNamesTheErrorElse) {
  ResetAddressWindow();
  const struct {
    const char* text;
    bool physical;
    int error;
    u32 address;
    bool xpcGiven;
    ADDR24 logical;
  } cases[] = {
      {"12345", true, 0, 0x12345, false, 0},
      {"fffff", true, 0, 0xFFFFF, false, 0},
      {"1234567", true, kMsgDumpPhysicalAddress, 0, false, 0},
      {"100000", true, kMsgDumpPhysicalAddress, 0, false, 0},
      {"12G", true, kMsgDumpPhysicalAddress, 0, false, 0},
      {"", true, kMsgDumpPhysicalAddress, 0, false, 0},
      {"DFFF", false, 0, 0xDFFF, false, 0xDFFF},
      {"E000", false, kMsgDumpLogicalAddress, 0, false, 0},
      {"0E:E000", false, 0, 0x1C000, true, MakeAddr24(0x0E, 0xE000)},
      {"3:1000", false, 0, 0x1000, true, MakeAddr24(0x03, 0x1000)},
      {"100:0", false, kMsgDumpLogicalAddress, 0, false, 0},
      {"E:10000", false, kMsgDumpLogicalAddress, 0, false, 0},
      {"E:", false, kMsgDumpLogicalAddress, 0, false, 0},
      {"12x", false, kMsgDumpLogicalAddress, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DumpState state;
    // Starts as the opposite of the expected value, so the check below fails if the parser leaves
    // the flag alone. The 0xDEAD in address serves the same end.
    state.xpcGiven = !c.xpcGiven;
    u32 address = 0xDEAD;
    EXPECT_EQ(ParseDumpAddress(c.text, c.physical, state, &address), c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(address, c.address);
    if (c.physical) continue;
    EXPECT_EQ(state.xpcGiven, c.xpcGiven);
    EXPECT_EQ(state.logicalAddress, c.logical);
  }
}

// The order of the clicks matters, as each step starts from the fields the last one left. A first
// click on the file box fills in 128, but a count typed since survives switching it off and on.
// Whole flash takes over the count with the flash size, 0x40000 = 262144, and empties the address.
TEST_F(DumpDialogTest, ButtonsSetEachOthersFieldsAndEnabling) {
  DumpDialogModel dialog(0x40000);
  EXPECT_TRUE(dialog.AddressEnabled());
  EXPECT_FALSE(dialog.FileEnabled());
  EXPECT_FALSE(dialog.CountEnabled());
  dialog.ToFileClicked(true);
  EXPECT_EQ(dialog.count, "128");
  EXPECT_TRUE(dialog.FileEnabled());
  EXPECT_TRUE(dialog.CountEnabled());
  dialog.count = "300";
  dialog.ToFileClicked(false);
  dialog.ToFileClicked(true);
  EXPECT_EQ(dialog.count, "300");

  dialog.address = "1000";
  dialog.WholeFlashClicked();
  EXPECT_TRUE(dialog.toFile);
  EXPECT_EQ(dialog.count, "262144");
  EXPECT_EQ(dialog.address, "");
  EXPECT_FALSE(dialog.AddressEnabled());
  EXPECT_FALSE(dialog.CountEnabled());
  EXPECT_TRUE(dialog.FileEnabled());

  dialog.ModeClicked(true);
  EXPECT_FALSE(dialog.toFile);
  EXPECT_FALSE(dialog.wholeFlash);
  EXPECT_EQ(dialog.count, "");
  EXPECT_TRUE(dialog.physical);
  // Only the flash mode is left by a mode button.
  dialog.ToFileClicked(true);
  dialog.ModeClicked(false);
  EXPECT_TRUE(dialog.toFile);
}

// The first dialog is destroyed before the second is built, so the address and mode found there
// must have been kept outside the object.
TEST_F(DumpDialogTest, OkShowsTheWindowAndRemembersTheAddress) {
  {
    DumpDialogModel dialog(0x40000);
    dialog.physical = true;
    dialog.address = "12345";
    EXPECT_TRUE(dialog.Accept(services_));
  }
  ASSERT_EQ(shownAt_, std::vector<u32>{0x12345});
  EXPECT_TRUE(gDumpState.physical);
  ASSERT_EQ(gEnvironmentSettings.dumpHistory.entries(), std::vector<std::string>{"12345"});
  DumpDialogModel again(0x40000);
  EXPECT_EQ(again.address, "12345");
  EXPECT_TRUE(again.physical);
}

TEST_F(DumpDialogTest, AnAddressErrorKeepsTheDialogOpenWithItsMessage) {
  const struct {
    bool physical;
    const char* text;
    int message;
  } cases[] = {{true, "1234567", kMsgDumpPhysicalAddress}, {false, "E000", kMsgDumpLogicalAddress}};
  for (const auto& c : cases) {
    DumpDialogModel dialog(0x40000);
    dialog.physical = c.physical;
    dialog.address = c.text;
    EXPECT_FALSE(dialog.Accept(services_));
    // The boxes of both cases pile up in ui_, so the last one belongs to this case.
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().caption, "Address Error");
    EXPECT_EQ(ui_.boxes.back().text, LoadResString(c.message));
  }
  EXPECT_TRUE(shownAt_.empty());
  EXPECT_EQ(gEnvironmentSettings.dumpHistory.count(), 0);
}

// The start is rounded down to a 16-byte line and the count up to pages of 128 bytes, or 8 lines:
// 200 bytes from 12345 give 16 lines from 12340. An empty or unreadable count means one page. From
// FFFC0 just 0x40 bytes remain before the end of the physical space, hence 4 lines.
TEST_F(DumpDialogTest, ToAFileWritesWholePagesOfDumpLinesUpToTheEndOfTheSpace) {
  const struct {
    bool physical;
    const char* address;
    const char* count;
    size_t lines;
    u32 first;  // physical address of the first line
  } cases[] = {
      {true, "12345", "200", 16, 0x12340},
      {true, "12345", "", 8, 0x12340},
      {true, "12345", "x", 8, 0x12340},
      {false, "0E:E000", "129", 16, 0x1C000},
      {false, "100", "1", 8, 0x100},
      {true, "FFFC0", "200", 4, 0xFFFC0},
      {false, "DFF0", "128", 8, 0xDFF0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + c.count);
    const std::string file = Path("dump.txt");
    DumpDialogModel dialog(0x40000);
    dialog.physical = c.physical;
    dialog.address = c.address;
    dialog.ToFileClicked(true);
    dialog.count = c.count;
    dialog.file = file;
    ASSERT_TRUE(dialog.Accept(services_));
    const std::vector<std::string> lines = FileLines(file);
    ASSERT_EQ(lines.size(), c.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      u8 bytes[kDumpLineBytes];
      const u32 at = c.first + static_cast<u32>(i) * 16;
      for (int k = 0; k < kDumpLineBytes; ++k) bytes[k] = ByteAt(at + static_cast<u32>(k));
      // Logical lines are labelled by stepping the address Accept left in gDumpState. Addr24Add
      // does the step, since a plain sum would not follow the bank window; the DFF0 case crosses
      // E000 on its second line.
      const u32 field = c.physical ? at : Addr24Add(gDumpState.logicalAddress, static_cast<i32>(i) * 16);
      EXPECT_EQ(lines[i], FormatDumpLineText(field, bytes, kDumpLineBytes, gDumpState)) << "line " << i;
    }
  }
  EXPECT_EQ(memory_.overruns, 0);
  EXPECT_TRUE(shownAt_.empty());
  // Seven dumps to one name leave a single history entry.
  EXPECT_EQ(gEnvironmentSettings.fileHistory.entries(), std::vector<std::string>{Path("dump.txt")});
}

TEST_F(DumpDialogTest, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
  // Supplies a known text for this message, so the file name put in place of %s can be checked
  // exactly. The folder is never created, which makes the opening fail.
  ScopedResourceModule texts({{kMsgDumpFileOpen, "cannot write %s"}});
  DumpDialogModel dialog(0x40000);
  dialog.physical = true;
  dialog.address = "100";
  dialog.ToFileClicked(true);
  dialog.file = Path("no-folder/dump.txt");
  EXPECT_FALSE(dialog.Accept(services_));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "cannot write " + Path("no-folder/dump.txt"));
}

TEST_F(DumpDialogTest, WholeFlashWritesTheFlashInBlocksWithProgress) {
  const std::string file = Path("flash.bin");
  DumpDialogModel dialog(0x40000);
  dialog.WholeFlashClicked();
  dialog.file = file;
  ASSERT_TRUE(dialog.Accept(services_));
  // 0x40000 bytes in blocks of 4096 make 64 reads.
  EXPECT_EQ(memory_.sizes, std::vector<int>(64, 4096));
  const std::string image = ReadFile(file);
  ASSERT_EQ(image.size(), 0x40000u);
  // A step of 997 shares no factor with the block size, so the samples fall at shifting offsets,
  // about four to a block.
  for (u32 i = 0; i < image.size(); i += 997) ASSERT_EQ(static_cast<u8>(image[i]), ByteAt(i)) << i;
  ASSERT_FALSE(view_.lines.empty());
  EXPECT_EQ(view_.lines.back(), "Writing 262144 of 262144 to " + file);
  EXPECT_EQ(view_.opens, 1);
  EXPECT_EQ(view_.closes, 1);
  EXPECT_FALSE(progress_.shown());
  EXPECT_TRUE(ui_.boxes.empty());
}

// Cancelling the question still closes the dialog, as Accept returns true, but leaves the file as
// it was. With OK given and the third of 16 blocks failing, the error passes out of Accept and the
// old content must survive too, so the file may not be touched before the whole flash has been
// read.
TEST_F(DumpDialogTest, AnExistingFileIsReplacedOnlyWhenAskedAndWhollyRead) {
  const std::string file = Path("flash.bin");
  std::ofstream(file) << "old";
  const struct {
    const char* name;
    int answer;
    int failAt;
    bool linkError;
  } cases[] = {{"cancelled", kAnswerCancel, -1, false}, {"link error on the third block", kAnswerOk, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memory_.failAt = c.failAt;
    // Reads add up over the cases, and failAt counts from here.
    memory_.reads = 0;
    ui_.answers = {c.answer};
    ui_.boxes.clear();
    DumpDialogModel dialog(0x10000);
    dialog.WholeFlashClicked();
    dialog.file = file;
    if (c.linkError) {
      EXPECT_THROW(dialog.Accept(services_), xTCErr);
    } else {
      EXPECT_TRUE(dialog.Accept(services_));
    }
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, file + " Exists. Overwrite?");
    EXPECT_EQ(ReadFile(file), "old");
    // Holds after the exception as well: the progress box must be closed on the way out.
    EXPECT_FALSE(progress_.shown());
  }
  // The same question answered with OK and no failing read: now the three old bytes give way to
  // the full image.
  memory_.failAt = -1;
  ui_.answers = {kAnswerOk};
  DumpDialogModel dialog(0x10000);
  dialog.WholeFlashClicked();
  dialog.file = file;
  EXPECT_TRUE(dialog.Accept(services_));
  EXPECT_EQ(ReadFile(file).size(), 0x10000u);
}

}  // namespace
