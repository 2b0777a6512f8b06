#include "platform/allocator_tuning.h"

#include <malloc.h>

void KeepFreedMemoryForReuse() {
  // Blocks up to 64 MB come from the heap (not one mapping each), the heap
  // grows 16 MB at a time and gives back only past 128 MB free at its top.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}
