// Copies a vector of plain values over another: the statement checkpoint
// copies small vectors that mostly keep their length from one statement to
// the next, and a copy of the same length is one block copy.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

template <class T>
void CopyPlainVector(std::vector<T>& to, const std::vector<T>& from) {
  static_assert(std::is_trivially_copyable_v<T>);
  const std::size_t n = from.size();
  if (n != to.size()) {
    to = from;
    return;
  }
  if (n != 0) std::memcpy(to.data(), from.data(), n * sizeof(T));
}
