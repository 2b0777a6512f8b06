// Short byte runs copied in line, and a byte vector that grows without
// clearing the bytes it adds: stores that append a run and copy it straight
// in, which most often is a few bytes of code.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/types.h"

// Copies n bytes between buffers that do not overlap. Up to 16 bytes go as
// two loads and two stores that may overlap each other (a library call costs
// more than such a run); longer runs through memcpy.
inline void CopyByteRun(u8* to, const u8* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    u64 head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    u32 head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n != 0) {
    const u8 first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// An allocator whose elements made without a value are left unset: a vector
// of it grows by resize without clearing what is written next anyway.
template <class T>
struct UnsetGrowthAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetGrowthAllocator<U>;
  };
  UnsetGrowthAllocator() = default;
  template <class U>
  UnsetGrowthAllocator(const UnsetGrowthAllocator<U>&) noexcept {}  // NOLINT: allocators convert implicitly
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using ByteRunVector = std::vector<u8, UnsetGrowthAllocator<u8>>;

// Appends n bytes to the end of store.
inline void AppendByteRun(ByteRunVector& store, const u8* from, std::size_t n) {
  // A patched byte is a run of its own: the most common length of all.
  if (n == 1) {
    store.push_back(*from);
    return;
  }
  const std::size_t at = store.size();
  store.resize(at + n);
  CopyByteRun(store.data() + at, from, n);
}
