// The debug-point table: ranges of statements, pending points and
// checkpoints, the lookups both ways and the dump.
#include "image/debug_points.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/addr24.h"
#include "support/scoped_value.h"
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
  EXPECT_TRUE(gBrkptTable.BySource().empty());
  EXPECT_TRUE(gBrkptTable.ByAddress().empty());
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

// A point's physical address is the one its checkpoint's address window
// gives, also when the orders take the point in after the window changed.
TEST_F(DebugPointsTest, KeptPointsKeepThePhysicalAddressOfTheirCheckpointsWindow) {
  struct Step {
    u32 window;      // at the registration and the checkpoint that keeps the point it closes
    ADDR24 address;  // of the point registered
  };
  const Step steps[] = {
      {14 * 4096, MakeAddr24(0x12, 0xD810)}, {13 * 4096, MakeAddr24(0x12, 0xD820)},
      {13 * 4096, MakeAddr24(0x12, 0xD830)}, {12 * 4096, MakeAddr24(0x12, 0xD840)},
      {14 * 4096, MakeAddr24(0x12, 0xD850)},
  };
  BeginDebugPointFile("w.c", 1, 1, MakeAddr24(0x12, 0xD800));
  std::map<u16, u32> expected;  // line -> physical address
  u16 line = 1;
  for (const Step& step : steps) {
    ScopedValue window(gXmemWindowStart, step.window);
    RegisterDebugPoint("w.c", ++line, 1, step.address);
    SaveDebugPointState();
    const KBrkptInfo& kept = gBrkptTable.all.back();
    expected[kept.line] = Addr24ToPhysical(kept.address);
  }
  std::map<u16, u32> got;
  int elsewhereNow = 0;  // points that the window of now would place elsewhere
  for (const KBrkptAtAddress& a : gBrkptTable.ByAddress()) {
    got[a.point->line] = a.physical;
    if (Addr24ToPhysical(a.point->address) != a.physical) ++elsewhereNow;
  }
  EXPECT_EQ(got, expected);
  EXPECT_GT(elsewhereNow, 0);
}

TEST_F(DebugPointsTest, PointsWithoutACheckpointAreNotInTheTable) {
  BeginDebugPointFile("p.c", 1, 1, MakeAddr24(0, 0x100));
  RegisterDebugPoint("p.c", 2, 1, MakeAddr24(0, 0x110));
  EXPECT_EQ(Dump(), "a total of 0 breakpoints\n");
  EXPECT_EQ(SourceToAddress("p.c", 1, 1), gNoAddress);
}


// The orders and lookups agree with ordered multimaps that take each saved
// point with the end as hint, so that equal keys stay in the order they were
// saved and a point out of order goes where a plain insertion puts it; also
// when the orders are read between saves, and when restarts drop the points
// made since the last save before the orders take them.
struct OrderCase {
  const char* name;
  unsigned seed;
  int points;
  int lineStep;      // lines move by [-lineStep, lineStep] (back is out of order)
  int columns;       // columns from 1 to this (few: equal range starts)
  int addressSpread; // root addresses from 0x1000 on; extended memory for some
  int files;         // points switch between this many files
  int saveEvery;
  int readEvery;     // 0: the orders read only at the end
  int restartEvery;  // 0: no restart; else the points since the last save are dropped
};

class DebugPointOrderModel {
 public:
  void TakeSaved() {
    for (; taken_ < gBrkptTable.all.size(); ++taken_) {
      KBrkptInfo* p = &gBrkptTable.all[taken_];
      src_.emplace_hint(src_.end(), p, p);
      obj_.emplace_hint(obj_.end(), Addr24ToPhysical(p->address), p);
    }
  }
  void Check(const std::string& where) const {
    std::vector<const KBrkptInfo*> src, obj, gotSrc, gotObj;
    for (const auto& [key, p] : src_) src.push_back(p);
    for (const auto& [key, p] : obj_) obj.push_back(p);
    for (const KBrkptInfo* p : gBrkptTable.BySource()) gotSrc.push_back(p);
    for (const KBrkptAtAddress& a : gBrkptTable.ByAddress()) {
      EXPECT_EQ(a.physical, Addr24ToPhysical(a.point->address)) << where;
      gotObj.push_back(a.point);
    }
    EXPECT_EQ(gotSrc, src) << where;
    EXPECT_EQ(gotObj, obj) << where;
  }
  // The answers of the lookups as the multimaps give them.
  bool AddressToSource(ADDR24 address, u16* line, u8* column, DebugPointFile* file) const {
    auto it = obj_.find(Addr24ToPhysical(address));
    if (it == obj_.end()) return false;
    *line = it->second->line;
    *column = static_cast<u8>(it->second->column);
    *file = it->second->file.str();
    return true;
  }
  ADDR24 SourceToAddress(const DebugPointFile& file, u16 line, u8 column) const {
    KBrkptInfo key;
    key.file = gBrkptTable.FindName(file);
    if (key.file == DebugPointName()) return gNoAddress;
    key.startLine = line;
    key.startColumn = column;
    auto it = src_.upper_bound(&key);
    while (it != src_.begin()) {
      --it;
      const KBrkptInfo* p = it->second;
      if (p->file != key.file) break;
      if (line < p->endLine || (line == p->endLine && column <= p->endColumn)) return p->address;
    }
    return gNoAddress;
  }

 private:
  std::size_t taken_ = 0;
  std::multimap<const KBrkptInfo*, KBrkptInfo*, KBrkptSrcOrder> src_;
  std::multimap<u32, KBrkptInfo*> obj_;
};

TEST_F(DebugPointsTest, OrdersAndLookupsKeepTheOrderOfSavedPoints) {
  const OrderCase cases[] = {
      {"in order", 1, 300, 0, 1, 0, 1, 1, 0},
      {"lines back and forth", 2, 400, 3, 4, 0, 1, 3, 0},
      {"addresses back and forth", 3, 400, 0, 2, 64, 1, 1, 0},
      {"both, read between saves", 4, 500, 4, 3, 48, 1, 2, 37},
      {"several files", 5, 500, 5, 3, 200, 3, 4, 0},
      {"several files, read often", 6, 600, 2, 2, 32, 4, 1, 5},
      {"restarts", 7, 500, 3, 2, 64, 1, 4, 0, 7},
      {"restarts, read between", 8, 600, 2, 3, 48, 3, 3, 4, 5},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCompileSession();
    DebugPointOrderModel model;
    std::mt19937 random(c.seed);
    const std::string files[] = {"main.c", "lib/b.lib", "Other.c", "a.c"};
    auto pickAddress = [&](int i) {
      u32 step = c.addressSpread == 0 ? static_cast<u32>(i) * 4 : random() % static_cast<u32>(c.addressSpread);
      return i % 5 == 4 ? MakeAddr24(0x20 + random() % 2, 0xE000 + step % 0x1000) : MakeAddr24(0, 0x1000 + step);
    };
    int line = 100;
    BeginDebugPointFile(files[0], static_cast<u16>(line), 1, pickAddress(0));
    std::vector<ADDR24> addresses;
    for (int i = 1; i <= c.points; ++i) {
      if (c.lineStep > 0) line += static_cast<int>(random() % static_cast<u32>(2 * c.lineStep + 1)) - c.lineStep;
      line = std::max(line + (c.lineStep == 0 ? 1 : 0), 1);
      const std::string& file = files[c.files > 1 && random() % 8 == 0 ? random() % c.files : 0];
      u16 column = static_cast<u16>(random() % static_cast<u32>(c.columns) + 1);
      ADDR24 address = pickAddress(i);
      addresses.push_back(address);
      RegisterDebugPoint(file, static_cast<u16>(line), column, address);
      if (i % c.saveEvery == 0) {
        SaveDebugPointState();
        model.TakeSaved();
      } else if (c.restartEvery != 0 && i % c.restartEvery == 0) {
        RestoreDebugPointState(gBrkptTable);
      }
      if (c.readEvery != 0 && i % c.readEvery == 0) model.Check("after point " + std::to_string(i));
    }
    EndDebugPointFile(static_cast<u16>(line + 1), 1, pickAddress(c.points + 1));
    SaveDebugPointState();
    model.TakeSaved();
    model.Check("at the end");
    for (ADDR24 address : addresses) {
      u16 line1 = 0, line2 = 0;
      u8 column1 = 0, column2 = 0;
      DebugPointFile file1, file2;
      ASSERT_EQ(AddressToSource(address, &line1, &column1, &file1),
                model.AddressToSource(address, &line2, &column2, &file2));
      EXPECT_EQ(line1, line2);
      EXPECT_EQ(column1, column2);
      EXPECT_EQ(file1, file2);
    }
    for (const std::string& file : files) {
      for (int l = 90; l < line + 10; l += 3) {
        for (u8 column : {u8{1}, u8{2}, u8{5}}) {
          ASSERT_EQ(SourceToAddress(file, static_cast<u16>(l), column),
                    model.SourceToAddress(file, static_cast<u16>(l), column))
              << file << " " << l << "," << int{column};
        }
      }
    }
  }
}

}  // namespace
