// Jumps and calls across root and extended memory: short forms, trampolines,
// the Z180 bank switch, long calls and the completion of forward branches.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "asm_fixture.h"
#include "listing_capture.h"
#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "codegen/statement_restart.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"

namespace {

class BranchTest : public ::testing::Test {
 protected:
  explicit BranchTest(CpuKind cpu = CpuKind::Quendle) : session_(cpu, false) {
    ParseOriginDirective(1, gRootCodeCache, "root 0 0x2000 0x1000 apply");
    ParseOriginDirective(2, gXmemCodeCache, "x10 0x10 0xE000 0x1000 apply");
    gAsmMode = 1;
  }
  ~BranchTest() override { gNoBouncers = 0; }
  void InXmemAt(u32 logical) {
    gXmemCodeCache->RestartAt(MakeAddr24(0x10, logical));
    gCurrentCodeCache = gXmemCodeCache;
  }
  std::string Xmem(u32 logical, int n) { return ShowBytes(session_.ImageBytes(MakeAddr24(0x10, logical), n)); }
  std::string Root(u32 logical, int n) {
    gRootCodeCache->Flush();
    return ShowBytes(session_.ImageBytes(MakeAddr24(0, logical), n));
  }
  AsmSession session_;
};

TEST_F(BranchTest, ShortFormsWithinAPageAndForRelativeOpcodes) {
  InXmemAt(0xE123);
  JumpRecord r = EmitJump(MakeAddr24(0x10, 0xE456), 0xCA, false);
  EXPECT_EQ(r.opcode, 0xCA);
  EXPECT_EQ(r.site, MakeAddr24(0x10, 0xE124));
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x10, 0xE126));
  EmitJump(MakeAddr24(0x33, 0xE456), 0x18, false);
  EXPECT_EQ(Xmem(0xE123, 5), "CA 56 E4 18 56");
}

TEST_F(BranchTest, TrampolineInRootWhenThePositionIsAtTheWindowStart) {
  InXmemAt(0xE000);
  JumpRecord r = EmitJump(MakeAddr24(0x10, 0xE456), 0xCA, false);
  EXPECT_EQ(r.opcode, 0xC7);
  EXPECT_EQ(r.site, MakeAddr24(0, 0x2001));
  EXPECT_EQ(Root(0x2000, 4), "C7 56 E4 10");
  EXPECT_EQ(Xmem(0xE000, 3), "CA 00 20");
}

TEST_F(BranchTest, PatchOfATrampolineRewritesTheLongJump) {
  InXmemAt(0xE100);
  JumpRecord r = EmitJump(MakeAddr24(0x11, 0xE000), 0xC2, false);
  EXPECT_EQ(Xmem(0xE100, 3), "C2 00 20");
  PatchJump(r, MakeAddr24(0x11, 0xE222));
  EXPECT_EQ(Root(0x2000, 4), "C7 22 E2 11");
  EXPECT_EQ(gCurrentCodeCache, gXmemCodeCache);
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x10, 0xE103));
}

TEST_F(BranchTest, PatchOfARootTargetOnlyStoresTheWord) {
  gCurrentCodeCache = gRootCodeCache;
  JumpRecord r = EmitJump(0, 0xCA, false);
  PatchJump(r, MakeAddr24(0, 0x2345));
  EXPECT_EQ(Root(0x2000, 3), "CA 45 23");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x2003));
}

// A jump patched within its own view goes to the image as a run of its own,
// after the run of the bytes its cache held, and code goes on where it stood.
TEST_F(BranchTest, PatchInItsOwnViewWritesTheJumpAsARunOfItsOwn) {
  struct Case {
    u8 opcode;
    ADDR24 target;
    const char* listing;
  };
  for (const Case& c : {Case{0xCA, MakeAddr24(0x10, 0xE222),
                             "10:e100[  5] -> ca 00 e1 00 00 \n10:e100[  3] -> ca 22 e2 \n10:e105[  1] -> 11 \n"},
                        Case{0xC7, MakeAddr24(0x12, 0xE222),
                             "10:e100[  6] -> c7 00 e1 10 00 00 \n10:e100[  4] -> c7 22 e2 12 \n10:e106[  1] -> 11 \n"}}) {
    ListingCapture listing;
    InXmemAt(0xE100);
    JumpRecord r = EmitJump(MakeAddr24(0x10, 0xE100), c.opcode, false);
    EmitCodeByte(0x00);
    EmitCodeByte(0x00);
    gCurrentCodeCache = gRootCodeCache;
    PatchJump(r, c.target);
    EXPECT_EQ(gCurrentCodeCache, gRootCodeCache);
    gCurrentCodeCache = gXmemCodeCache;
    EmitCodeByte(0x11);
    gXmemCodeCache->Flush();
    EXPECT_EQ(listing.Text(), c.listing) << "opcode " << static_cast<int>(c.opcode);
  }
}

TEST_F(BranchTest, CallsToExtendedMemoryFromCCodeAreLongCalls) {
  gCurrentCodeCache = gRootCodeCache;
  ADDR24 site = 0;
  EmitCall(MakeAddr24(0x12, 0xE010), 0xCD, &site, nullptr);
  EXPECT_EQ(site, MakeAddr24(0, 0x2001));
  gAsmMode = 0;
  EmitCall(MakeAddr24(0x12, 0xE010), 0xCD, nullptr, nullptr);
  EXPECT_EQ(Root(0x2000, 7), "CF 10 E0 12 CD 10 E0");
}

// Only a C function not placed yet gets room for a far call; a call of a
// symbol without room, and one without a symbol (written in assembly, or of
// a run-time routine that reads the bytes after the call), keep 3 bytes.
TEST_F(BranchTest, NoBouncersPadsCallsToUnknownFunctions) {
  gCurrentCodeCache = gRootCodeCache;
  gNoBouncers = 1;
  CallSymbol withRoom{4};
  EmitAddressedOp(gNoAddress, 0xCD, nullptr, &withRoom);
  CallSymbol withoutRoom{0};
  EmitAddressedOp(gNoAddress, 0xCD, nullptr, &withoutRoom);
  EmitAddressedOp(gNoAddress, 0xCD, nullptr, nullptr);
  EXPECT_EQ(Root(0x2000, 10), "CD 00 00 00 CD 00 00 CD 00 00");
}

class Z180BranchTest : public BranchTest {
 protected:
  Z180BranchTest() : BranchTest(CpuKind::Z180) {}
};

TEST_F(Z180BranchTest, BankSwitchSequenceFromRoot) {
  gCurrentCodeCache = gRootCodeCache;
  JumpRecord r = EmitJump(MakeAddr24(0x12, 0xE345), 0xC3, false);
  EXPECT_EQ(r.opcode, 0xC3);
  EXPECT_EQ(r.site, MakeAddr24(0, 0x2006));
  EmitJump(MakeAddr24(0x12, 0xE345), 0xC3, true);
  EXPECT_EQ(Root(0x2000, 18), "3E 12 ED 39 38 C3 45 E3 F5 3E 12 ED 39 38 F1 C3 45 E3");
}

TEST_F(Z180BranchTest, ConditionalCallOfARoutineDefinedLater) {
  gCurrentCodeCache = gRootCodeCache;
  ADDR24 site = EmitConditionalCall("c_div", 1);
  EXPECT_EQ(site, MakeAddr24(0, 0x2001));
  session_.names.DefineLabel("c_div", MakeAddr24(0, 0x3456), true);
  EXPECT_EQ(Root(0x2000, 3), "CC 56 34");
}

}  // namespace
