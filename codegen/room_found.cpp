#include "codegen/room_found.h"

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
