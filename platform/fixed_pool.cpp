/*
 * Hands out equal-sized blocks from chunks that a pool allocates when its free list runs dry. A
 * freed block returns to its pool's list through the header in front of it, and chunks go back to
 * the system allocator only with the whole pool. Nothing here locks, so calls on one pool must not
 * overlap.
 */
#include "platform/fixed_pool.h"

#include <cstdint>
#include <new>
#include <vector>

#include "platform/sanitizer_build.h"

#ifdef VEK_HAS_ASAN
#include <sanitizer/asan_interface.h>
#define VEK_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VEK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VEK_POISON(p, n) ((void)(p), (void)(n))
#define VEK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Every block starts with a header naming its pool, so that MemFreeFS needs
// only the block. The user part follows, aligned for any scalar.
struct BlockHeader {
  FixedPool* pool;
  BlockHeader* nextFree;
};
constexpr std::size_t kHeaderSize = (sizeof(BlockHeader) + alignof(std::max_align_t) - 1) /
                                    alignof(std::max_align_t) * alignof(std::max_align_t);

}  // namespace

struct FixedPool {
  std::size_t userSize;
  std::size_t stride;
  std::size_t growBy;
  std::vector<unsigned char*> chunks;
  BlockHeader* freeList = nullptr;
  std::size_t inUse = 0;
};

MEM_POOL MemPoolInitFS(unsigned blockSize, unsigned blockCount, unsigned /*flags*/) {
  auto* pool = new FixedPool;
  std::size_t user = blockSize == 0 ? 1 : blockSize;
  pool->userSize = user;
  // The user part is rounded up so the next header stays aligned: with 16-byte alignment and
  // header, 20 bytes give 16 + 32 = 48.
  pool->stride = kHeaderSize + (user + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                   alignof(std::max_align_t);
  pool->growBy = blockCount == 0 ? 16 : blockCount;
  return pool;
}

static void Grow(FixedPool* pool) {
  auto* chunk = static_cast<unsigned char*>(
      ::operator new(pool->stride * pool->growBy, std::align_val_t(alignof(std::max_align_t))));
  pool->chunks.push_back(chunk);
  for (std::size_t i = 0; i < pool->growBy; ++i) {
    auto* header = reinterpret_cast<BlockHeader*>(chunk + i * pool->stride);
    header->pool = pool;
    header->nextFree = pool->freeList;
    pool->freeList = header;
    // Only the user part is poisoned, since the list still reads and writes the headers.
    VEK_POISON(chunk + i * pool->stride + kHeaderSize, pool->stride - kHeaderSize);
  }
}

void* MemAllocFS(MEM_POOL pool) {
  if (pool->freeList == nullptr) Grow(pool);
  BlockHeader* header = pool->freeList;
  pool->freeList = header->nextFree;
  header->nextFree = nullptr;
  ++pool->inUse;
  auto* user = reinterpret_cast<unsigned char*>(header) + kHeaderSize;
  // Unpoisons the requested size, not the rounded one, so an overrun into the padding is still
  // reported.
  VEK_UNPOISON(user, pool->userSize);
  return user;
}

// The block must come from MemAllocFS, because the pool is read from the bytes before it. The list
// is last in, first out: this block is the next one handed out.
bool MemFreeFS(void* block) {
  if (block == nullptr) return false;
  auto* header = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(block) - kHeaderSize);
  FixedPool* pool = header->pool;
  header->nextFree = pool->freeList;
  pool->freeList = header;
  --pool->inUse;
  VEK_POISON(block, pool->stride - kHeaderSize);
  return true;
}

// Blocks still in use die with their chunks, whatever inUse says.
bool MemPoolFree(MEM_POOL pool) {
  if (pool == nullptr) return false;
  for (unsigned char* chunk : pool->chunks) {
    VEK_UNPOISON(chunk, pool->stride * pool->growBy);
    ::operator delete(chunk, std::align_val_t(alignof(std::max_align_t)));
  }
  delete pool;
  return true;
}

std::size_t MemPoolCountFS(MEM_POOL pool) { return pool->inUse; }
