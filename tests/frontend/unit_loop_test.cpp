// The unit loop's directives, placement, debug mode and board macros.
#include <gtest/gtest.h>

#include <string>

#include "codegen/compile_modes.h"
#include "frontend/board_state.h"
#include "driver/compiler_config.h"
#include "frontend/board_macros.h"
#include "frontend/front_end_state.h"
#include "frontend/unit_loop.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/macro_table.h"
#include "compcore/project/comm_settings.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "resources/message_names.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

using UnitLoopTest = FrontEndTest;

// Compiles short texts and checks what the directives leave behind: diagnostics as
// line:column:number strings, the default placement and storage class, function flag bits, code
// bytes in the caches and macro bodies. A test either hands a whole text to Compile, or calls
// Begin, sets globals and then starts session->Run or the function under test, because the
// settings must stand before the code that reads them. The board tests put a fake board behind the
// board query and read back the macros that DefineBiosBoardMacros makes from it or from the
// project's board.
std::string Repeat(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line + "\n";
  return text;
}

TEST_F(UnitLoopTest, DirectiveStacksHoldTheBaseAndNineteenPushes) {
  Compile(Repeat("#memmap push xmem", 19));
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(GetDefaultPlacement(), kPlaceXmem);
  Compile(Repeat("#memmap push xmem", 19) + "#memmap push root\n");
  EXPECT_EQ(Diagnostics(), std::vector<std::string>{"20:14:428"});
  // The accepted pushes chose xmem and the refused one asks for root, so root here would mean that
  // the refused push still took effect.
  EXPECT_EQ(GetDefaultPlacement(), kPlaceXmem);
  EXPECT_EQ(gUnit.memmapDepth, 19);
}

TEST_F(UnitLoopTest, APopAtTheBaseLeavesTheStack) {
  // Without push the directive changes the current entry in place, so the depth is still 0 when
  // the pop comes, and static survives the refused pop.
  Compile("#class static\n#class pop\n#memmap pop");
  EXPECT_EQ(Diagnostics(), (std::vector<std::string>{"2:10:429", "3:11:429"}));
  EXPECT_EQ(GetDefaultStorageClass(), kClassStatic);
  EXPECT_EQ(gUnit.classDepth, 0);
}

TEST_F(UnitLoopTest, PushAndPopRestoreTheDefaults) {
  // The class pop comes before the memmap pop although memmap was pushed last, so the two kinds
  // need separate stacks. The unknown class word gives no message and leaves auto in force.
  Compile("#class push static\n#memmap push root\n#class pop\n#memmap pop\n#class nonsense");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(GetDefaultPlacement(), kPlaceAnymem);
  EXPECT_EQ(GetDefaultStorageClass(), kClassAuto);
}

TEST_F(UnitLoopTest, AnymemCountsUpTo0x10000) {
  Compile("#memmap anymem 0x10000");
  EXPECT_TRUE(Numbers().empty());
  // 0x10000 is 65536, whose low 16 bits are 0, so the largest accepted count reads back as 0.
  EXPECT_EQ(gUnit.anymemThreshold, 0);  // stored in 16 bits
  Compile("#memmap anymem 0x10001");
  EXPECT_EQ(Numbers(), std::vector<int>{kMsgAnymemRange});
  Compile("#memmap anymem -1");
  EXPECT_EQ(Numbers(), std::vector<int>{kMsgAnymemRange});
}

TEST_F(UnitLoopTest, AnymemPlacesCodeInXmemWhenRootWouldRunPastItsOrigin) {
  Begin();
  gUnit.anymemThreshold = 0x100;
  ApplyPlacement(kPlaceAnymem);
  EXPECT_EQ(gUnit.declFuncFlags[0] & kFlag0Xmem, 0);
  // From 0x5F80, the threshold's 0x100 bytes would reach 0x6080, so the same anymem request that
  // stayed in root above now sets the xmem bit.
  gRootCodeCache->RestartAt(MakeAddr24(0, 0x5F80));
  ApplyPlacement(kPlaceAnymem);
  EXPECT_EQ(gUnit.declFuncFlags[0] & kFlag0Xmem, kFlag0Xmem);
  // An explicit root or xmem does not depend on the fill level: the root cache still stands at
  // 0x5F80 here.
  ApplyPlacement(kPlaceRoot);
  EXPECT_EQ(gUnit.declFuncFlags[0] & kFlag0Xmem, 0);
  ApplyPlacement(kPlaceXmem);
  EXPECT_EQ(gUnit.declFuncFlags[0] & kFlag0Xmem, kFlag0Xmem);
}

TEST_F(UnitLoopTest, DebugModeNeedsTheRunModeAfterLoading) {
  Begin();
  u8 flags[3] = {};
  SetDebugMode(flags, 1);
  EXPECT_EQ(flags[0], kFlag0Step | kFlag0Debug);
  SetDebugMode(flags, 0);
  EXPECT_EQ(flags[0], 0);
  // The call before has left the flags at 0, so a 0 after the next call means that the request to
  // switch on set no bit.
  gRunMode = 1;
  SetDebugMode(flags, 1);
  EXPECT_EQ(flags[0], 0);
}

TEST_F(UnitLoopTest, RstAndStepSetTheDefaultStepBit) {
  // The last directive before the declaration decides, so the #norst in the middle must leave no
  // trace.
  Compile("#rst\n#norst\n#rst\nint x;");
  EXPECT_NE(gDefaultFuncFlags[0] & kFlag0Step, 0);
  Compile("#rst\n#norst\nint x;");
  EXPECT_EQ(gDefaultFuncFlags[0] & kFlag0Step, 0);
  // The other spelling of each.
  Compile("#step\nint x;");
  EXPECT_NE(gDefaultFuncFlags[0] & kFlag0Step, 0);
  Compile("#step\n#nostep\nint x;");
  EXPECT_EQ(gDefaultFuncFlags[0] & kFlag0Step, 0);
}

TEST_F(UnitLoopTest, ACommonAreaLargerThanTheFreeBytesIsReportedAtItsEnd) {
  // The variables between the directives grow down from the memory top into
  // the free area; those after them go on below the ones before.
  for (i16 free : {9, 4}) {
    SCOPED_TRACE(free);
    // The array takes 8 bytes: 9 free bytes hold it, 4 do not. Begin and Run are called apart so
    // that the memory top and the free count can be set between them.
    Begin("int before;\n#begincommon\nint common[4];\n#endcommon\nint after;\n");
    gMemoryMap.memoryTop = 0xDFFF;
    gCfgFree = free;
    ASSERT_TRUE(session->Run());
    EXPECT_EQ(Diagnostics(), free == 9 ? std::vector<std::string>{} : std::vector<std::string>{"4:10:407"});
    // 0xDFF7 plus the array's 8 bytes is 0xDFFF, the memory top. The address is the same in both
    // rounds, so the message does not stop the placing.
    EXPECT_EQ(Addr24Logical(Global("common")->address), 0xDFF7);
    // The distance is one int of 2 bytes, so the common area takes no room from the variables
    // around it.
    EXPECT_EQ(Addr24Logical(Global("after")->address), Addr24Logical(Global("before")->address) - 2);
  }
}

TEST_F(UnitLoopTest, AFunctionChainOfTheBiosWaitsForTheBiosReadyPoint) {
  for (u8 ready : {0, 1}) {
    SCOPED_TRACE(ready);
    Begin("#makechain c\n#funcchain c f\nint after;\n");
    gBiosCodeMode = 1;
    gTargetlessCompile = 1;
    SetBiosReady(ready);
    ASSERT_TRUE(session->Run());
    EXPECT_EQ(Diagnostics(), ready != 0 ? std::vector<std::string>{} : std::vector<std::string>{"2:11:2029"});
    // The declaration after the refused chain still exists, so the message does not end the
    // compile.
    EXPECT_NE(Global("after"), nullptr);
  }
}

TEST_F(UnitLoopTest, TopLevelAssemblyGoesToTheChosenCache) {
  Compile("#asm\n nop\n ld a, 5\n#endasm\n#asm xmem\n ret\n#endasm\n#asm bogus\n#endasm");
  // A plain ret in extended memory is the assembler's warning, shown among the compiler's.
  EXPECT_EQ(Diagnostics(), (std::vector<std::string>{"6:5:3040", "8:10:524"}));
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0, 0), 3)), "00 3E 05");
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0x72, 0xE000), 1)), "C9");
}

TEST_F(UnitLoopTest, EveryCompileDefinesTheWatchRestrictionAndTheCpuText) {
  Begin("int x;");
  gRestrictWatch = 1;
  session->Run();
  EXPECT_STREQ(LookupMacroBody("_RESTRICT_WATCHCODE_"), "1");
  EXPECT_EQ(gCpuStatusText, "CPU: QNA");
}

// The board of a BIOS compile.
class FakeBoard : public BoardQuery {
 public:
  bool ReadBoardInfo(BoardInfo* board) override {
    *board = info;
    return true;
  }
  // The answer does not depend on the block's bytes, so a test can have a block refused without
  // building a damaged one.
  bool ValidateIdBlock(const BoardInfo&) override { return valid; }
  BoardInfo info;
  bool valid = true;
};

class BoardMacrosTest : public FrontEndTest {
 protected:
  BoardMacrosTest() {
    board.info.type = 2561;
    board.info.ramUnits = 4;
    board.info.flashId = 0xBF08;
    board.info.cpuId = 0;
    board.info.divider = 30;
    // The block size is spread over two fields: 0x30 here and 0x100 below make 0x130, the 304 that
    // the macro shows.
    board.info.idBlock[122] = 0x30;
    board.info.idBlock[117] = 0x01;  // i32 at 116: 0x100
    board.info.idBlock[19] = 0x40;
  }
  // A compile of its own (macros are defined once a compile) with the
  // settings, then the board macros.
  void Define() {
    Begin();
    SetBoardQuery(&board);
    gBaudRates.bios = baud;
    gInRam = inRam;
    gTargetlessCompile = targetless ? 1 : 0;
    // Comes last because the macros are made from the settings above; a later change to the board
    // needs another Define.
    DefineBiosBoardMacros();
  }
  static std::string Macro(const char* name) {
    // An undefined macro has a null body, which must not reach std::string. The marker also keeps
    // it apart from a macro defined as empty.
    const char* body = LookupMacroBody(name);
    return body != nullptr ? body : "(none)";
  }
  FakeBoard board;
  i32 baud = 57600;
  i16 inRam = 0;
  bool targetless = false;
};

TEST_F(BoardMacrosTest, ARealBoardDescribesItself) {
  Define();
  EXPECT_EQ(Macro("_ID_BLOCK_SIZE_"), "304L");
  EXPECT_EQ(Macro("_ID_BLOCK_PTR_"), "261840L");
  EXPECT_EQ(Macro("_SECTOR_SIZE_"), "128");
  EXPECT_EQ(Macro("_BIOSBAUD_"), "57600");
  EXPECT_EQ(Macro("_FLASH_"), "1");
  // The crystal is the divider times 19200 times 32: 30 * 614400 = 18432000.
  EXPECT_EQ(Macro("_CRYSTAL_SPEED_"), "18432000");
  EXPECT_EQ(Macro("_FREQ_DIV_19200_"), "30");
  EXPECT_EQ(Macro("_RAM_SIZE_"), "32");
  EXPECT_EQ(Macro("_FLASH_SIZE_"), "32");
  EXPECT_EQ(Macro("_BOARD_TYPE_"), "2561");
  EXPECT_EQ(Macro("_CPU_ID_"), "0");
  EXPECT_EQ(gFlashReloadFlag, 0);
  EXPECT_EQ(CpuStatusText(), "CPU: QNA");
}

TEST_F(BoardMacrosTest, TheFlashTableGivesSectorSizeFlashSizeAndReload) {
  board.info.flashId = 0x4003;
  Define();
  EXPECT_EQ(Macro("_SECTOR_SIZE_"), "1024");
  EXPECT_EQ(Macro("_FLASH_SIZE_"), "128");
  EXPECT_EQ(gFlashReloadFlag, 1);
  // The flash is the same as before, so only running in RAM can have turned the reload flag off.
  inRam = 1;
  Define();
  EXPECT_EQ(gFlashReloadFlag, 0);
  EXPECT_EQ(Macro("_RAM_"), "1");
  // This id is not in the flash table, so the sector size falls back to 128 and the flash size to
  // 64.
  board.info.flashId = 0x1234;
  baud = 4800;
  inRam = 0;
  board.valid = false;
  Define();
  EXPECT_EQ(Macro("_SECTOR_SIZE_"), "128");
  EXPECT_EQ(Macro("_FLASH_SIZE_"), "64");
  EXPECT_EQ(Macro("_BIOSBAUD_"), "0");
  EXPECT_EQ(Macro("_ID_BLOCK_SIZE_"), "0L");
  EXPECT_EQ(gFlashReloadFlag, 0);
}

TEST_F(BoardMacrosTest, ATargetlessCompileTakesTheProjectsBoard) {
  targetless = true;
  Begin();
  gTargetlessBoard.boardType = 7;
  gTargetlessBoard.cpuId = 3000;
  gTargetlessBoard.crystalHz = 22118400;
  gTargetlessBoard.ramKBytes = 512;
  gTargetlessBoard.flashKBytes = 256;
  // Set to 1 beforehand so that the check at the end can tell an untouched flag from one that was
  // cleared.
  gFlashReloadFlag = 1;
  SetBoardQuery(&board);
  gTargetlessCompile = 1;
  DefineBiosBoardMacros();
  EXPECT_EQ(Macro("_CRYSTAL_SPEED_"), "22118400");
  // The divider is worked out backwards from the crystal: 22118400 / 614400 = 36.
  EXPECT_EQ(Macro("_FREQ_DIV_19200_"), "36");
  // Sizes are given in units of 4 KB: 512 / 4 = 128 for the RAM and 256 / 4 = 64 for the flash.
  EXPECT_EQ(Macro("_RAM_SIZE_"), "128");
  EXPECT_EQ(Macro("_FLASH_SIZE_"), "64");
  EXPECT_EQ(Macro("_CPU_ID_"), "256");
  EXPECT_EQ(Macro("_ID_BLOCK_SIZE_"), "(none)");
  EXPECT_EQ(Macro("_ID_BLOCK_PTR_"), "(none)");
  EXPECT_EQ(Macro("_SECTOR_SIZE_"), "(none)");
  EXPECT_EQ(gFlashReloadFlag, 1);
  EXPECT_EQ(CpuStatusText(), "CPU: QNB");
}

}  // namespace
