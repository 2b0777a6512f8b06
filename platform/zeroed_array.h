// Arrays of plain values that start as all zero bytes without being cleared:
// the memory comes from the system already zero, so a large array costs
// nothing until its pages are first touched. A large array is a mapping of its
// own: the heap may be set to keep large blocks (allocator_tuning.h), and a
// block from the heap is cleared by writing every page of it. Below a
// megabyte that clearing costs less than a mapping does: a fault for each
// page touched in small pages, where the heap has large ones, and the unmap.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a ZeroedArray holds plain values whose zero bytes are a valid value");

 public:
  ZeroedArray() = default;
  explicit ZeroedArray(std::size_t size) : data_(Allocate(size)), size_(size) {}
  ~ZeroedArray() { Release(data_, size_); }
  ZeroedArray(const ZeroedArray& other) : ZeroedArray(other.size_) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_ * sizeof(T));
  }
  ZeroedArray(ZeroedArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ZeroedArray& operator=(ZeroedArray other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Every element zero again, through fresh memory rather than by clearing.
  void Clear() { *this = ZeroedArray(size_); }

 private:
  // From this size on an array is mapped, not taken from the heap.
  static constexpr std::size_t kMappedBytes = std::size_t{1} << 20;

  static bool Mapped(std::size_t size) { return size * sizeof(T) >= kMappedBytes; }

  static T* Allocate(std::size_t size) {
    if (size == 0) return nullptr;
    if (size > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* memory = nullptr;
    if (Mapped(size)) {
      memory = mmap(nullptr, size * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (memory == MAP_FAILED) memory = nullptr;
    } else {
      memory = std::calloc(size, sizeof(T));
    }
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }

  static void Release(T* data, std::size_t size) {
    if (data == nullptr) return;
    if (Mapped(size))
      munmap(data, size * sizeof(T));
    else
      std::free(data);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
};
