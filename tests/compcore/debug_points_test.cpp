// The debug-point table: ranges of statements, pending points and
// checkpoints, the lookups both ways and the dump.
#include "image/debug_points.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/addr24.h"
#include "support/session_reset.h"

namespace {

class DebugPointsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCompileSession(); }
  void TearDown() override { ResetCompileSession(); }
  static std::string Dump() {
    std::FILE* f = std::tmpfile();
    WriteDebugPointDump(f);
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
  }
};

TEST_F(DebugPointsTest, RangesOfStatementsOnOneLineAndTheNext) {
  BeginDebugPointFile("m.c", 9, 1, MakeAddr24(0, 0x4000));
  RegisterDebugPoint("m.c", 10, 5, MakeAddr24(0, 0x4000));
  RegisterDebugPoint("m.c", 10, 20, MakeAddr24(0, 0x4010));
  RegisterDebugPoint("m.c", 11, 3, MakeAddr24(0, 0x4020));
  EndDebugPointFile(12, 1, MakeAddr24(0, 0x4030));
  SaveDebugPointState();
  EXPECT_EQ(Dump(),
            "a total of 4 breakpoints\n"
            "m.c([9,1],[10,0]@[9,1])->**:4000\n"
            "m.c([10,1],[10,19]@[10,5])->**:4000\n"
            "m.c([10,20],[11,0]@[10,20])->**:4010\n"
            "m.c([11,1],[13,1]@[11,3])->**:4020\n");
  EXPECT_EQ(SourceToAddress("m.c", 10, 12), MakeAddr24(0, 0x4000));
  EXPECT_EQ(SourceToAddress("m.c", 10, 25), MakeAddr24(0, 0x4010));
  EXPECT_EQ(SourceToAddress("m.c", 12, 7), MakeAddr24(0, 0x4020));
  EXPECT_EQ(SourceToAddress("other.c", 10, 5), gNoAddress);
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  ASSERT_TRUE(AddressToSource(MakeAddr24(0, 0x4010), &line, &column, &file));
  EXPECT_EQ(line, 10);
  EXPECT_EQ(column, 20);
  EXPECT_EQ(file, "m.c");
  EXPECT_FALSE(AddressToSource(MakeAddr24(0, 0x4011), &line, &column, &file));
}

TEST_F(DebugPointsTest, ExtendedMemoryAddressesInTheDump) {
  BeginDebugPointFile("x.c", 1, 1, MakeAddr24(0x12, 0xE345));
  RegisterDebugPoint("x.c", 2, 1, MakeAddr24(0x12, 0xE350));
  SaveDebugPointState();
  EXPECT_EQ(Dump(), "a total of 1 breakpoints\nx.c([1,1],[2,0]@[1,1])->12:e345\n");
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  EXPECT_TRUE(AddressToSource(MakeAddr24(0x12, 0xE345), &line, &column, &file));
}

TEST_F(DebugPointsTest, AnotherFileOnlySwitchesTheFile) {
  BeginDebugPointFile("a.c", 1, 1, MakeAddr24(0, 0x100));
  EXPECT_EQ(RegisterDebugPoint("b.c", 5, 1, MakeAddr24(0, 0x200)), nullptr);
  EXPECT_NE(RegisterDebugPoint("b.c", 6, 1, MakeAddr24(0, 0x210)), nullptr);
  SaveDebugPointState();
  EXPECT_EQ(SourceToAddress("b.c", 5, 1), MakeAddr24(0, 0x200));
  EXPECT_EQ(SourceToAddress("a.c", 1, 1), gNoAddress);
}

TEST_F(DebugPointsTest, RestartDropsPendingPointsAndRestoresTheState) {
  BeginDebugPointFile("r.c", 1, 1, MakeAddr24(0, 0x100));
  RegisterDebugPoint("r.c", 2, 1, MakeAddr24(0, 0x110));
  SaveDebugPointState();
  RegisterDebugPoint("r.c", 3, 1, MakeAddr24(0, 0x120));
  RegisterDebugPoint("r.c", 4, 1, MakeAddr24(0, 0x130));
  RegisterDebugPoint("r.c", 5, 1, MakeAddr24(0, 0x140));
  EXPECT_EQ(PendingDebugPointCount(), 3u);
  RestoreDebugPointState(gBrkptTable);
  EXPECT_EQ(PendingDebugPointCount(), 0u);
  // Compiled again at other addresses: the point of line 2 takes them.
  RegisterDebugPoint("r.c", 3, 1, MakeAddr24(0, 0x220));
  SaveDebugPointState();
  EXPECT_EQ(gBrkptTable.all.size(), 2u);
  EXPECT_EQ(SourceToAddress("r.c", 2, 1), MakeAddr24(0, 0x110));
  EXPECT_EQ(SourceToAddress("r.c", 3, 1), gNoAddress);  // still open
}

TEST_F(DebugPointsTest, PointsOfOneFileShareOneCopyOfItsName) {
  BeginDebugPointFile("dir/one.c", 1, 1, MakeAddr24(0, 0x100));
  RegisterDebugPoint("dir/one.c", 2, 1, MakeAddr24(0, 0x110));
  RegisterDebugPoint(std::string("dir/two.c"), 7, 1, MakeAddr24(0, 0x200));
  RegisterDebugPoint("dir/two.c", 8, 1, MakeAddr24(0, 0x210));
  RegisterDebugPoint(std::string("dir/one.c"), 3, 1, MakeAddr24(0, 0x300));
  RegisterDebugPoint("dir/one.c", 4, 1, MakeAddr24(0, 0x310));
  SaveDebugPointState();
  ASSERT_EQ(gBrkptTable.all.size(), 3u);
  EXPECT_EQ(gBrkptTable.names.size(), 2u);
  EXPECT_EQ(gBrkptTable.all[0].file, gBrkptTable.all[2].file);
  EXPECT_FALSE(gBrkptTable.all[0].file == gBrkptTable.all[1].file);
  EXPECT_EQ(gBrkptTable.all[0].file.str(), "dir/one.c");
  EXPECT_EQ(gBrkptTable.all[1].file.str(), "dir/two.c");
  // Looked up by any spelling of the same text.
  EXPECT_EQ(SourceToAddress(std::string("dir/") + "two.c", 7, 1), MakeAddr24(0, 0x200));
  EXPECT_EQ(SourceToAddress("dir/one.c", 3, 1), MakeAddr24(0, 0x300));
  EXPECT_EQ(SourceToAddress("dir/three.c", 3, 1), gNoAddress);
  // A reset forgets the names with the points, and the table fills again.
  ResetCompileSession();
  EXPECT_TRUE(gBrkptTable.names.empty());
  EXPECT_TRUE(gBrkptTable.all.empty());
  EXPECT_TRUE(gBrkptTable.src2obj.empty());
  EXPECT_TRUE(gBrkptTable.obj2src.empty());
  for (int round = 0; round < 2; ++round) {
    BeginDebugPointFile("dir/two.c", 1, 1, MakeAddr24(0, 0x400));
    RegisterDebugPoint("dir/two.c", 2, 1, MakeAddr24(0, 0x410));
    SaveDebugPointState();
    EXPECT_EQ(gBrkptTable.all.size(), 1u) << round;
    EXPECT_EQ(SourceToAddress("dir/two.c", 1, 1), MakeAddr24(0, 0x400)) << round;
    EXPECT_EQ(SourceToAddress("dir/one.c", 3, 1), gNoAddress) << round;
    ResetCompileSession();
  }
}

TEST_F(DebugPointsTest, PointsWithoutACheckpointAreNotInTheTable) {
  BeginDebugPointFile("p.c", 1, 1, MakeAddr24(0, 0x100));
  RegisterDebugPoint("p.c", 2, 1, MakeAddr24(0, 0x110));
  EXPECT_EQ(Dump(), "a total of 0 breakpoints\n");
  EXPECT_EQ(SourceToAddress("p.c", 1, 1), gNoAddress);
}

}  // namespace
