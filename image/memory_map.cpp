/*
 * Works out where startup code, tables and data areas lie in the logical address space, from sizes
 * and settings supplied by an installed host. The defaults set the code start and the reserved
 * sizes that the layout step then reads, so they come first. The layout fills a shared map with
 * inclusive first and last addresses. Two directories separately translate root and window
 * addresses, for one processor kind only.
 */
#include "image/memory_map.h"

#include "support/seam.h"
#include "support/session_reset.h"

MemoryMap gMemoryMap;
i16 gCfgLogr = 2;
ADDR24 gCommonAreaEnd = 0;
CCAddrDirectory<ADDR24> gRootAddrDirectory;
CCAddrDirectory<ADDR24> gWindowAddrDirectory;

namespace {

Seam<MemoryLayoutHost> gLayoutHost;

constexpr CpuKind kCpuWithRootStartup = CpuKind::Quendle;

MemoryLayoutHost& Host() { return gLayoutHost.Get(); }

}  // namespace

void SetMemoryLayoutHost(MemoryLayoutHost* host) { gLayoutHost.Install(host); }
void SetStandardMemoryLayoutHost(MemoryLayoutHost* host) { gLayoutHost.SetStandard(host); }
MemoryLayoutHost& GetMemoryLayoutHost() { return Host(); }

ADDR24 Addr24InCurrentOrigin(u16 logical) {
  ADDR24 start = 0;
  u32 size = 0;
  int direction = 0;
  if (!Host().VariableCacheOrigin(&start, &size, &direction)) return 0;
  // The origin grows up from start when direction is 1, else down, making start its highest
  // address. With a size of 0x100 the far end is 0xFF away.
  ADDR24 lowest = direction == 1 ? start : Addr24Add(start, -static_cast<i32>(size) + 1);
  ADDR24 highest = direction == 1 ? Addr24Add(start, static_cast<i32>(size) - 1) : start;
  if (logical >= Addr24Logical(lowest) && logical <= Addr24Logical(highest))
    return MakeAddr24(Addr24Bank(lowest), logical);
  return MakeAddr24(0, logical);
}

void SetMemoryLayoutDefaults(u16 start) {
  MemoryMap& m = gMemoryMap;
  if (start == 0) {
    m.codeStart = Host().FirstRootCodeAddress();
  } else {
    // Rounds up to a 256-byte page and adds one more page: 0x1234 gives 0x1400, and 0x1200 gives
    // 0x1300.
    m.codeStart = static_cast<u16>(((start + 0xFF) & 0xFF00) + 0x100);
  }
  m.startupSize = Host().StartupCodeSize();
  m.reservedSizes[0] = 256;
  m.reservedSizes[1] = 32;
  m.reservedSizes[2] = Host().PointerChecks() ? 256 : 0;
  gCfgLogx = 14;
  gCfgLogr = 2;
}

void ComputeMemoryMap(u16 stackEnd) {
  MemoryMap& m = gMemoryMap;
  MemoryLayoutHost& host = Host();
  bool rootStartup = host.TargetCpuKind() == kCpuWithRootStartup;
  if (rootStartup) {
    m.startupFirst = m.codeStart;
  } else {
    m.vectorFirst = m.codeStart;
    m.vectorLast = static_cast<u16>(m.codeStart + 255);
    m.startupFirst = Addr24Logical(Addr24Add(m.vectorBase, 1));
  }
  m.startupLast = static_cast<u16>(m.startupFirst + m.startupSize - 1);
  m.codeAfterStartup = static_cast<u16>(m.startupLast + 1);
  // With pointer checks the write-permission table takes the next page
  // boundary of root code (read-only, one to one on both processors); the
  // program's code follows it.
  m.pointerCheckTable = 0;
  if (m.reservedSizes[2] != 0) {
    // If startup ends so that code would follow at 0x0A34, the table goes to 0x0B00 and, being 256
    // bytes long, moves the code to 0x0C00.
    m.pointerCheckTable = static_cast<u16>((m.codeAfterStartup + 0xFF) & 0xFF00);
    m.codeAfterStartup = static_cast<u16>(m.pointerCheckTable + m.reservedSizes[2]);
  }

  // A reference into the host, so the assignment below changes the host's own value. A nonzero end
  // is kept only for a flash reload or a TCP link.
  u32& biosCodeEnd = host.BiosCodeEnd();
  if ((!host.FlashReload() && !host.LinkUsesTcp()) || biosCodeEnd == 0)
    biosCodeEnd = static_cast<u16>(m.startupFirst - 1);

  if (stackEnd != 0) {
    // stackEnd is the address just past the stack, hence the step back to its last byte.
    m.stackEnd = static_cast<u16>(stackEnd - 1);
    m.memoryTop = m.stackEnd;
  } else if (rootStartup) {
    m.dataTop = Addr24Logical(host.VariableCacheCurrent());
    m.memoryTop = m.dataTop;
  } else {
    m.memoryTop = m.dataTop;
  }
  host.SetCommonAreaEndLow(m.memoryTop);

  // The areas are stacked downwards from memoryTop. With a top of 0xDFFF and sizes 0x100, 0x200
  // and 0x400, they start at 0xDF00, 0xDD00 and 0xD900, leaving belowAreas at 0xD8FF. An area of
  // size zero has its first address one above its last.
  m.freeFirst = static_cast<u16>(m.memoryTop - host.FreeSize() + 1);
  m.freeLast = m.memoryTop;
  m.astkFirst = static_cast<u16>(m.freeFirst - host.AuxStackSize());
  m.astkLast = static_cast<u16>(m.freeFirst - 1);
  m.heapFirst = static_cast<u16>(m.astkFirst - host.HeapSize());
  m.heapLast = static_cast<u16>(m.astkFirst - 1);
  m.belowAreas = static_cast<u16>(m.heapFirst - 1);
}

ADDR24 RemapRootAddress(ADDR24 a) {
  // Preset to a, so an address that is not looked up comes back unchanged.
  ADDR24 mapped = a;
  if (Host().TargetCpuKind() == kCpuWithRootStartup && !Addr24InWindow(a))
    gRootAddrDirectory.Find(a, &mapped);
  return mapped;
}

ADDR24 RemapXmemAddress(ADDR24 a) {
  ADDR24 mapped = a;
  if (Host().TargetCpuKind() == kCpuWithRootStartup && Addr24InWindow(a))
    gWindowAddrDirectory.Find(a, &mapped);
  return mapped;
}

void ResetMemoryMap() {
  gMemoryMap = MemoryMap{};
  gCommonAreaEnd = 0;
  gRootAddrDirectory.Clear();
  gWindowAddrDirectory.Clear();
}

namespace {
void ResetMemoryMapSession() {
  ResetMemoryMap();
  gCfgLogr = 2;
  SetMemoryLayoutHost(nullptr);
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/memory_map",
                                            ResetMemoryMapSession);
}  // namespace
