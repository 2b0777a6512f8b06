// Where a cache stood at the last room check that found room and changed
// nothing. The check reads no more than this (an origin's successor only when
// room is short), so a check of the same place finds the same and can be
// skipped: mostly a statement's first check repeats the last one of the
// statement before it. The check finds the same too at the addresses that
// follow in the same bank up to the span, short of the bound's last 128 bytes
// and of the page end: mostly a statement's closing check lies there.
#pragma once

#include <optional>

#include "asm/source_mode.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "platform/types.h"
#include "support/addr24.h"

class RoomFound {
 public:
  bool Matches(const EmitCache& c) const {
    return &c == cache_ && Within(c.current) && c.origin == origin_ && bound_->start == boundStart_ &&
           bound_->size == boundSize_ && DirectionOf(*bound_) == boundDirection_ &&
           (top_ == nullptr || *top_ == topValue_) && gXmemWindowStart == windowStart_ && gCfgLogx == logx_ &&
           gAsmMode == asmMode_;
  }
  // After a check of c that found room and changed nothing; mostly of the
  // same cache in the same origin as the last time.
  void Note(const EmitCache& c) {
    if ((&c != cache_ || c.origin != origin_) && !Place(c)) return;
    current_ = c.current;
    boundStart_ = bound_->start;
    boundSize_ = bound_->size;
    boundDirection_ = DirectionOf(*bound_);
    if (top_ != nullptr) topValue_ = *top_;
    windowStart_ = gXmemWindowStart;
    logx_ = gCfgLogx;
    asmMode_ = gAsmMode;
    span_ = Span();
  }

 private:
  // Takes c as the cache whose place is kept: false where its bound is not
  // known here. A code cache without an origin is bounded by its top, known
  // for the driver's root and extended-memory caches.
  bool Place(const EmitCache& c);
  static i32 DirectionOf(const OriginDirective& o) { return o.cache != nullptr ? o.cache->direction : 1; }
  bool Within(ADDR24 a) const {
    return Addr24Bank(a) == Addr24Bank(current_) && Addr24Logical(a) >= Addr24Logical(current_) &&
           static_cast<u32>(Addr24Logical(a) - Addr24Logical(current_)) <= span_;
  }
  // How far on from the noted address the check finds the same (set by Note).
  u32 Span() const;

  const EmitCache* cache_ = nullptr;
  ADDR24 current_ = 0;
  const OriginDirective* origin_ = nullptr;
  const OriginDirective* bound_ = nullptr;  // the origin, or the null origin without one
  ADDR24 boundStart_ = 0;
  u32 boundSize_ = 0;
  i32 boundDirection_ = 0;
  const std::optional<u32>* top_ = nullptr;  // without an origin
  std::optional<u32> topValue_;
  u32 windowStart_ = 0;
  i16 logx_ = 0;
  i16 asmMode_ = 0;
  u32 span_ = 0;
};
