/*
 * Pins down the packing and arithmetic of 24-bit addresses, a bank byte above a 16-bit logical
 * address, and the root memory layout worked out with them. The area tests feed settings through a
 * fake host and call SetMemoryLayoutDefaults before ComputeMemoryMap, because the second builds on
 * the code start the first leaves in gMemoryMap. Both groups work on globals, so the shared
 * fixture resets the session after each test.
 */
#include "support/addr24.h"

#include <gtest/gtest.h>

#include "image/memory_map.h"
#include "support/session_reset.h"

namespace {

class Addr24Test : public testing::Test {
 protected:
  // Tests overwrite globals such as gXmemWindowStart and gCfgLogx without putting them back; they
  // leave that to this reset.
  ~Addr24Test() override { ResetCompileSession(); }
};

TEST_F(Addr24Test, PhysicalConversionsAroundTheWindow) {
  // Inside the window each bank step adds 0x1000: 0xE123 + 0x72 * 0x1000 = 0x80123.
  EXPECT_EQ(Addr24ToPhysical(MakeAddr24(0x72, 0xE123)), 0x80123u);
  EXPECT_EQ(PhysicalToAddr24(0x80123), MakeAddr24(0x72, 0xE123));
  EXPECT_EQ(PhysicalToAddr24(0x0E123), MakeAddr24(0x00, 0xE123));
  // Root addresses ignore the bank; the result is kept to 1 MB.
  EXPECT_EQ(Addr24ToPhysical(MakeAddr24(0x55, 0x1234)), 0x1234u);
  // The sum 0x10E000 passes 1 MB, and the mask brings it back to 0x0E000.
  EXPECT_EQ(Addr24ToPhysical(MakeAddr24(0xFF, 0xF000)), (0xF000u + 0xFF000u) & 0xFFFFF);
  // A physical address always comes back in the first page of the window.
  EXPECT_EQ(Addr24Logical(PhysicalToAddr24(0x12345)), 0xE345);
}

TEST_F(Addr24Test, PartsAndPacking) {
  // Excess high bits are dropped from both parts: 0x172 keeps 0x72 and 0x1E123 keeps 0xE123.
  EXPECT_EQ(MakeAddr24(0x172, 0x1E123), 0x72E123u);
  EXPECT_EQ(Addr24FromParts({0xE123, 0x72}), 0x72E123u);
  EXPECT_EQ(Addr24Bank(0x72E123), 0x72);
  EXPECT_EQ(Addr24Logical(0x72E123), 0xE123);
}

TEST_F(Addr24Test, AddWrapsRootAddressesAndMovesWindowAddressesThroughPhysical) {
  // Physical 0x80FFF + 1 is 0x81000, which comes back as offset 0xE000 one bank higher.
  EXPECT_EQ(Addr24Add(MakeAddr24(0x72, 0xEFFF), 1), MakeAddr24(0x73, 0xE000));
  EXPECT_EQ(Addr24Add(MakeAddr24(0x73, 0xE000), -1), MakeAddr24(0x72, 0xEFFF));
  // A root address wraps within its 16 bits and the bank byte stays as it was, with no borrow from
  // it.
  EXPECT_EQ(Addr24Add(MakeAddr24(0x05, 0x0000), -1), MakeAddr24(0x05, 0xFFFF));
  // With the window above 64 KB every address is a root address: FFFF wraps to 0.
  gXmemWindowStart = 0x10000;
  EXPECT_EQ(Addr24Add(MakeAddr24(0x05, 0xFFFF), 1), MakeAddr24(0x05, 0x0000));
}

TEST_F(Addr24Test, EqualityAndOrder) {
  // Banks 5 and 0 compare equal because a root address means the same memory under any bank.
  EXPECT_EQ(Addr24Equal(MakeAddr24(5, 0x1000), MakeAddr24(0, 0x1000)), 1);
  EXPECT_EQ(Addr24Equal(MakeAddr24(0x72, 0xE000), MakeAddr24(0x73, 0xE000)), 0);
  EXPECT_EQ(Addr24Equal(MakeAddr24(0x72, 0xE000), MakeAddr24(0x72, 0xE000)), 1);
  EXPECT_EQ(Addr24Distance(MakeAddr24(0x73, 0xE000), MakeAddr24(0x72, 0xE000)), 4096);
  // The distance is signed, first minus second in physical terms: 72:E000 lies at 0x80000, so the
  // result is negative.
  EXPECT_EQ(Addr24Distance(MakeAddr24(0, 0x1000), MakeAddr24(0x72, 0xE000)), 0x1000 - 0x80000);
  EXPECT_TRUE(Addr24Less(MakeAddr24(0x72, 0xE000), MakeAddr24(0x73, 0xE000)));
  EXPECT_FALSE(Addr24Less(MakeAddr24(0x73, 0xE000), MakeAddr24(0x73, 0xE000)));
}

// A compile's view of code generation and settings, held in plain fields.
class FakeLayoutHost : public MemoryLayoutHost {
 public:
  CpuKind TargetCpuKind() const override { return cpuKind; }
  u16 FirstRootCodeAddress() const override { return firstRootCode; }
  u16 StartupCodeSize() const override { return startupSize; }
  bool PointerChecks() const override { return ptr; }
  u16 FreeSize() const override { return freeSize; }
  u16 AuxStackSize() const override { return astk; }
  u16 HeapSize() const override { return heap; }
  ADDR24 VariableCacheCurrent() const override { return variableCurrent; }
  // Without an origin the outputs are left unwritten, so a caller must test the result before
  // reading them.
  bool VariableCacheOrigin(ADDR24* start, u32* size, int* direction) const override {
    if (!hasOrigin) return false;
    *start = originStart;
    *size = originSize;
    *direction = originDirection;
    return true;
  }
  bool FlashReload() const override { return flashReload; }
  bool LinkUsesTcp() const override { return tcp; }
  // Handed out by reference, so the layout code can both read an earlier end and store a new one
  // in the field the tests check.
  u32& BiosCodeEnd() override { return biosCodeEnd; }
  void SetCommonAreaEndLow(u16 top) override { commonAreaEnd = top; }

  CpuKind cpuKind = CpuKind::Quendle;
  u16 firstRootCode = 0x0000;
  u16 startupSize = 0x80;
  bool ptr = false;
  u16 freeSize = 0, astk = 0xD0, heap = 0;
  ADDR24 variableCurrent = 0;
  bool hasOrigin = true;
  ADDR24 originStart = 0;
  u32 originSize = 0;
  int originDirection = 1;
  bool flashReload = false;
  bool tcp = false;
  u32 biosCodeEnd = 0;
  u16 commonAreaEnd = 0;
};

class MemoryMapTest : public Addr24Test {
 protected:
  // The host is registered by address, so a field changed in the middle of a test counts from the
  // next call on.
  MemoryMapTest() { SetMemoryLayoutHost(&host); }
  FakeLayoutHost host;
};

TEST_F(MemoryMapTest, DefaultsRoundTheCodeStartUpAPage) {
  // The start is rounded up to a 256-byte page and one more page is added: 0x1201 gives 0x1300,
  // then 0x1400. In the last case 0xFF01 rounds to 0x10000, and the added page leaves 0x0100 in 16
  // bits.
  const struct {
    u16 start;
    u16 codeStart;
  } cases[] = {{0x1200, 0x1300}, {0x1201, 0x1400}, {0x1234, 0x1400}, {0xFF01, 0x0100}};
  for (const auto& c : cases) {
    SetMemoryLayoutDefaults(c.start);
    EXPECT_EQ(gMemoryMap.codeStart, c.codeStart) << std::hex << c.start;
  }
  // With a start of 0, the host's address is taken as it stands, without page rounding.
  host.firstRootCode = 0x4321;
  host.ptr = true;
  gCfgLogx = 10;
  SetMemoryLayoutDefaults(0);
  EXPECT_EQ(gMemoryMap.codeStart, 0x4321);
  EXPECT_EQ(gMemoryMap.startupSize, 0x80);
  EXPECT_EQ(gMemoryMap.reservedSizes[2], 256);
  EXPECT_EQ(gCfgLogx, 14);
  EXPECT_EQ(gCfgLogr, 2);
}

TEST_F(MemoryMapTest, AreasAreCountedDownFromTheMemoryTop) {
  SetMemoryLayoutDefaults(0x1200);
  ComputeMemoryMap(0xE000);  // memory top 0xDFFF
  const MemoryMap& m = gMemoryMap;
  EXPECT_EQ(m.memoryTop, 0xDFFF);
  // An empty area has its first address one past its last, as here with a free size of 0 and below
  // with a heap of 0.
  EXPECT_EQ(m.freeFirst, 0xE000);
  EXPECT_EQ(m.freeLast, 0xDFFF);
  // 0xD0 bytes ending at 0xDFFF begin at 0xDFFF - 0xD0 + 1 = 0xDF30.
  EXPECT_EQ(m.astkFirst, 0xDF30);
  EXPECT_EQ(m.astkLast, 0xDFFF);
  EXPECT_EQ(m.heapFirst, 0xDF30);
  EXPECT_EQ(m.heapLast, 0xDF2F);
  EXPECT_EQ(m.startupFirst, 0x1300);
  EXPECT_EQ(m.startupLast, 0x137F);
  EXPECT_EQ(m.codeAfterStartup, 0x1380);
  EXPECT_EQ(host.commonAreaEnd, 0xDFFF);
  // The host's end was 0, so it becomes the byte before the code start, 0x1300 - 1.
  EXPECT_EQ(host.biosCodeEnd, 0x12FFu);
}

TEST_F(MemoryMapTest, PointerChecksPutTheirTableOnThePageAfterTheStartupCode) {
  const struct {
    CpuKind cpu;
    bool ptr;
    u16 startupSize;
    u16 table, codeAfterStartup;
  } cases[] = {
      {CpuKind::Quendle, false, 0x80, 0, 0x1380},      {CpuKind::Quendle, true, 0x80, 0x1400, 0x1500},
      {CpuKind::Quendle, true, 0x100, 0x1400, 0x1500}, {CpuKind::Quendle, true, 0x101, 0x1500, 0x1600},
      {CpuKind::Z180, true, 0x80, 0x1500, 0x1600},     {CpuKind::Z180, false, 0x80, 0, 0x1480},
  };
  // The table takes a whole page at the first page boundary at or after the end of the startup
  // code. A size of 0x100 ends exactly at 0x1400 and the table goes there; 0x101 pushes it to
  // 0x1500. On the Z180 the vector page comes first, so startup begins at 0x1400 and everything
  // moves up a page.
  for (const auto& c : cases) {
    host.cpuKind = c.cpu;
    host.ptr = c.ptr;
    host.startupSize = c.startupSize;
    SetMemoryLayoutDefaults(0x1200);
    gMemoryMap.vectorBase = MakeAddr24(0, 0x13FF);
    ComputeMemoryMap(0xE000);
    EXPECT_EQ(gMemoryMap.pointerCheckTable, c.table) << c.ptr << " " << c.startupSize;
    EXPECT_EQ(gMemoryMap.codeAfterStartup, c.codeAfterStartup) << c.ptr << " " << c.startupSize;
  }
}

TEST_F(MemoryMapTest, BiosCodeEndIsKeptOverTcpOrFlashReload) {
  host.tcp = true;
  host.biosCodeEnd = 0x2000;
  SetMemoryLayoutDefaults(0x1200);
  ComputeMemoryMap(0);
  // With TCP in use a nonzero end survives the computation; once cleared to 0 it is worked out
  // again, even though TCP is still set.
  EXPECT_EQ(host.biosCodeEnd, 0x2000u);
  host.biosCodeEnd = 0;
  ComputeMemoryMap(0);
  EXPECT_EQ(host.biosCodeEnd, 0x12FFu);
}

TEST_F(MemoryMapTest, OtherProcessorsPlaceAVectorAreaAtTheCodeStart) {
  host.cpuKind = CpuKind::Z180;
  SetMemoryLayoutDefaults(0x1200);
  gMemoryMap.vectorBase = MakeAddr24(0, 0x13FF);
  gMemoryMap.dataTop = 0xBFFF;
  // With 0 passed as the top, the memory top here comes from dataTop.
  ComputeMemoryMap(0);
  EXPECT_EQ(gMemoryMap.vectorFirst, 0x1300);
  EXPECT_EQ(gMemoryMap.vectorLast, 0x13FF);
  EXPECT_EQ(gMemoryMap.startupFirst, 0x1400);
  EXPECT_EQ(gMemoryMap.memoryTop, 0xBFFF);
}

TEST_F(MemoryMapTest, CurrentOriginLendsItsBank) {
  host.originStart = MakeAddr24(0x40, 0xE000);
  host.originSize = 0x800;
  // The origin covers 0xE000 to 0xE7FF, so 0xE100 takes its bank 0x40, while 0xE800, just past the
  // end, gets bank 0.
  EXPECT_EQ(Addr24InCurrentOrigin(0xE100), MakeAddr24(0x40, 0xE100));
  EXPECT_EQ(Addr24InCurrentOrigin(0xE800), MakeAddr24(0x00, 0xE800));
  host.originDirection = 0;  // growing down from its start
  host.originStart = MakeAddr24(0x40, 0xE800);
  EXPECT_EQ(Addr24InCurrentOrigin(0xE400), MakeAddr24(0x40, 0xE400));
  // Growing down, the far end is excluded: 0xE800 - 0x800 = 0xE000 is already outside.
  EXPECT_EQ(Addr24InCurrentOrigin(0xE000), MakeAddr24(0x00, 0xE000));
  host.hasOrigin = false;
  // With no origin the result is plain 0, not the logical address in bank 0.
  EXPECT_EQ(Addr24InCurrentOrigin(0xE000), 0u);
}

TEST_F(MemoryMapTest, DirectoriesRemapOnlyOnTheRootStartupProcessor) {
  ADDR24 bouncer = MakeAddr24(0, 0x2000);
  ADDR24 entry = MakeAddr24(0x41, 0xE010);
  // The higher address is added first, so the lookup of 0x2000 must not depend on entries arriving
  // in ascending order.
  gRootAddrDirectory.Add(MakeAddr24(0, 0x3000), MakeAddr24(0x42, 0xE000));
  gRootAddrDirectory.Add(bouncer, entry);
  gWindowAddrDirectory.Add(entry, bouncer);
  EXPECT_EQ(RemapRootAddress(bouncer), entry);
  EXPECT_EQ(RemapXmemAddress(entry), bouncer);
  // Only an exact address is remapped; one byte past an entry comes back unchanged.
  EXPECT_EQ(RemapRootAddress(MakeAddr24(0, 0x2001)), MakeAddr24(0, 0x2001));
  EXPECT_EQ(RemapRootAddress(entry), entry);  // a window address is not looked up as root
  // The directory still holds the entry, but with this processor the lookup returns the address as
  // given.
  host.cpuKind = CpuKind::Z180;
  EXPECT_EQ(RemapRootAddress(bouncer), bouncer);
}

}  // namespace
