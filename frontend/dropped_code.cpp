/*
 * Saves the emission state when constructed and puts it back when the code is dropped.
 */
#include "frontend/dropped_code.h"

#include <utility>

#include "codegen/emit_helpers.h"
#include "codegen/operand.h"
#include "codegen/operand_move.h"
#include "codegen/value_move.h"
#include "frontend/emission.h"
#include "compcore/symbols/fixups.h"
#include "image/emit_cache.h"

// The order matters: earlier code is traced before the flush, and the flush comes before held_
// records the buffer's start.
DroppedCode::DroppedCode()
    : cache_((TraceCodeBytes(), gCurrentCodeCache)),
      start_(cache_->current),
      held_((cache_->Flush(), cache_->start)),
      tables_(gSideTables),
      stackDepth_(gStackDepth),
      pending_(gPendingPrimary),
      pendingIsAddress_(gPendingIsAddress),
      noFixups_(gFixupsEnabled, static_cast<u8>(0)) {
  gPendingPrimary = nullptr;
}

void DroppedCode::DropAndResumeAt(ADDR24 resumeAt) {
  gCurrentCodeCache = cache_;
  // An unchanged start means the buffer was not written out since the constructor, so discarding
  // its contents is enough.
  if (cache_->start == held_) {
    cache_->Reset();
    cache_->StartAt(resumeAt);
  } else {
    cache_->RestartAt(resumeAt);  // the buffer filled meanwhile: what follows writes over it
  }
  MarkTracedCode();
  // The saved tables are moved out, so each object can serve one drop only.
  gSideTables = std::move(tables_);
  gStackDepth = stackDepth_;
  gPendingPrimary = pending_;
  gPendingIsAddress = pendingIsAddress_;
  ForgetLastHlStore();
  ClearConditionState();
}

void DroppedCode::Drop() { DropAndResumeAt(start_); }
