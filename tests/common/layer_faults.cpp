/*
 * Holds install functions under their fault's address, with a reset hook that calls them in
 * address order, not in the order of installation.
 */
#include "tests/common/layer_faults.h"

#include <map>

#include "support/session_reset.h"

namespace {

std::map<const void*, std::function<void()>>& Kept() {
  static std::map<const void*, std::function<void()>> kept;
  return kept;
}

// Runs after every other reset: the faults kept are made again.
void MakeKeptFaultsAgain() {
  for (const auto& [fault, install] : Kept()) install();
}
VEK_SESSION_RESET const SessionReset kKeepFaults(ResetRank::kGui, StateLife::kRun, "tests/layer_faults",
                                                 MakeKeptFaultsAgain);

}  // namespace

void KeepFault(const void* fault, std::function<void()> install) {
  install();
  // A second install under the same key replaces the kept function.
  Kept()[fault] = std::move(install);
}

void DropFault(const void* fault) { Kept().erase(fault); }
