// Fixed-size memory pools: many small blocks of one size, freed one by one or
// all at once with their pool.
#pragma once

#include <cstddef>

struct FixedPool;
using MEM_POOL = FixedPool*;

// Creates a pool of blocks of blockSize bytes, growing blockCount blocks at a time.
MEM_POOL MemPoolInitFS(unsigned blockSize, unsigned blockCount, unsigned flags);

// One block from the pool; throws std::bad_alloc when memory runs out.
void* MemAllocFS(MEM_POOL pool);

// Returns a block to the pool it came from. False for a null block.
bool MemFreeFS(void* block);

// Frees the pool and every block still allocated from it.
bool MemPoolFree(MEM_POOL pool);

// Blocks currently handed out by the pool.
std::size_t MemPoolCountFS(MEM_POOL pool);
