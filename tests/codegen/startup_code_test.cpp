// The start-up code: its bytes on both processors, the sizes of the size-only
// build, the parameter block and its skip offsets, the time stamp, the page
// table of pointer checks and the routines it cannot do without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "codegen/asm_names_compiler.h"
#include "codegen/branch_emit.h"
#include "codegen/startup_code.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "support/file_utils.h"
#include "tests/codegen/asm_fixture.h"
#include "tests/codegen/round_trip.h"

namespace {

std::time_t Year2000() { return 946684800; }  // 2000-01-01T00:00:00Z

// A session with the compiler's names, the BIOS in the image and a start-up
// area at 0x1000.
class StartupTest : public ::testing::Test {
 public:
  explicit StartupTest(CpuKind cpu = CpuKind::Quendle) : session_(cpu) {
    SetAsmNameTable(nullptr);
    InstallCompilerHosts();
    AllocSymbolTables(400);
    CreateFixupTables();
    gIncludeBiosFlag = true;
    gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
    gMemoryMap.startupFirst = 0x1000;
    in_.includeTimeStamp = false;
  }
  ~StartupTest() override {
    gIncludeBiosFlag = false;
    gDefaultFuncFlags[0] = 0;
  }
  static void Label(const char* name, u32 logical, u8 bank = 0) {
    AsmNames().DefineLabel(name, MakeAddr24(bank, logical), true);
  }
  // The usual routines and main.
  void Routines() {
    Label("dkStartup", 0x0200);
    Label("__xexit", 0x0300);
    Label("main", 0x2000);
    in_.mainAddress = MakeAddr24(0, 0x2000);
  }
  i16 Build(bool sizeOnly) { return BuildStartupCode(0, sizeOnly, in_); }
  std::string Image(u32 logical, int n) { return ShowBytes(session_.ImageBytes(MakeAddr24(0, logical), n)); }
  static std::vector<int> Reports() {
    std::vector<int> numbers;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) numbers.push_back(e->number);
    return numbers;
  }
  static std::string Version() {
    u16 v = GetCompilerVersionWord();
    char text[16];
    std::snprintf(text, sizeof text, "21 %02X %02X E5", v & 0xFF, v >> 8);
    return text;
  }
  AsmSession session_;
  StartupInputs in_;
};

class StartupZ180Test : public StartupTest {
 protected:
  StartupZ180Test() : StartupTest(CpuKind::Z180) {}
};

TEST_F(StartupTest, QuendleSizesWithAndWithoutTheAllocator) {
  EXPECT_EQ(Build(true), 107);
  EXPECT_EQ(gStartupParamOffset, 17);
  EXPECT_EQ(gImageSkipWordOffset, 0x1000u + 101);
  EXPECT_EQ(gImageSkipLongOffset, 0x1000u + 103);
  Label("alloc_h", 0xC000);
  EXPECT_EQ(Build(true), 113);
  // A heap hands its area to bfree (11 bytes), whether or not bfree is known yet.
  in_.heapSize = 0x100;
  EXPECT_EQ(Build(true), 124);
  in_.assumeQuendleCpu = true;
  EXPECT_EQ(Build(true), 127);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StartupTest, QuendleBytesRecordAndUnsetTimeStamp) {
  Routines();
  in_.paramBlock[0] = 0x34;
  in_.paramBlock[1] = 0x12;
  in_.paramBlock[36] = 0x00;
  in_.paramBlock[37] = 0xD0;
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x1000, 17), "CD 00 02 " + Version() + " CD 00 20 21 00 00 E5 CD 00 03");
  EXPECT_EQ(Image(0x1000 + 17, 4), "34 12 00 00");      // prog_param starts with the root code start
  EXPECT_EQ(Image(0x1000 + 17 + 36, 4), "00 D0 00 00");  // the block as given
  EXPECT_EQ(Image(0x1000 + 101, 6), "00 00 FF FF FF FF");
}

// Without bouncers main in extended memory is entered by a far call; main in
// root by a call padded to the same length, so that the size-only build,
// made before main has its address, holds. The Z180 keeps its bouncers: the
// option changes nothing there.
TEST_F(StartupTest, WithoutBouncersMainIsEnteredByAFarCallOfOneLength) {
  struct Case {
    ADDR24 main;
    const char* call;
  } const cases[] = {{MakeAddr24(0x20, 0xE123), "CF 23 E1 20"}, {MakeAddr24(0, 0x2000), "CD 00 20 00"}};
  gNoBouncers = 1;
  const i16 size = Build(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Routines();
    in_.mainAddress = c.main;
    ASSERT_EQ(Build(false), 1);
    EXPECT_EQ(Build(true), size);
    EXPECT_EQ(Image(0x1000, 18), "CD 00 02 " + Version() + " " + c.call + " 21 00 00 E5 CD 00 03");
  }
  gNoBouncers = 0;
  EXPECT_EQ(Build(true), size - 1);
}

TEST_F(StartupTest, AllocatorHeapAndDebugStart) {
  Routines();
  Label("alloc_h", 0xC000);
  Label("bfree", 0x0400);
  Label("dkInitDebug", 0x0500);
  Label("premain", 0x0600);
  in_.heapSize = 0x100;
  in_.assumeQuendleCpu = true;
  gMemoryMap.heapFirst = 0xCE00;
  gMemoryMap.heapLast = 0xCEFF;
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x1000, 37), "CD 00 02 21 00 00 22 00 C0 21 FF CE E5 21 00 CE E5 CD 00 04 " + Version() +
                                   " CD 00 05 CD 00 06 21 00 00 E5 CD 00 03");
}

TEST_F(StartupTest, TimeStampIsLocalSecondsSince1980) {
  const char* saved = std::getenv("TZ");
  std::string keep = saved != nullptr ? saved : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(StartupTimeStamp(Year2000()), 631152000u);
  setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  tzset();
  EXPECT_EQ(StartupTimeStamp(Year2000()), 631152000u + 7200);
  Routines();
  in_.includeTimeStamp = true;
  gStartupClockHook = Year2000;
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x1000 + 103, 4), "A0 B9 9E 25");  // 631159200 in the zone UTC-2
  if (saved != nullptr) {
    setenv("TZ", keep.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(StartupTest, MissingPiecesStopTheStartupCode) {
  struct Case {
    const char* what;
    void (*prepare)(StartupTest& t);
    int message;
  };
  const Case cases[] = {
      {"no main", [](StartupTest&) { Label("dkStartup", 0x200); Label("__xexit", 0x300); }, 745},
      {"main in xmem", [](StartupTest& t) {
         t.Routines();
         t.in_.mainAddress = MakeAddr24(0x20, 0xE000);
       }, 746},
      {"no exit routine", [](StartupTest&) {
         Label("dkStartup", 0x200);
         Label("main", 0x2000);
       }, 744},
      {"heap without bfree", [](StartupTest& t) {
         t.Routines();
         t.in_.heapSize = 0x100;
       }, 748},
  };
  for (const Case& c : cases) {
    ClearDiagnostics();
    ResetGlobalSymbols();
    FreeFixupTables();
    CreateFixupTables();
    in_ = StartupInputs{};
    c.prepare(*this);
    EXPECT_EQ(Build(false), 0) << c.what;
    EXPECT_EQ(Reports(), std::vector<int>{c.message}) << c.what;
  }
  // main in extended memory is allowed with No Bouncers.
  ClearDiagnostics();
  in_ = StartupInputs{};
  gNoBouncers = 1;
  Routines();
  in_.mainAddress = MakeAddr24(0x20, 0xE000);
  EXPECT_EQ(Build(false), 1);
  gNoBouncers = 0;
}

// The layout reserved the size-only length; a start-up code that grew since
// (here: the allocator appeared) would overwrite the program's first code.
TEST_F(StartupTest, AStartupCodeThatNoLongerFitsItsLayoutIsRefused) {
  Routines();
  gMemoryMap.startupSize = static_cast<u16>(Build(true));
  EXPECT_EQ(Build(false), 1);
  Label("alloc_h", 0xC000);
  EXPECT_EQ(Build(false), 0);
  EXPECT_EQ(Reports(), std::vector<int>{9710});
}

TEST_F(StartupTest, NothingWithoutTheBiosInTheImage) {
  gIncludeBiosFlag = false;
  EXPECT_EQ(Build(false), 1);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Image(0x1000, 3), "FF FF FF");
}

TEST_F(StartupTest, PointerChecksWriteThePageTable) {
  Routines();
  ParseOriginDirective(4, gVariableCachePtr, "vars 0x00 0xBFFF 0x0400 apply");  // downward
  gMemoryMap.pointerCheckTable = 0x3000;
  in_.stackStart = 0xD000;
  in_.stackEnd = 0xD1FF;
  gDefaultFuncFlags[0] = 0x08;
  ASSERT_EQ(Build(false), 1);
  std::vector<u8> table = session_.ImageBytes(MakeAddr24(0, 0x3000), 256);
  for (int p = 0; p < 256; ++p) {
    bool variables = p >= 0xBD && p <= 0xBF;  // origin BC00..BFFF: pages after the lower end
    bool stack = p == 0xD0 || p == 0xD1;
    EXPECT_EQ(table[static_cast<size_t>(p)], variables || stack ? 1 : 0) << p;
  }
}

TEST_F(StartupTest, PointerChecksWithoutAVariableOriginMarkTheDataUpToTheStack) {
  Routines();
  gMemoryMap.pointerCheckTable = 0x3000;
  in_.stackStart = 0xD000;
  in_.stackEnd = 0xD1FF;
  gDefaultFuncFlags[0] = 0x08;
  ASSERT_EQ(gVariableCachePtr->origin, nullptr);
  gVariableCachePtr->StartAt(MakeAddr24(0, 0xCBFF));
  gVariableCachePtr->current = MakeAddr24(0, 0xC2FF);  // the lowest variable at C300
  ASSERT_EQ(Build(false), 1);
  std::vector<u8> table = session_.ImageBytes(MakeAddr24(0, 0x3000), 256);
  for (int p = 0; p < 256; ++p) EXPECT_EQ(table[static_cast<size_t>(p)], p >= 0xC3 && p <= 0xD1 ? 1 : 0) << p;
}

TEST_F(StartupTest, NoPageTableWithoutPointerChecks) {
  Routines();
  gMemoryMap.pointerCheckTable = 0x3000;
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x30D0, 2), "FF FF");
}

TEST_F(StartupZ180Test, Z180SetsUpInterruptsStackAndTheBouncerVector) {
  Routines();
  gMemoryMap.vectorBase = MakeAddr24(0, 0x0F00);
  gMemoryMap.codeExtentBelow = 0x2FFF;
  in_.ramPage = 0x7E;
  in_.stackStart = 0xD000;
  in_.stackEnd = 0xDFFF;
  EXPECT_EQ(Build(true), 38 + 90);
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x1000, 38), "3E 0F ED 47 21 01 00 E5 EB 21 FF 2F E5 06 7E 0E ED CD 00 02 31 00 E0 FB " +
                                   Version() + " CD 00 20 21 00 00 E5 CD 00 03");
  // The room of the vector's set-up, kept as nops, so that the size does not
  // depend on the program.
  in_.bouncerRoom = true;
  EXPECT_EQ(Build(true), 38 + 11 + 90);
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x1000 + 20, 15), "31 00 E0 FB 00 00 00 00 00 00 00 00 00 00 00");
  // Extended-memory code needs the universal bouncer behind rst 30h.
  in_.xmemCode = true;
  EXPECT_EQ(Build(false), 0);
  Label("_b_all", 0x0123);
  EXPECT_EQ(Build(false), 0);
  Label("vrst30", 0xDF00);
  ASSERT_EQ(Build(false), 1);
  EXPECT_EQ(Image(0x1000 + 24, 11), "21 00 DF 36 C3 23 36 23 23 36 01");
  std::vector<u8> code = session_.ImageBytes(MakeAddr24(0, 0x1000), 49);
  EXPECT_EQ(Build(true), 38 + 11 + 90);
  EXPECT_EQ(Reports().size(), 2u);
  // Last: the check runs sessions of its own.
  EXPECT_EQ(RoundTripFailures(CpuKind::Z180, MakeAddr24(0, 0x1000), code), std::vector<std::string>{});
}

}  // namespace
