// Load flags, compile flags, the compile summary's bytes, the flash size macro
// and the reservation of static data.
#include <gtest/gtest.h>

#include "codegen/memory_config.h"
#include "codegen/target_cpu.h"
#include "driver/build_hooks.h"
#include "driver/compile_and_load.h"
#include "driver/compile_summary.h"
#include "driver/compiler_config.h"
#include "driver/run_compile.h"
#include "frontend/emission.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/report_counts.h"
#include "isa/cpu_kind.h"
#include "compcore/input/macro_table.h"
#include "image/emit_cache.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/driver/fake_build_hooks.h"

namespace {

// Checks values the driver derives around a build against tables and hand-worked bytes, without
// running a compile. The tests set globals directly, so the constructor resets the session before
// it registers hooks_, and the destructor body resets it again while hooks_ still exists.
class BuildFlagsTest : public testing::Test {
 protected:
  BuildFlagsTest() {
    ResetCompileSession();
    SetBuildHooks(&hooks_);
  }
  ~BuildFlagsTest() override { ResetCompileSession(); }
  FakeBuildHooks hooks_;
};

// With biosFirst set, board mode drops from 0x31 to 0x01, and files mode with romc 3 and a layout
// choice drops from 0x13 to 0x03. The 0x10 and 0x20 bits are clear in both results.
TEST_F(BuildFlagsTest, LoadFlagsFollowModeAndRomc) {
  struct Case {
    i16 mode, romc;
    bool layoutChoice, biosFirst;
    u8 flags;
  } cases[] = {
      {kBuildToBoard, 0, false, false, 0x31}, {kBuildToBoard, 3, true, false, 0x31},
      {kBuildToFiles, 0, false, false, 0x11}, {kBuildToFiles, 1, false, false, 0x10},
      {kBuildToFiles, 2, false, false, 0x01}, {kBuildToFiles, 3, false, false, 0x12},
      {kBuildToFiles, 3, true, false, 0x13},  {kBuildToFiles, 7, false, false, 0x01},
      // The BIOS compiled first for its symbols writes nothing.
      {kBuildToBoard, 0, false, true, 0x01},  {kBuildToFiles, 3, true, true, 0x03},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadFlagsFor(c.mode, c.romc, c.layoutChoice, c.biosFirst), c.flags)
        << "mode " << c.mode << " romc " << c.romc;
}

TEST_F(BuildFlagsTest, DefaultParameterFileGivesCompileFlags0x66) {
  ReadCompilerConfig("/nonexistent/vek.cfg");
  EXPECT_EQ(CompileFlagsFromConfig(), 0x66);
  // From 0x66, which is 0x02 | 0x04 | 0x20 | 0x40, these four settings together lead to 0x3C: 0x08
  // and 0x10 come in, 0x02 and 0x40 drop out.
  gCfgStack = 1;
  gCfgSize = 1;
  gCfgWarn = 1;
  gCfgIndex = 0;
  EXPECT_EQ(CompileFlagsFromConfig(), 0x04 | 0x08 | 0x10 | 0x20);
}

TEST_F(BuildFlagsTest, SummaryRecordIsLittleEndianAt84Bytes) {
  CompileInfo info;
  // The bytes within each wide value differ, so a swapped byte order or a shifted field shows up.
  // For example, 0x11223344 must start with 0x44 at offset 0 and end with 0x11 at offset 3.
  info.rootCodeStart = 0x11223344;
  info.xdataEnd = 0xA1B2C3D4;
  info.auxStackStart = 0x1234;
  info.stackStart = 0xD000;
  info.stackEnd = 0xDFFF;
  info.watchCodeEnd = 0xBEEF;
  info.linesCompiled = 7;
  info.endTime = 0xFFFFFFFF;
  auto bytes = EncodeCompileInfo(info);
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(bytes[0], 0x44);
  EXPECT_EQ(bytes[3], 0x11);
  EXPECT_EQ(bytes[28], 0xD4);
  EXPECT_EQ(bytes[31], 0xA1);
  EXPECT_EQ(bytes[32], 0x34);
  EXPECT_EQ(bytes[36], 0x00);
  EXPECT_EQ(bytes[37], 0xD0);
  EXPECT_EQ(bytes[38], 0xFF);
  EXPECT_EQ(bytes[39], 0xDF);
  EXPECT_EQ(bytes[50], 0xEF);
  EXPECT_EQ(bytes[51], 0xBE);
  EXPECT_EQ(bytes[52], 7);
  EXPECT_EQ(bytes[60], 0xFF);
  EXPECT_EQ(bytes[63], 0xFF);
  // The last 20 bytes of the record stay zero even though endTime, just before them, is all ones.
  for (int i = 64; i < 84; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// The number found at the end of the chain counts 4096-byte units and is read with C prefixes:
// 0x40 gives 0x40000, and 010 is octal 8, giving 0x8000. A name without a definition gives 0.
TEST_F(BuildFlagsTest, FlashSizeFollowsTheMacroChain) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> macros;
    u32 size;
  } cases[] = {
      {{{"FLASH_SIZE", "SZ"}, {"SZ", "0x40"}}, 0x40000},
      {{{"FLASH_SIZE", "010"}}, 8 * 4096},
      {{{"FLASH_SIZE", "64"}}, 64 * 4096},
      {{{"FLASH_SIZE", "NOTHING"}}, 0},
      {{}, 0},
      // A chain that comes back to a name ends.
      {{{"FLASH_SIZE", "A"}, {"A", "B"}, {"B", "A"}}, 0},
  };
  for (const Case& c : cases) {
    // Each case needs an empty macro table, or the case without macros would still find the
    // FLASH_SIZE of the case before it.
    ResetCompileSession();
    for (const auto& [name, body] : c.macros) DefineMacro(name, body);
    EXPECT_EQ(GetFlashSize(), c.size) << (c.macros.empty() ? "none" : c.macros[0].second);
  }
}

TEST_F(BuildFlagsTest, StaticDataStopsAtTheDataBoundary) {
  // On the Z180 the boundary of a RAM image is the end of the root code.
  SetTargetCpu(CpuKind::Z180);
  SelectEmitCacheSet();
  gRootCodeCache->RestartAt(0x4000);
  u16 boundary = gMemoryConfiguration->DataBoundary();
  ASSERT_EQ(boundary, 0x4000);
  // Reservations run downwards and return the lowest address of the block. From 0x4100, two blocks
  // of 0x80 bytes give 0x4080 and then 0x4000, which uses up the room exactly.
  gVariableCachePtr->RestartAt(static_cast<ADDR24>(boundary + 0x100));
  EXPECT_EQ(ReserveDataBytes(0x80), boundary + 0x80u);
  EXPECT_EQ(ReserveDataBytes(0x80), static_cast<ADDR24>(boundary));  // exactly at the boundary
  EXPECT_EQ(gErrorCount, 0);
  EXPECT_THROW(ReserveDataBytes(1), xErr);
  // The refused byte must not move the cache, so current still equals the boundary after the
  // throw.
  EXPECT_EQ(gVariableCachePtr->current, static_cast<ADDR24>(boundary));
}

}  // namespace
