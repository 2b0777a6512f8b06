/*
 * Decides from type codes and packed pointer levels whether two values fit each other.
 */
#include "frontend/type_compare.h"

#include "codegen/operand.h"
#include "compcore/symbols/type_sizes.h"
#include "support/session_reset.h"

i16 gCfgTcprot = 1;
i16 gCfgTcptr = 1;

namespace {
bool IsAddressKind(u32 kind) { return kind == 1 || kind == 2; }
}  // namespace

i16 CompareTypes(i32 t1, i32 t2, u32 i1, u32 i2) {
  u32 k1 = i1 & 3, k2 = i2 & 3;
  // Comes before the plain void test, since a pointer to void fits any other address.
  if (IsAddressKind(k1) && IsAddressKind(k2) && (t1 == kTypeVoid || t2 == kTypeVoid || gCfgTcptr == 0)) return 0;
  if ((k1 == 0 && t1 == kTypeVoid) || (k2 == 0 && t2 == kTypeVoid)) return 3;
  if (t1 == t2) {
    if (i1 == i2) return 0;
    // Each level takes four bits, its kind in the low two. 0x11 and 0x21 agree, as kinds 1 and 2
    // count alike; 0x11 and 0x1 part at the second level and give 2.
    for (;;) {
      u32 a = i1 & 3, b = i2 & 3;
      if (a != b && !(IsAddressKind(a) && IsAddressKind(b))) return 2;
      if (a == 0 || b == 0) return (a == 0) != (b == 0) ? 2 : 0;
      i1 >>= 4;
      i2 >>= 4;
    }
  }
  if (t1 < kTypeFirstStruct && t2 < kTypeFirstStruct) return k1 == 0 && k2 == 0 ? 0 : 4;
  return 1;
}

bool IsNullPointerConstant(const object* o) {
  return o->location == kLocConstant && (IsConstantEqual(o, 0) || (o->indirection != 0 && o->value == 0));
}

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kFrontend, StateLife::kRun, "frontend/type_compare", [] {
  gCfgTcprot = 1;
  gCfgTcptr = 1;
});
}  // namespace
