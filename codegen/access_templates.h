// Access templates: the fixed opcode byte strings that load a register from,
// or store it into, an operand of each addressing class, for both processor
// kinds; the caller appends the address, displacement or immediate bytes.
#pragma once

#include "asm/code_bytes.h"
#include "platform/types.h"

// Register codes of code generation.
enum : int {
  kRB = 0,
  kRC = 1,
  kRD = 2,
  kRE = 3,
  kRH = 4,
  kRL = 5,
  kRA = 6,
  kRBC = 7,
  kRDE = 8,
  kRHL = 9,
  kRAF = 10,
  kRIX = 11,
  kRIY = 12,
  kRPrimary = 13,  // as a request: the primary register chosen by the type
};

// Addressing classes of an operand.
enum : int {
  kClassImmediate = 0,
  kClassAbsolute = 1,
  kClassViaHl = 2,
  kClassIx = 3,
  kClassRegister = 4,
  kClassSp = 5,
  kClassNone = 6,
};

inline int RegisterSize(int code) { return code <= kRA ? 1 : 2; }

// Header byte: bits 0-3 the count of opcode bytes (0: no such access), bits
// 4-6 the immediate operand bytes the caller appends for class 0.
struct AccessTemplate {
  u8 header = 0;
  u8 bytes[3] = {0, 0, 0};
  constexpr bool Empty() const { return (header & 0x0F) == 0; }
  constexpr int OperandBytes() const { return (header >> 4) & 7; }
};

extern AccessTemplate gStepTemplate;
extern AccessTemplate gFinishTemplate;
extern int gLastTemplateRegister;
extern int gLastTemplateLocation;
// Operand bytes of the last template emitted.
extern i16 gTemplateOperandBytes;

// Inline: every access puts its template, and every step of a move its step
// template (mostly none).
inline void EmitTemplate(const AccessTemplate& t) {
  const int count = t.header & 0x0F;
  for (int i = 0; i < count && i < 3; ++i) EmitCodeByte(t.bytes[i]);
  gTemplateOperandBytes = static_cast<i16>(t.OperandBytes());
}
void EmitLoadTemplate(int reg, int addressingClass);
void EmitStoreTemplate(int reg, int addressingClass);
void EmitStoreImmediateTemplate(int size, int addressingClass);
// Emit and reset the pending finish template; emit the step template while
// bytes remain, else reset it.
inline void EmitPendingFinish() {
  EmitTemplate(gFinishTemplate);
  gFinishTemplate = AccessTemplate{};
}
inline void EmitPendingStep(i16 bytesRemaining) {
  if (bytesRemaining > 0) {
    EmitTemplate(gStepTemplate);
  } else {
    gStepTemplate = AccessTemplate{};
  }
}
