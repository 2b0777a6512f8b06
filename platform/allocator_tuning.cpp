#include "platform/allocator_tuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/sanitizer_build.h"

namespace {

// The largest block the allocator lets the heap serve instead of a mapping.
constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;
// Room the heap takes beyond each request when it grows.
constexpr std::size_t kHeapGrowth = std::size_t{64} << 20;

#ifndef VEK_HAS_ASAN
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// The block that makes the heap grow: below the largest heap block.
constexpr std::size_t kHeapReach = std::size_t{24} << 20;
// The allocator's head in front of each block.
constexpr std::uintptr_t kChunkHead = 2 * sizeof(std::size_t);
constexpr std::uintptr_t kLowestKeptOut = 64 * 1024;

// Grows the heap once and asks the kernel to back the new room with large
// pages where it can: a compile's buffers and tables are then first touched in
// one fault per 2 MB instead of one per page. A 2 MB stretch that holds a page
// touched before the request keeps small pages, so the block that makes the
// heap grow is a large one: the allocator writes only its head, below the new
// room, and the mark of the free room after it, far into it. The block is
// freed at once and the heap's next allocations start where it did. A kernel
// without large pages keeps small ones.
void AskForLargePagesInTheHeap() {
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Volatile: the allocations are made for their effect on the heap alone.
  void* volatile reach = std::malloc(kHeapReach);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t start = (before + kLargePage - 1) & ~(kLargePage - 1);
  const auto reachStart = reinterpret_cast<std::uintptr_t>(reach);
  std::free(reach);
  if (reach == nullptr || after <= start + kLargePage || reachStart > start) return;
  madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
  // The room below the first large page is kept out of use (never touched,
  // so it costs no memory): the heap's blocks start in the large pages.
  const std::uintptr_t below = start - reachStart;
  if (below > kLowestKeptOut) {
    void* keptOut = std::malloc(below - kChunkHead);
    if (keptOut != reinterpret_cast<void*>(reachStart)) std::free(keptOut);  // served from elsewhere
  }
}
#endif

}  // namespace

void KeepFreedMemoryForReuse() {
  // Blocks up to 32 MB come from the heap (not one mapping each), the heap
  // grows 64 MB at a time and gives back only past 128 MB free at its top.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowth));
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#ifndef VEK_HAS_ASAN
  AskForLargePagesInTheHeap();
#endif
}
