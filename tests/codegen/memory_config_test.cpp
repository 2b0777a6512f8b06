// The processor switch and the memory configuration of each processor: the
// data boundary, flash page rounding and where constants go.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codegen/code_cache_select.h"
#include "codegen/memory_config.h"
#include "codegen/target_cpu.h"
#include "compcore/input/macro_table.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "asm/asm_tables.h"
#include "tests/codegen/asm_fixture.h"

namespace {

std::string TargetCpuMacro() {
  const char* body = LookupMacroBody("TARGETCPU");
  return body != nullptr ? body : "(none)";
}

TEST(MemoryConfig, TheProcessorSwitchSelectsConfigurationMacroAndTables) {
  AsmSession session(CpuKind::Quendle);
  SetTargetCpu(CpuKind::Z180);
  EXPECT_EQ(gMemoryConfiguration, &gZ180MemoryConfiguration);
  EXPECT_EQ(TargetCpuMacro(), "Z180");
  SetTargetCpu(CpuKind::Quendle);
  EXPECT_EQ(gTargetCpuKind, CpuKind::Quendle);
  EXPECT_EQ(gMemoryConfiguration, &gQNKMemoryConfiguration);
  EXPECT_EQ(TargetCpuMacro(), "QNK");
  // The Quendle table is in force: a Quendle-only instruction assembles.
  session.Assemble({"bool hl"});
  EXPECT_EQ(ShowBytes(session.Bytes()), "CC");
}

TEST(MemoryConfig, FlashPagesCapAndRound) {
  AsmSession session(CpuKind::Z180);
  gFlashCodeLimit = 0xD000;
  struct Case {
    u8 loadFlags;
    u16 address, page, above;
  };
  const Case cases[] = {
      {0x12, 0x4567, 0x4567, 0x4567},  // RAM image: unchanged
      {0x11, 0x4567, 0x4000, 0x5000},
      {0x11, 0xE123, 0xD000, 0xE000},  // capped at the flash code limit
  };
  for (const Case& c : cases) {
    gLoadFlags = c.loadFlags;
    EXPECT_EQ(RoundToFlashPage(c.address), c.page) << std::hex << c.address;
    EXPECT_EQ(RoundToFlashPageAbove(c.address), c.above) << std::hex << c.address;
  }
  // The Z180 data boundary is the root code address rounded up to its page.
  gCurrentCodeCache->RestartAt(MakeAddr24(0, 0x2345));
  gLoadFlags = kLoadListing | kLoadFlash;
  EXPECT_EQ(gZ180MemoryConfiguration.DataBoundary(), 0x3000);
  gLoadFlags = kLoadListing | kLoadDlp;
  EXPECT_EQ(gZ180MemoryConfiguration.DataBoundary(), 0x2345);
  EXPECT_FALSE(gZ180MemoryConfiguration.KeepsConstantsApart());
}

TEST(MemoryConfig, Z180RootCodeEndsAtTheBankAreaOrTheFlashCodeLimit) {
  AsmSession session(CpuKind::Z180);
  struct Case {
    u8 loadFlags;
    u16 flashCodeLimit;
    u16 top;
  };
  const Case cases[] = {
      {0x12, 0x4000, 0x6000},  // RAM image: the flash code limit does not apply
      {0x11, 0xD000, 0x6000},  // flash image, the limit above the bank area
      {0x11, 0x4000, 0x4000},  // flash image, extended-memory code from 4000h
  };
  for (const Case& c : cases) {
    gLoadFlags = c.loadFlags;
    gFlashCodeLimit = c.flashCodeLimit;
    EXPECT_EQ(gZ180MemoryConfiguration.RootCodeTop(), std::optional<u16>(c.top)) << std::hex << c.flashCodeLimit;
  }
  // The Quendle's root code origins bound its code.
  EXPECT_EQ(gQNKMemoryConfiguration.RootCodeTop(), std::nullopt);
}

TEST(MemoryConfig, Z180XmemCodeEndsAtTheEndOfTheFlashOrOfTheRam) {
  AsmSession session(CpuKind::Z180);
  struct Case {
    u8 loadFlags;
    BoardMemory board;
    u32 top;
  };
  const Case cases[] = {
      {0x11, {0, 0, 0xA0000}, kDefaultFlashSize - 0x1000},  // flash of unknown size; its top page kept
      {0x11, {0x80000, 0, 0xA0000}, 0x7F000},
      {0x11, {0x80000, 0x84, 0xA0000}, 0x7F000},     // the ID block alone: the top page
      {0x11, {0x80000, 0x2084, 0xA0000}, 0x7D000},   // ID and user blocks, whole pages
      {0x11, {0x20000, 0, 0xA0000}, 0x1F000},
      {0x12, {0x80000, 0x2084, 0xA0000}, 0xA0000},   // RAM image: the end of its RAM
      {0x10, {0, 0, 0x90000}, 0x90000},
  };
  for (const Case& c : cases) {
    gLoadFlags = c.loadFlags;
    gBoardMemory = c.board;
    EXPECT_EQ(gZ180MemoryConfiguration.XmemCodeTop(), std::optional<u32>(c.top))
        << std::hex << c.board.flashSize << " " << c.board.flashTopReserved << " " << int{c.loadFlags};
  }
  // The Quendle's extended-memory code origins bound its code.
  EXPECT_EQ(gQNKMemoryConfiguration.XmemCodeTop(), std::nullopt);
}

TEST(MemoryConfig, QuendleDataBoundaryIsTheFarEndOfTheVariablesOrigin) {
  AsmSession session(CpuKind::Quendle);
  // Without an origin the missing origin is reported first.
  gQNKMemoryConfiguration.DataBoundary();
  EXPECT_FALSE(session.Messages().empty());
  ParseOriginDirective(4, gVariableCachePtr, "vars 0x00 0xBFFF 0x2000 apply");
  EXPECT_EQ(gQNKMemoryConfiguration.DataBoundary(), 0xA000);  // downward: 0xBFFF - 0x2000 + 1
}

TEST(MemoryConfig, ConstantsApartOnlyWithTheSwitchAndNoFlashImage) {
  AsmSession session(CpuKind::Quendle);
  ParseOriginDirective(7, gConstantCachePtr, "cons 0x00 0x6000 0x1000 apply");
  gLoadFlags = kLoadListing | kLoadDlp;
  EXPECT_EQ(SelectCodeCache(MakeAddr24(0, 0x1100)), gRootCodeCache);
  gQNKMemoryConfiguration.separateConstants = 1;
  EXPECT_EQ(SelectCodeCache(MakeAddr24(0, 0x1100)), gConstantCachePtr);
  gLoadFlags = kLoadListing | kLoadFlash;
  EXPECT_EQ(SelectCodeCache(MakeAddr24(0, 0x1100)), gRootCodeCache);
  gQNKMemoryConfiguration.separateConstants = 0;
}

// A code cache not placed yet is not made current: the current one stays
// where it was, and the data cache is chosen all the same.
TEST(MemoryConfig, ACacheNotPlacedLeavesTheCurrentCodeCache) {
  AsmSession session(CpuKind::Quendle);
  ASSERT_EQ(gXmemCodeCache->started, 0);
  EmitCache* before = gCurrentCodeCache;
  const ADDR24 at = before->current;
  EXPECT_EQ(SelectCodeCache(MakeAddr24(0x10, 0xE100)), before);
  EXPECT_EQ(gCurrentCodeCache, before);
  EXPECT_EQ(before->current, at);
  ParseOriginDirective(7, gConstantCachePtr, "cons 0x00 0x6000 0x1000 apply");
  gLoadFlags = kLoadListing | kLoadDlp;
  gQNKMemoryConfiguration.separateConstants = 1;
  EXPECT_EQ(SelectCodeCache(MakeAddr24(0x10, 0xE100)), gConstantCachePtr);
  EXPECT_EQ(gCurrentCodeCache, before);
  gQNKMemoryConfiguration.separateConstants = 0;
}

}  // namespace
