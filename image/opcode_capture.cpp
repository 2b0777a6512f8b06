/*
 * Defines the slot and address that arm an opcode capture; the registered reset clears both, which
 * disarms it.
 */
#include "image/opcode_capture.h"

#include "support/session_reset.h"

u8* gOpcodeCaptureSlot = nullptr;
ADDR24 gOpcodeCaptureAddress = 0;

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/opcode_capture", [] {
  gOpcodeCaptureSlot = nullptr;
  gOpcodeCaptureAddress = 0;
});
}  // namespace
