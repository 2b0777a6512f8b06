#include "frontend/address_constant.h"

#include <deque>
#include <vector>

#include "compcore/symbols/type_sizes.h"
#include "support/session_reset.h"

namespace {

// Dimension lists of address constants: an operand's list behind the one
// element of its address level.
std::deque<std::vector<i16>> gAddressLevelDims;

VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/address_constant",
                                               [] { gAddressLevelDims.clear(); });

// A dimension list kept for the compile: the given dimensions.
const i16* KeptDims(const i16* dims, int count) {
  std::vector<i16>& list = gAddressLevelDims.emplace_back(dims, dims + count);
  return list.data();
}

// A dimension list: the address level's own, then those below it.
const i16* AddressLevelDims(i16 own, const i16* below, int count) {
  std::vector<i16>& list = gAddressLevelDims.emplace_back(1, own);
  list.insert(list.end(), below, below + count);
  return list.data();
}

}  // namespace

const i16* DimsUnderAddressLevel(const object* d) {
  if (d->dims == nullptr) return nullptr;
  int arrays = 0;
  for (u32 m = d->indirection; (m & 3) != kDeriveNone; m >>= 4)
    if ((m & 3) == kDeriveArray) ++arrays;
  return AddressLevelDims(1, d->dims, arrays);
}

const i16* DimsOfCastAddress(const i16* below, int count) { return AddressLevelDims(0, below, count); }

const i16* DimsOfCastPointer(const i16* dims, int count) { return count > 0 ? KeptDims(dims, count) : nullptr; }

i16 SizeofOperand(const object* d) {
  object probe = *d;
  // An address constant is a pointer value, not the array it is made of.
  if (d->addressConstant != 0 && OutermostKind(d) == kDeriveArray)
    probe.indirection = (probe.indirection & ~3u) | kDerivePointer;
  probe.indirection = (probe.indirection << 4) | kDerivePointer;
  return GetPointedSize(&probe);
}
