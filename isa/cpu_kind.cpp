/*
 * Holds the target processor kind and the matching condition-name table; both start as Quendle,
 * and the reset restores them together.
 */
#include "isa/cpu_kind.h"

#include "support/session_reset.h"

CpuKind gTargetCpuKind = CpuKind::Quendle;

// Each name fills four bytes padded with zeros, so name i starts at 4 * i; the literal's own
// terminator completes the last. Counting from 0, the two tables differ in entries 4 and 5.
const char kConditionNamesZ180[] = "nz\0\0z\0\0\0nc\0\0c\0\0\0po\0\0pe\0\0p\0\0\0m\0\0";
const char kConditionNamesQuendle[] = "nz\0\0z\0\0\0nc\0\0c\0\0\0lz\0\0lo\0\0p\0\0\0m\0\0";
const char* gConditionNames = kConditionNamesQuendle;

std::optional<CpuKind> CpuKindFromNumber(int number) {
  if (number == 0) return CpuKind::Z180;
  if (number == 1) return CpuKind::Quendle;
  return std::nullopt;
}

const char* CpuKindName(CpuKind kind) { return kind == CpuKind::Z180 ? "Z180" : "Quendle"; }

const char* ConditionNamesFor(CpuKind kind) {
  return kind == CpuKind::Z180 ? kConditionNamesZ180 : kConditionNamesQuendle;
}

namespace {
void ResetCpuKind() {
  gTargetCpuKind = CpuKind::Quendle;
  gConditionNames = kConditionNamesQuendle;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kIsa, StateLife::kRun, "isa/cpu_kind", ResetCpuKind);
}  // namespace
