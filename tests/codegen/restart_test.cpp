// Statements that run past the end of their region are compiled again in the
// following origin; extended-memory code crosses into the next page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asm_fixture.h"
#include "listing_capture.h"
#include "asm/asm_names.h"
#include "codegen/code_output.h"
#include "codegen/room_found.h"
#include "codegen/statement_restart.h"
#include "driver/compiler_hosts.h"
#include "driver/statement_restart_state.h"
#include "frontend/statement_debug_state.h"
#include "compcore/input/bracket_match.h"
#include "asm/source_mode.h"
#include "image/build_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "image/debug_points.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/xerr.h"

namespace {

class RestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gAsmMode = 1;
    gCurrentCodeCache = gXmemCodeCache;
  }
  void Xmem(const char* rest) { ParseOriginDirective(2, gXmemCodeCache, rest); }
  // A statement of six bytes, as the code generator would emit it.
  static void SixBytes() {
    EmitAsmLine("ld hl, %d", 1);
    EmitAsmLine("ld (%d), hl", 0x2000);
  }
  int statements_ = 0;
  AsmSession session_{CpuKind::Quendle, false};
};

TEST_F(RestartTest, OverflowingStatementIsCompiledAgainInTheFollowingOrigin) {
  Xmem("a 0x10 0xE000 0x100 apply");
  Xmem("b 0x20 0xE000 0x1000 follows a");
  for (int i = 0; i < 30; ++i)
    CompileStatementRestartable([this] {
      ++statements_;
      SixBytes();
    });
  gXmemCodeCache->Flush();
  // Statement 21 (at E07E) ended within 128 bytes of the end: compiled twice.
  EXPECT_EQ(statements_, 31);
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x10, 0xE07E), 4)), "C7 00 E0 20");
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0x10, 0xE082)));
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x20, 0xE000), 6)), "21 01 00 22 00 20");
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x20, 0xE000 + 9 * 6));
  EXPECT_TRUE(session_.Messages().empty());
}

TEST_F(RestartTest, ListingAndFrontEndStateGoBackToTheCheckpoint) {
  ListingCapture listing;
  static int saves;
  static int restores;
  saves = restores = 0;
  int id = AddRestartParticipant(RestartParticipant{[] { ++saves; }, [] { ++restores; }});
  Xmem("a 0x10 0xE000 0x100 apply");
  Xmem("b 0x20 0xE000 0x1000 follows a");
  gXmemCodeCache->Fill(0, 0x78);
  // A statement that back-patches its own first byte: the patch reaches the
  // listing at once, in the abandoned pass too.
  CompileStatementRestartable([] {
    ADDR24 first = gXmemCodeCache->current;
    SixBytes();
    SixBytes();
    StoreByte(first, 0x99);
  });
  RemoveRestartParticipant(id);
  gXmemCodeCache->Flush();
  const std::string text = listing.Text();
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(text.find("10:e078[  1]"), std::string::npos) << text;
  EXPECT_NE(text.find("20:e000[  1] -> 99"), std::string::npos) << text;
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x10, 0xE078), 4)), "C7 00 E0 20");
}

TEST_F(RestartTest, EmptyRegionMovesOnWithoutError) {
  Xmem("a 0x10 0xE000 0 apply");
  Xmem("b 0x20 0xE000 0x1000 follows a");
  ResetAsmReports();
  CompileStatementRestartable(SixBytes);
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x20, 0xE006));
  EXPECT_TRUE(session_.Messages().empty());
}

// The following origin above the first one, and below it (its points then
// come out of address order).
struct FollowingOrigin {
  const char* directive;
  u32 bank;
};

class RestartDebugPointsTest : public RestartTest, public ::testing::WithParamInterface<FollowingOrigin> {};

TEST_P(RestartDebugPointsTest, DebugPointsOfTheAbandonedPassAreDropped) {
  Xmem("a 0x10 0xE000 0x100 apply");
  Xmem(GetParam().directive);
  BeginDebugPointFile("s.c", 1, 1, gXmemCodeCache->current);
  for (int i = 0; i < 23; ++i) {
    CompileStatementRestartable([i] {
      RegisterDebugPoint("s.c", static_cast<u16>(i + 2), 1, gCurrentCodeCache->current);
      SixBytes();
    });
  }
  SaveDebugPointState();
  // Statement 21 (line 23) has its point in b, not at its first place in a,
  // and no point is left twice.
  EXPECT_EQ(SourceToAddress("s.c", 22, 1), MakeAddr24(0x10, 0xE078));
  EXPECT_EQ(SourceToAddress("s.c", 23, 1), MakeAddr24(GetParam().bank, 0xE000));
  EXPECT_EQ(gBrkptTable.all.size(), 23u);
  auto [first, last] = gBrkptTable.AtAddress(Addr24ToPhysical(MakeAddr24(0x10, 0xE07E)));
  EXPECT_EQ(first, last);
  // Each statement's start leads back to its line (the first statement
  // shares its address with the file's start), and the address order holds
  // every point once, by physical address, a shared address in the order
  // the points were saved.
  for (u16 line = 2; line <= 23; ++line) {
    u16 found = 0;
    u8 column = 0;
    DebugPointFile file;
    ASSERT_TRUE(AddressToSource(SourceToAddress("s.c", line, 1), &found, &column, &file)) << line;
    EXPECT_EQ(found, line == 2 ? 1 : line);
  }
  const std::vector<KBrkptAtAddress>& byAddress = gBrkptTable.ByAddress();
  ASSERT_EQ(byAddress.size(), 23u);
  for (std::size_t i = 1; i < byAddress.size(); ++i) {
    const KBrkptAtAddress& a = byAddress[i - 1];
    const KBrkptAtAddress& b = byAddress[i];
    EXPECT_TRUE(a.physical < b.physical || (a.physical == b.physical && a.point->line < b.point->line)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(FollowingOrigins, RestartDebugPointsTest,
                         ::testing::Values(FollowingOrigin{"b 0x20 0xE000 0x1000 follows a", 0x20},
                                           FollowingOrigin{"b 0x08 0xE000 0x1000 follows a", 0x08}));

TEST_F(RestartTest, SecondOverflowGoesOnIntoTheNextFollowingOrigin) {
  Xmem("a 0x10 0xE000 0x100 apply");
  Xmem("b 0x20 0xE000 0x90 follows a");
  Xmem("c 0x30 0xE000 0x1000 follows b");
  int passes = 0;
  CompileStatementRestartable([&passes] {
    ++passes;
    std::string items = "db 1";
    for (int i = 0; i < 199; ++i) items += ",1";
    EmitAsmLine("%s", items.c_str());
  });
  gXmemCodeCache->Flush();
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x10, 0xE000), 4)), "C7 00 E0 20");
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x20, 0xE000), 4)), "C7 00 E0 30");
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x30, 0xE000 + 200));
}

TEST_F(RestartTest, RegionWithoutFollowingOriginEndsWithTheOverflowError) {
  Xmem("a 0x10 0xE000 0x100 apply");
  int done = 0;
  EXPECT_THROW(
      for (int i = 0; i < 50; ++i) {
        CompileStatementRestartable(SixBytes);
        ++done;
      },
      xCCErrOvflo);
  // The statement that crossed E0FF is the one that fails its room check.
  EXPECT_EQ(done, 42);
  EXPECT_EQ(session_.Messages(), std::vector<int>{433});
}

TEST_F(RestartTest, CStatementOfAnAssemblyLineIsNeverRestarted) {
  Xmem("a 0x10 0xE000 0x100 apply");
  Xmem("b 0x20 0xE000 0x1000 follows a");
  gXmemCodeCache->Fill(0, 0xF0);
  gAsmMode = 2;
  int passes = 0;
  CompileStatementRestartable([&passes] {
    ++passes;
    SixBytes();
  });
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x10, 0xE0F6));
}

TEST_F(RestartTest, PageCrossingJumpsIntoTheNextSegment) {
  Xmem("big 0x10 0xE000 0x8000 apply");
  gXmemCodeCache->RestartAt(MakeAddr24(0x10, 0xF000));
  gXmemCodeCache->CheckPage();
  gXmemCodeCache->Flush();
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x10, 0xF000), 4)), "C7 04 E0 11");
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x11, 0xE004));
  EXPECT_EQ(Addr24ToPhysical(MakeAddr24(0x11, 0xE004)), Addr24ToPhysical(MakeAddr24(0x10, 0xF004)));
  // Between declarations the page changes without a jump.
  gXmemCodeCache->RestartAt(MakeAddr24(0x11, 0xF000));
  EXPECT_TRUE(gXmemCodeCache->CrossPage(0, false));
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x12, 0xE000));
  // Assembly never crosses.
  gAsmMode = 0;
  gXmemCodeCache->RestartAt(MakeAddr24(0x12, 0xF000));
  EXPECT_FALSE(gXmemCodeCache->CrossPage(0, true));
}

// A statement may run past the page end before its closing room check; its
// relative jumps and their labels there must keep the segment view the code
// is emitted in.
TEST_F(RestartTest, RelativeJumpsPastThePageEndKeepTheirSegmentView) {
  Xmem("big 0x10 0xE000 0x8000 apply");
  gXmemCodeCache->RestartAt(MakeAddr24(0x10, 0xEFFE));
  CompileStatementRestartable([] {
    EmitAsmLine("ld hl, %d", 1);
    EmitAsmLine("back: jr c, fwd");
    EmitAsmLine("ld (%d), hl", 0x2000);
    EmitAsmLine("fwd: jr back");
  });
  gXmemCodeCache->Flush();
  EXPECT_FALSE(session_.HasMessage(771));
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0x10, 0xEFFE), 14)),
            "21 01 00 38 03 22 00 20 18 F9 C7 0C E0 11");
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x11, 0xE00C));
}

// A room check that repeats the last one may be skipped, but only while
// nothing it reads has changed: after a statement whose checks found room,
// one setting changes, and the next statement must fare as it does when no
// earlier check is remembered.
struct RoomChange {
  const char* name;
  CpuKind cpu;
  bool root;  // the root cache, else extended memory
  const char* origins[2];
  ADDR24 firstAt;  // the first statement's address
  i16 firstAsmMode;
  void (*change)();
};

struct RoomOutcome {
  int passes;  // a statement compiled again is a check skipped at its start
  ADDR24 current;
  std::vector<int> messages;
  std::string bytes;  // from the first statement on
  bool operator==(const RoomOutcome&) const = default;
};

RoomOutcome RunRoomChange(const RoomChange& c, bool change, bool forgetChecks) {
  AsmSession session(c.cpu, false);
  EmitCache* cache = c.root ? gRootCodeCache : gXmemCodeCache;
  for (const char* origin : c.origins)
    if (origin != nullptr) ParseOriginDirective(c.root ? 1 : 2, cache, origin);
  if (c.root) {
    DriverCaches().root.noOriginArmed = 0;  // a build without origins reports none missing
    DriverCaches().root.top = 0x7000;
  }
  gCurrentCodeCache = cache;
  cache->RestartAt(c.firstAt);
  gAsmMode = c.firstAsmMode;
  int passes = 0;
  const auto sixBytes = [&passes] {
    ++passes;
    EmitAsmLine("ld hl, %d", 1);
    EmitAsmLine("ld (%d), hl", 0x2000);
  };
  CompileStatementRestartable(sixBytes);
  if (forgetChecks) {
    ResetStatementRestart();
    gAsmMode = c.firstAsmMode;
  }
  if (change) c.change();
  try {
    CompileStatementRestartable(sixBytes);
  } catch (const xCCErrOvflo&) {
  }
  return {passes, cache->current, session.Messages(), ShowBytes(session.ImageBytes(c.firstAt, 16))};
}

TEST(RoomCheck, ARepeatedCheckSeesWhatChangedSinceTheLastOne) {
  const char* const followed[2] = {"a 0x10 0xE000 0x100 apply", "b 0x20 0xE000 0x1000 follows a"};
  const char* const big[2] = {"big 0x10 0xE000 0x8000 apply", nullptr};
  const RoomChange changes[] = {
      {"origin shrinks", CpuKind::Quendle, false, {followed[0], followed[1]}, MakeAddr24(0x10, 0xE000), 1,
       [] { gXmemCodeCache->origin->size = 0x40; }},
      {"origin moves down", CpuKind::Quendle, false, {followed[0], followed[1]}, MakeAddr24(0x10, 0xE000), 1,
       [] { gXmemCodeCache->origin->start = MakeAddr24(0x10, 0xDF40); }},
      {"page window moves", CpuKind::Quendle, false, {big[0], big[1]}, MakeAddr24(0x10, 0xEFF0), 1,
       [] { gXmemWindowStart = 0xD000; }},
      {"assembly turns to C", CpuKind::Quendle, false, {big[0], big[1]}, MakeAddr24(0x10, 0xEFFC), 0,
       [] { gAsmMode = 1; }},
      {"top comes down", CpuKind::Z180, true, {nullptr, nullptr}, MakeAddr24(0, 0x5F00), 1,
       [] { DriverCaches().root.top = 0x5F06; }},
  };
  for (const RoomChange& c : changes) {
    SCOPED_TRACE(c.name);
    const RoomOutcome fresh = RunRoomChange(c, true, true);
    EXPECT_NE(fresh, RunRoomChange(c, false, false));  // the change matters
    EXPECT_EQ(RunRoomChange(c, true, false), fresh);
  }
}

// The place a check that found room leaves behind, and the addresses of its
// bank from there on that the next check is skipped at.
struct RoomSpan {
  const char* name;
  CpuKind cpu;
  bool root;
  const char* origin;  // none: the cache's top bounds it
  ADDR24 noted;
};

// The room check at the cache's address finds room and changes nothing (the
// page check emits no jump: another cache receives code).
bool CheckFindsRoom(EmitCache* cache) {
  const ADDR24 at = cache->current;
  if (cache->PassesOriginEnd(128)) return false;
  cache->CheckPage();
  const bool same = cache->current == at;
  cache->RestartAt(at);
  return same;
}

TEST(RoomCheck, ASkippedCheckLiesWhereTheCheckFindsRoom) {
  const RoomSpan spans[] = {
      {"end of an extended-memory origin", CpuKind::Quendle, false, "a 0x10 0xE000 0x100 apply",
       MakeAddr24(0x10, 0xE010)},
      {"end of the page", CpuKind::Quendle, false, "big 0x10 0xE000 0x8000 apply", MakeAddr24(0x10, 0xE010)},
      {"end of the physical memory", CpuKind::Quendle, false, "last 0xF0 0xE000 0x2000 apply",
       MakeAddr24(0xF0, 0xE010)},
      {"end of a root origin", CpuKind::Quendle, true, "root 0 0x2000 0x1000 apply", MakeAddr24(0, 0x2010)},
      {"start of the window", CpuKind::Quendle, true, "root 0 0xD000 0x2000 apply", MakeAddr24(0, 0xD010)},
      {"top of root code", CpuKind::Z180, true, nullptr, MakeAddr24(0, 0x5F00)},
      {"top of extended-memory code", CpuKind::Z180, false, nullptr, MakeAddr24(0x10, 0xE000)},
  };
  for (const RoomSpan& c : spans) {
    SCOPED_TRACE(c.name);
    AsmSession session(c.cpu, false);
    EmitCache* cache = c.root ? gRootCodeCache : gXmemCodeCache;
    if (c.origin != nullptr) {
      ParseOriginDirective(c.root ? 1 : 2, cache, c.origin);
    } else {
      DriverCaches().root.top = 0x7000;
      DriverCaches().xmem.top = Addr24ToPhysical(c.noted) + 0x300;
    }
    gAsmMode = 1;
    gCurrentCodeCache = c.root ? gXmemCodeCache : gRootCodeCache;
    cache->RestartAt(c.noted);
    ASSERT_TRUE(CheckFindsRoom(cache));
    RoomFound found;
    found.Note(*cache);
    int skipped = 0;
    for (u32 logical = Addr24Logical(c.noted); logical <= 0xFFFF; ++logical) {
      cache->RestartAt(MakeAddr24(Addr24Bank(c.noted), logical));
      if (!found.Matches(*cache)) continue;
      ++skipped;
      EXPECT_TRUE(CheckFindsRoom(cache)) << std::hex << logical;
    }
    EXPECT_GT(skipped, 1);
  }
}

// Root code that reaches the end of its region goes on in the following
// origin (here below it, so that nothing but the jump leads there) through a
// jump from where the code stopped to where the following origin goes on.
class RootFollowingOriginTest : public ::testing::TestWithParam<CpuKind> {
 protected:
  void SetUp() override {
    gAsmMode = 1;
    gCurrentCodeCache = gRootCodeCache;
  }
  static void Root(const char* rest) { ParseOriginDirective(1, gRootCodeCache, rest); }
  static void SixBytes() {
    EmitAsmLine("ld hl, %d", 1);
    EmitAsmLine("ld (%d), hl", 0x2000);
  }
  AsmSession session_{GetParam(), false};
};

TEST_P(RootFollowingOriginTest, RestartedStatementIsReachedByAJump) {
  Root("a 0 0x4000 0x100 apply");
  Root("b 0 0x3000 0x1000 follows a");
  int statements = 0;
  for (int i = 0; i < 30; ++i)
    CompileStatementRestartable([&statements] {
      ++statements;
      SixBytes();
    });
  gRootCodeCache->Flush();
  // The statement at 407E ended within 128 bytes of the end: compiled again
  // at 3000, and a jump there takes its place.
  EXPECT_EQ(statements, 31);
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x407E), 3)), "C3 00 30");
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0, 0x4081)));
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x3000), 6)), "21 01 00 22 00 20");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x3000 + 9 * 6));
  EXPECT_TRUE(session_.Messages().empty());
}

TEST_P(RootFollowingOriginTest, EntryInOneOriginBodyInTheFollowingOne) {
  Root("tiny 0 0x4000 0x20 apply");
  Root("more 0 0x3000 0x1000 follows tiny");
  // A function's entry, emitted outside any statement; its first statement
  // finds too little room.
  EmitAsmLine("push ix");
  CompileStatementRestartable(SixBytes);
  // A second function enters in the small origin again: its body goes on
  // behind the first one's, not at the start of the following origin.
  ParseOriginDirective(1, gRootCodeCache, "tiny resume");
  EmitAsmLine("push ix");
  CompileStatementRestartable(SixBytes);
  gRootCodeCache->Flush();
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x4000), 10)), "DD E5 C3 00 30 DD E5 C3 06 30");
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x3000), 12)), "21 01 00 22 00 20 21 01 00 22 00 20");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x300C));
  EXPECT_TRUE(session_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, RootFollowingOriginTest, ::testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return info.param == CpuKind::Quendle ? std::string("Quendle") : std::string("Z180");
                         });

TEST(Z180PageCrossing, SwitchesTheBankThroughARootTrampoline) {
  AsmSession session(CpuKind::Z180, false);
  ParseOriginDirective(1, gRootCodeCache, "root 0 0x2000 0x1000 apply");
  ParseOriginDirective(2, gXmemCodeCache, "big 0x10 0xE000 0x8000 apply");
  gAsmMode = 1;
  gCurrentCodeCache = gXmemCodeCache;
  gXmemCodeCache->RestartAt(MakeAddr24(0x10, 0xF000));
  EXPECT_TRUE(gXmemCodeCache->CrossPage(0, true));
  gRootCodeCache->Flush();
  // A jump to the trampoline, which switches the bank and jumps to the byte
  // behind the first jump, seen through the next segment.
  EXPECT_EQ(ShowBytes(session.ImageBytes(MakeAddr24(0x10, 0xF000), 3)), "C3 00 20");
  EXPECT_EQ(ShowBytes(session.ImageBytes(MakeAddr24(0, 0x2000), 10)), "F5 3E 11 ED 39 38 F1 C3 03 E0");
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x11, 0xE003));
  EXPECT_EQ(Addr24ToPhysical(MakeAddr24(0x11, 0xE003)), Addr24ToPhysical(MakeAddr24(0x10, 0xF003)));
  EXPECT_EQ(gCurrentCodeCache, gXmemCodeCache);
  EXPECT_TRUE(session.Messages().empty());
}

// Root code that no origin bounds (the Z180's) stops below the top the
// build gives it; an origin, where there is one, bounds the code instead.
TEST(RootCodeTop, RootCodeWithoutAnOriginStopsBelowItsTop) {
  struct Case {
    const char* origin;  // nullptr: none
    bool withTop;
    int done;
    std::vector<int> messages;
  };
  const Case cases[] = {
      {nullptr, true, 42, {432}},  // the statement that reaches 6000h fails its room check
      {nullptr, false, 50, {}},
      {"root 0 0x5F00 0x1000 apply", true, 50, {}},
  };
  for (const Case& c : cases) {
    AsmSession session(CpuKind::Z180, false);
    RootCache& root = DriverCaches().root;
    if (c.origin != nullptr) ParseOriginDirective(1, &root, c.origin);
    root.RestartAt(MakeAddr24(0, 0x5F00));
    root.noOriginArmed = 0;  // a build without origins reports none missing
    if (c.withTop) root.top = MakeAddr24(0, 0x6000);
    gAsmMode = 1;
    gCurrentCodeCache = &root;
    int done = 0;
    try {
      for (; done < 50; ++done)
        CompileStatementRestartable([] {
          EmitAsmLine("ld hl, %d", 1);
          EmitAsmLine("ld (%d), hl", 0x2000);
        });
    } catch (const xCCErrOvflo&) {
    }
    EXPECT_EQ(done, c.done) << (c.origin != nullptr ? c.origin : "no origin") << c.withTop;
    EXPECT_EQ(session.Messages(), c.messages) << (c.origin != nullptr ? c.origin : "no origin") << c.withTop;
    root.top.reset();
  }
}

// Extended-memory code without an origin (the Z180's) goes on page after page,
// past physical 0FFFFh, and stops below its top with error 433.
TEST(XmemCodeTop, XmemCodeWithoutAnOriginRunsPageAfterPageToItsTop) {
  AsmSession session(CpuKind::Z180, false);
  RootCache& root = DriverCaches().root;  // receives the page-switching trampolines
  root.RestartAt(MakeAddr24(0, 0x2000));
  root.noOriginArmed = 0;
  XmemCache& xmem = DriverCaches().xmem;
  xmem.RestartAt(PhysicalToAddr24(0xFE00));
  xmem.noOriginArmed = 0;
  const u32 top = 0x12000;
  xmem.top = top;
  gAsmMode = 1;
  gCurrentCodeCache = &xmem;
  const u8 firstPage = Addr24Bank(xmem.current);
  u32 highest = 0;
  try {
    for (int i = 0; i < 2000; ++i) {
      CompileStatementRestartable([] {
        EmitAsmLine("ld hl, %d", 1);
        EmitAsmLine("ld (%d), hl", 0x2000);
      });
      highest = Addr24ToPhysical(xmem.current);
    }
  } catch (const xCCErrOvflo&) {
  }
  EXPECT_EQ(session.Messages(), std::vector<int>{433});
  EXPECT_GT(highest, 0x10000u);  // on past the first 64 KB
  EXPECT_LT(highest, top);
  EXPECT_GE(highest + 128, top);  // up to the room check below the top
  EXPECT_EQ(static_cast<u8>(Addr24Bank(xmem.current) - firstPage), 2);  // through two page crossings
}

TEST(CompileEnd, OddExtendedMemoryEndGetsAPadByte) {
  AsmSession session(CpuKind::Quendle, false);
  ParseOriginDirective(1, gRootCodeCache, "root 0 0x2000 0x1000 apply");
  ParseOriginDirective(2, gXmemCodeCache, "x 0x10 0xE000 0x1000 apply");
  ParseOriginDirective(3, gWatchCodeCache, "w 0 0x9000 0x100 apply");
  ParseOriginDirective(4, gVariableCachePtr, "v 0 0xDFFF 0x100 apply");
  gAsmMode = 1;
  gXmemCodeCache->Fill(0x11, 3);
  FinishCompileCaches(false, false);
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x10, 0xE004));
  EXPECT_EQ(ShowBytes(session.ImageBytes(MakeAddr24(0x10, 0xE000), 4)), "11 11 11 00");
  EXPECT_TRUE(session.Messages().empty());
}

// The compiler's statement side: symbols, input, cursor, brackets.
class RestartStatementSideTest : public RestartTest {
 protected:
  void SetUp() override {
    RestartTest::SetUp();
    SetAsmNameTable(nullptr);
    InstallCompilerHosts();
    ResetReservedWords();
    gCompileKind = CompileKind::kFullBuild;
    gScopeLevel = 1;  // inside a function
    AllocSymbolTables(400);
    CreateFixupTables();
    RegisterStatementRestartState();
    SetProgramText(&program_);
    BeginInputCompile();
    gInputState.prologueStep = 1;  // the program without its prologue
  }
  void TearDown() override {
    EndProgramInput();
    SetProgramText(nullptr);
    FreeFixupTables();
    FreeSymbolTables();
    SetSymbolHost(nullptr);
    SetFixupHost(nullptr);
    gScopeLevel = 0;
    ResetStatementDebugState();
  }
  MemoryProgramText program_{"x = 1;\ny = 2;\nz = 3;\nw = 4;\n"};
};

TEST_F(RestartStatementSideTest, TheRestartedStatementStartsFromTheSameSourceAndSymbols) {
  SymbolEntry* declared = DeclareSymbol("ext", 0, 2, 0, kSymExtern, nullptr, 0);
  Xmem("a 0x10 0xE000 0x100 apply");
  Xmem("b 0x20 0xE000 0x1000 follows a");
  gXmemCodeCache->Fill(0, 0x78);
  ASSERT_TRUE(ReadCompilerLine());
  NextSourceChar();  // the statement starts behind the first character
  gLastDebugLine = 1;
  struct Start {
    std::string text;
    u16 line, column;
    size_t blocks;
    bool global, local;
    i16 extValue;
    i16 debugLine;
  };
  std::vector<Start> starts;
  CompileStatementRestartable([&] {
    starts.push_back({gSrcCursor, GetSourceLine(), GetSourceColumn(), gBlockStack.size(),
                      LookupSymbol("made_here", 0, &gGlobalSymTable) != nullptr,
                      LookupSymbol("local_here", 0, &gLocalSymTable) != nullptr, declared->value,
                      gLastDebugLine});
    gLastDebugLine = 3;  // a statement debug point further on
    MatchBlock(kBlockBrace, GetSourceLine(), GetSourceColumn());
    ReadCompilerLine();  // the statement reads on into the next lines
    ReadCompilerLine();
    DeclareSymbol("made_here", 0, 2, 0, kSymGlobal, nullptr, 0);
    DeclareSymbol("local_here", 0, 2, -2, kSymAuto, nullptr, 0);
    EmitAsmLine("inner: nop");  // a local label
    EmitAsmLine("ext:: nop");   // a label over an older declaration
    SixBytes();
    SixBytes();
  });
  ASSERT_EQ(starts.size(), 2u);
  for (const Start& s : starts) {
    EXPECT_EQ(s.text, " = 1;");
    EXPECT_EQ(s.line, 1);
    EXPECT_EQ(s.column, 2);
    EXPECT_EQ(s.blocks, 0u);
    EXPECT_FALSE(s.global);
    EXPECT_FALSE(s.local);
    EXPECT_EQ(s.extValue, 0);
    EXPECT_EQ(s.debugLine, 1);
  }
  // The second pass defined every name once, in the following origin.
  EXPECT_TRUE(session_.Messages().empty());
  EXPECT_EQ(declared->address, MakeAddr24(0x20, 0xE001));
  EXPECT_EQ(gBlockStack.size(), 1u);
  ASSERT_TRUE(ReadCompilerLine());
  EXPECT_STREQ(gSrcCursor, "w = 4;");
  EXPECT_EQ(GetSourceLine(), 4);
}

}  // namespace
