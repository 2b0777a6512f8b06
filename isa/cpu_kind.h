// The processor kind of the compile and the things that follow from it in the
// instruction sets: the condition names of each kind.
#pragma once

#include <optional>

#include "platform/types.h"

enum class CpuKind : u8 { Z180 = 0, Quendle = 1 };

// The processor kind of the compile (start-up default: Quendle).
extern CpuKind gTargetCpuKind;

inline bool IsQuendle() { return gTargetCpuKind == CpuKind::Quendle; }

// The numbers that settings, project files and predefined macros use: 0 the
// Z180, 1 the Quendle processors.
constexpr int CpuKindNumber(CpuKind kind) { return static_cast<int>(kind); }
std::optional<CpuKind> CpuKindFromNumber(int number);
const char* CpuKindName(CpuKind kind);  // "Z180" or "Quendle"

// Condition names of each kind, entries of 4 characters, and the selected
// ones that the assembler and the disassembler read.
extern const char kConditionNamesZ180[];
extern const char kConditionNamesQuendle[];
extern const char* gConditionNames;
const char* ConditionNamesFor(CpuKind kind);
