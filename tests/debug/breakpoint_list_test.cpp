// The breakpoint list: toggles by statement, physical order, the target's
// limit, the editor marks beside the execution mark, and the request address.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "debug/breakpoints.h"
#include "image/debug_points.h"
#include "link/headless_host.h"
#include "link/target_comm.h"
#include "support/session_reset.h"

namespace {

// Takes the place of the source editors and keeps the marks by file, line and column, the last two
// counted from 0. A second mark at the same position replaces the first, so the size of the map is
// the number of marked positions.
class MarkRecorder : public SourceEditors {
 public:
  bool FindEditor(const std::string&, bool open) override { return open || opened; }
  void AddMark(const std::string& file, int line0, int column0, SourceMarkKind kind) override {
    marks[{file, line0, column0}] = kind;
  }
  void RemoveMark(const std::string& file, int line0, int column0) override { marks.erase({file, line0, column0}); }
  // Ignores the file name, which is enough while all marks are in a.c.
  void RemoveAllMarks(const std::string&) override { marks.clear(); }
  void MoveCaret(const std::string&, int, int) override {}
  void Activate(const std::string&) override {}

  bool opened = true;
  std::map<std::tuple<std::string, int, int>, SourceMarkKind> marks;
};

// Statements of a.c on lines 10..14 at column 3, in xmem then root code.
class BreakpointListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompileSession();
    BeginDebugPointFile("a.c", 1, 1, MakeAddr24(0x0E, 0xE100));
    const ADDR24 addrs[] = {MakeAddr24(0x0E, 0xE123), MakeAddr24(0x0E, 0xE130), MakeAddr24(0, 0x2000),
                            MakeAddr24(0, 0x2010), MakeAddr24(0, 0x2020)};
    for (int i = 0; i < 5; ++i) RegisterDebugPoint("a.c", static_cast<u16>(10 + i), 3, addrs[i]);
    EndDebugPointFile(20, 1, MakeAddr24(0, 0x2030));
    SaveDebugPointState();
    // One less than the five statements, so that a test can fill the list and still have a
    // statement left to refuse.
    list.SetLimit(4);
  }
  void TearDown() override { ResetCompileSession(); }

  // No connection is open: the requests go nowhere.
  HeadlessHost host;
  // Each of these members is built from the ones above it, so their order matters: link needs
  // host, comm needs link, and list needs comm, editors and mark.
  TargetLink link{host};
  TargetComm comm{link};
  MarkRecorder editors;
  ExecutionMark mark;
  BreakpointList list{comm, editors, mark};
};

TEST(BreakpointRequest, AddressIsTheRestartByteBeforeTheStatement) {
  // One is subtracted from the 16-bit logical part alone: 0xE123 becomes 0xE122, and 0x0000
  // becomes 0xFFFF without borrowing from the upper byte.
  EXPECT_EQ(BreakpointRequestAddress(MakeAddr24(0x0E, 0xE123)), 0x0EE122u);
  EXPECT_EQ(BreakpointRequestAddress(MakeAddr24(0x05, 0x0000)), 0x05FFFFu) << "the logical part wraps, XPC stays";
  EXPECT_EQ(BreakpointSetOperation(kBreakpointRst18), 2);
  EXPECT_EQ(BreakpointSetOperation(kBreakpointRst20), 18);
}

TEST_F(BreakpointListTest, ToggleActsOnTheStatementStartAndTwiceRemoves) {
  ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", 10, 7));
  ASSERT_EQ(list.Records().size(), 1u);
  EXPECT_EQ(list.Records()[0].line, 11);
  EXPECT_EQ(list.Records()[0].column, 3);
  EXPECT_EQ(list.Records()[0].address, MakeAddr24(0x0E, 0xE130));
  EXPECT_EQ(editors.marks.count({"a.c", 10, 2}), 1u);
  EXPECT_TRUE(list.IsAt(11, 3, "a.c"));
  EXPECT_FALSE(list.IsAt(11, 3, "b.c"));
  // The kind plays no part in finding a set breakpoint: toggling with the other kind removes it as
  // well.
  ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst20, "a.c", 10, 2));
  EXPECT_TRUE(list.Records().empty());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(editors.marks.empty());
  // Where no statement starts nothing happens and the command succeeds.
  EXPECT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "other.c", 3, 0));
  EXPECT_TRUE(list.Records().empty());
}

TEST_F(BreakpointListTest, PhysicalOrderAndTheLimit) {
  for (int line0 : {13, 9, 11, 10}) ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", line0, 2));
  std::vector<int> lines;
  for (const Breakpoint& b : list.Records()) lines.push_back(b.line);
  // Root code lies below the xmem page 0E's physical addresses.
  EXPECT_EQ(lines, (std::vector<int>{12, 14, 10, 11}));
  EXPECT_FALSE(list.ToggleAtCaret(kBreakpointRst18, "a.c", 12, 2)) << "full";
  EXPECT_EQ(list.Count(), 4);
  EXPECT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", 13, 2)) << "a set one can go";
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", 12, 2));
  EXPECT_EQ(list.Count(), 4);
}

TEST_F(BreakpointListTest, TheExecutionMarkKeepsItsColours) {
  // The list refers to this object, so it sees the new execution position without being told.
  mark = ExecutionMark{true, "a.c", 11, 2};
  ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", 11, 2));
  EXPECT_TRUE(editors.marks.empty()) << "the execution colours win";
  ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", 12, 2));
  EXPECT_EQ(editors.marks.size(), 1u);
  mark.shown = false;
  editors.marks.clear();
  // Draws the marks again from the records. Both appear now, which shows that the breakpoint under
  // the execution mark was recorded although it was not drawn.
  list.ShowInEditor("a.c");
  EXPECT_EQ(editors.marks.size(), 2u);
}

TEST_F(BreakpointListTest, RemoveAllFreeAllAndANewSession) {
  for (int line0 : {9, 12}) ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", line0, 2));
  // Drops the records and marks but leaves the count, so Records and Count may differ until
  // ClearTarget(true) sets the count to 0.
  list.FreeAll();
  EXPECT_TRUE(list.Records().empty());
  EXPECT_TRUE(editors.marks.empty());
  EXPECT_EQ(list.Count(), 2) << "the next session's clear resets the count";
  list.ClearTarget(false);
  EXPECT_EQ(list.Count(), 2);
  list.ClearTarget(true);
  EXPECT_EQ(list.Count(), 0);
  for (int line0 : {9, 12}) ASSERT_TRUE(list.ToggleAtCaret(kBreakpointRst18, "a.c", line0, 2));
  // Unlike FreeAll, this resets the count together with the records and marks.
  list.RemoveAll();
  EXPECT_TRUE(list.Records().empty());
  EXPECT_TRUE(editors.marks.empty());
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
