// The memory map over the compiler's own state: caches, origins, the
// parameter file, the BIOS code end and the live link settings.
#include "driver/memory_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/asm_session.h"
#include "driver/compiler_config.h"
#include "compcore/input/directives.h"
#include "compcore/project/project_seams.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/origins.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"

namespace {

class TcpLink : public ProjectLinkSettings {
 public:
  CommSettings GetCommSettings() override {
    CommSettings c;
    c.useTcp = 1;
    return c;
  }
  void SetCommSettings(const CommSettings&) override {}
  BaudRates GetBaudRates() override { return {}; }
  void SetBaudRates(const BaudRates&) override {}
  void GetLoaderTimingOptions(bool&, i32&) override {}
  void SetLoaderTimingOptions(bool, i32) override {}
};

class MemoryLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMemoryLayoutHost(nullptr);
    BeginAsmSession(CpuKind::Quendle);
    ResetMemoryMap();
    saved_ = {gCfgFree, gCfgAstk, gCfgHeap, gCfgPtr};
    gBiosCodeEnd = 0;
    gFlashReloadFlag = 0;
  }
  void TearDown() override {
    gCfgFree = saved_[0];
    gCfgAstk = saved_[1];
    gCfgHeap = saved_[2];
    gCfgPtr = saved_[3];
    gBiosCodeEnd = 0;
    gFlashReloadFlag = 1;
    gRootAddrDirectory.Clear();
    SetProjectSeams(ProjectSeams{});
    ResetMemoryMap();
    ResetOrigins();
    gTargetCpuKind = CpuKind::Quendle;
  }
  std::vector<int> Messages() {
    std::vector<int> n;
    for (const AsmDiagnostic& d : CollectedAsmDiagnostics()) n.push_back(d.number);
    return n;
  }

  std::vector<i16> saved_;
  ScopedResourceModule texts_{OpenEnglishModule()};
};

TEST_F(MemoryLayoutTest, TheCompilersStateShapesTheMapWithoutATestHost) {
  EXPECT_EQ(&GetMemoryLayoutHost(), &CompilerMemoryLayout());
  ParseOriginDirective(1, gRootCodeCache, "rootcode 0x00 0x1234 0x6000 apply");
  ParseOriginDirective(4, gVariableCachePtr, "vars 0x12 0xBFFF 0x2000 apply");
  gVariableCachePtr->Fill(0, 0x10);
  gCfgFree = 0x100;
  gCfgAstk = 0xD0;
  gCfgHeap = 0x40;
  gCfgPtr = 1;
  MemoryLayoutHost& host = GetMemoryLayoutHost();
  EXPECT_EQ(host.FirstRootCodeAddress(), 0x1234);
  EXPECT_TRUE(host.PointerChecks());

  gMemoryMap.codeStart = 0x1300;
  gMemoryMap.startupSize = 0x80;
  ComputeMemoryMap(0);
  const MemoryMap& m = gMemoryMap;
  EXPECT_EQ(m.startupFirst, 0x1300);
  EXPECT_EQ(m.startupLast, 0x137F);
  EXPECT_EQ(m.dataTop, 0xBFEF);  // below the 16 bytes the variables took
  EXPECT_EQ(m.memoryTop, 0xBFEF);
  EXPECT_EQ(m.freeFirst, 0xBEF0);
  EXPECT_EQ(m.astkFirst, 0xBE20);
  EXPECT_EQ(m.heapFirst, 0xBDE0);
  EXPECT_EQ(m.belowAreas, 0xBDDF);
  EXPECT_EQ(Addr24Logical(gCommonAreaEnd), 0xBFEF);
  EXPECT_EQ(gBiosCodeEnd, 0x12FFu);

  // The data origin gives its bank to the addresses inside it.
  EXPECT_EQ(Addr24InCurrentOrigin(0xA800), MakeAddr24(0x12, 0xA800));
  EXPECT_EQ(Addr24InCurrentOrigin(0xC000), MakeAddr24(0x00, 0xC000));

  // The BIOS code end stays when the live link settings select TCP.
  TcpLink tcp;
  ProjectSeams seams;
  seams.link = &tcp;
  SetProjectSeams(seams);
  gBiosCodeEnd = 0x2000;
  ComputeMemoryMap(0xD000);
  EXPECT_EQ(gBiosCodeEnd, 0x2000u);
  EXPECT_EQ(m.memoryTop, 0xCFFF);

  // The bouncer directory maps on the Quendle processor only.
  const ADDR24 bouncer = MakeAddr24(0, 0x2000);
  gRootAddrDirectory.Add(bouncer, MakeAddr24(0x41, 0xE010));
  EXPECT_EQ(RemapRootAddress(bouncer), MakeAddr24(0x41, 0xE010));
  gTargetCpuKind = CpuKind::Z180;
  EXPECT_EQ(RemapRootAddress(bouncer), bouncer);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MemoryLayoutTest, WhatIsMissingIsReportedNotGuessed) {
  // The start-up size is the start-up code builder's: a Quendle program with
  // the BIOS in the image and no allocator symbols.
  gIncludeBiosFlag = true;
  SetMemoryLayoutDefaults(0x1200);
  EXPECT_EQ(gMemoryMap.startupSize, 107);
  gIncludeBiosFlag = false;
  // A variable cache without an origin reports it once and gives no address.
  EXPECT_EQ(Addr24InCurrentOrigin(0xA800), gNoAddress);
  EXPECT_EQ(Addr24InCurrentOrigin(0xA800), gNoAddress);
  EXPECT_EQ(Messages(), std::vector<int>{2120});
}

}  // namespace
