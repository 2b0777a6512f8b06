#include "codegen/room_found.h"

#include <algorithm>

namespace {

const std::optional<u32>* TopOf(const EmitCache& c) {
  EmitCacheSet& caches = DriverCaches();
  if (&c == &caches.root) return &caches.root.top;
  if (&c == &caches.xmem) return &caches.xmem.top;
  return nullptr;
}

}  // namespace

bool RoomFound::Place(const EmitCache& c) {
  top_ = c.origin == nullptr ? TopOf(c) : nullptr;
  if (c.origin == nullptr && top_ == nullptr) {
    cache_ = nullptr;
    return false;
  }
  cache_ = &c;
  origin_ = c.origin;
  bound_ = &c.GetOrigin();
  return true;
}

// The check at an address a finds room while a + 128 stays within the bound:
// its last byte (an origin) or the byte below its top (no origin). From a
// root address the logical part grows below the window, where a physical
// address is the logical one; from a window address, the physical one grows
// with it, and a window that starts at its page (4096 x logx) and whose page
// ends within 16 bits maps a + 128 onto the physical address 128 on. The
// page check of extended-memory code moves code from the window's end on.
u32 RoomFound::Span() const {
  constexpr u32 kRoom = 128;
  constexpr u32 kPage = 4096;
  constexpr u32 kPhysicalEnd = 0x100000;
  if (boundDirection_ <= 0) return 0;
  const u32 window = windowStart_;
  const u32 logical = Addr24Logical(current_);
  const bool inWindow = logical >= window;
  u32 limit = 0;  // the last physical address a + 128 may reach
  if (top_ != nullptr && topValue_.has_value()) {
    if (*topValue_ == 0) return 0;
    limit = std::min(*topValue_, kPhysicalEnd) - 1;
  } else {
    if (inWindow && (window != static_cast<u32>(logx_) * kPage || window + kPage - 1 > 0xFFFF)) return 0;
    limit = Addr24ToPhysical(Addr24Add(boundStart_, static_cast<i32>(boundSize_) - 1));
  }
  const u32 from = inWindow ? Addr24ToPhysical(current_) : logical;
  if (!inWindow) limit = std::min(limit, window - 1);
  if (limit < from + kRoom) return 0;
  u32 span = limit - from - kRoom;
  if (asmMode_ == 1) {
    const u32 pageEnd = window + kPage - 1;
    if (logical > pageEnd) return 0;
    span = std::min(span, pageEnd - logical);
  }
  return span;
}
