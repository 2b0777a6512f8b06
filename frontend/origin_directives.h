// The origin directives of C source: #corg and #dorg, and the origin words
// of the Quendle processors that declare and activate named origins.
#pragma once

#include "compcore/input/seam_directive_handlers.h"
#include "platform/types.h"

class EmitCache;

// The origin kind number and the cache that a directive word fills.
struct OriginTarget {
  i32 kind;
  EmitCache* cache;
};
OriginTarget OriginTargetOf(OriginKind word);

// Carries out an origin directive; the cursor stands after the word (after
// its operands' expansion for #corg and #dorg, which the dispatcher does).
void CarryOutOriginDirective(OriginKind word);
