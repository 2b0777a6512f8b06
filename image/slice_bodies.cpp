/*
 * Records the physical ranges of slice bodies and tells whether an address lies in one, by a
 * linear search over half-open ranges.
 */
#include "image/slice_bodies.h"

#include <algorithm>
#include <vector>

#include "support/session_reset.h"

namespace {

struct Body {
  u32 start;  // physical
  u32 end;
};
std::vector<Body> gBodies;

}  // namespace

void AddSliceBody(ADDR24 start, ADDR24 end) {
  const Body body{Addr24ToPhysical(start), Addr24ToPhysical(end)};
  // Bodies are matched by physical start, so a recompiled body replaces its old range even when
  // its length changed.
  auto same = std::find_if(gBodies.begin(), gBodies.end(), [&](const Body& b) { return b.start == body.start; });
  if (same != gBodies.end()) {
    *same = body;
  } else {
    gBodies.push_back(body);
  }
}

bool InSliceBody(ADDR24 address) {
  const u32 at = Addr24ToPhysical(address);
  return std::any_of(gBodies.begin(), gBodies.end(), [at](const Body& b) { return at >= b.start && at < b.end; });
}

void ResetSliceBodies() { gBodies.clear(); }

// With the debug points, whose ranges these are.
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/slice_bodies", ResetSliceBodies);
