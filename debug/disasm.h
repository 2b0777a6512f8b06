// Table-driven decoder of target code for both processor kinds: instruction
// lengths, instruction texts, and whether the code generator's scan may pass
// over an instruction.
#pragma once

#include <cstddef>

#include "isa/cpu_kind.h"
#include "isa/decode_tables.h"
#include "platform/types.h"
#include "support/addr24.h"


// Decoder state of the decode in progress.
extern i16 gDisasmIndexPrefix;   // 0 none, 1 after DD, 2 after FD
extern i16 gDisasmDisplacement;  // offset byte of the instruction
extern i16 gAltdPending;         // an altd prefix waits for its instruction


inline constexpr int kDisasmTextSize = 100;


// Decodes one instruction at address from code into text (at most textSize
// bytes with the terminator). Bytes from available on read as 0, so a decode
// never reads past the caller's buffer. Returns true when the code
// generator's scan may pass over the instruction. cutOff, when given, is set
// when the instruction needs bytes from available on: for its length, or to
// decide its length (a prefix at the end of the code).
bool DisassembleInstruction(ADDR24 address, const u8* code, size_t available, i16* length, char* text,
                            int textSize, bool* cutOff = nullptr);
// The same for a caller that guarantees enough code bytes (a prefix run plus 4).
bool DisassembleInstruction(ADDR24 address, const u8* code, i16* length, char* text);

i16 InstructionLength(const u8* code);
i16 InstructionLength(const u8* code, size_t available);

// Name of the global symbol at an address, or nullptr.
const char* FindSymbolAtAddress(ADDR24 address);

// Services of the compiler that the decoder uses; the compiler's own are in
// force from the start and after ResetDisassembler. Unset services fall back
// to no origin (bank 0), no remapping and no symbols.
struct DisasmServices {
  ADDR24 (*addressInCurrentOrigin)(u16 logical) = nullptr;
  ADDR24 (*remapXmemAddress)(ADDR24 address) = nullptr;
  const char* (*symbolAtAddress)(ADDR24 address) = nullptr;  // first global symbol with this code address
};
void SetDisasmServices(const DisasmServices& services);

// The decoder back to its start state with the compiler's services; the
// tables and condition names stay those of the compile's processor.
void ResetDisassembler();
