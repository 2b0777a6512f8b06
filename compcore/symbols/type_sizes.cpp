/*
 * Works out sizes in bytes from the tag table and from a declaration's derivations.
 */
#include "compcore/symbols/type_sizes.h"

#include "compcore/symbols/tags.h"

namespace {
constexpr i32 kMaxSize = 0x7FFF;
}

i16 TagTypeSize(i32 type) {
  if (type < kFirstTagCode) return 0;
  int size = GetTagSize(type);
  return static_cast<i16>(size > 0 ? size : 0);
}

i32 DeclaredSize(i32 modifiers, i32 type, const std::vector<i16>& dims) {
  i32 count = 1;
  std::size_t dim = 0;
  i32 element = TypeSize(type);
  for (int level = 0; level < kMaxDerivations; ++level) {
    i32 kind = (modifiers >> (4 * level)) & 3;
    if (kind == kDeriveNone) break;
    // Modifiers 0x21 with dimension 3, an array of 3 pointers, give 3 * 2 = 6 whatever the base
    // type.
    if (kind != kDeriveArray) {
      element = 2;
      break;
    }
    i32 n = dim < dims.size() && dims[dim] > 0 ? dims[dim] : 0;
    ++dim;
    // Dividing first keeps the product from passing kMaxSize.
    if (n != 0 && count > kMaxSize / n) return kMaxSize;
    count *= n;
  }
  i64 total = static_cast<i64>(count) * element;
  return total > kMaxSize ? kMaxSize : static_cast<i32>(total);
}
