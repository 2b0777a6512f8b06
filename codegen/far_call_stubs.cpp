/*
 * Keeps the functions that wait for a root stub in a duplicate-free list that grows and shrinks at
 * its back, next to a single saved copy. A second save replaces the first, and a session reset
 * empties both.
 */
#include "codegen/far_call_stubs.h"

#include <algorithm>

#include "support/plain_vector_copy.h"
#include "support/session_reset.h"

namespace {
std::vector<SymbolEntry*> gQueue;
std::vector<SymbolEntry*> gSaved;

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "codegen/far_call_stubs", [] {
  gQueue.clear();
  gSaved.clear();
});
}  // namespace

std::vector<SymbolEntry*>& FarCallStubQueue() { return gQueue; }

void QueueFarCallStub(SymbolEntry* function) {
  // The linear search compares pointers, so one symbol entry gets one place however often its
  // address is taken.
  if (std::find(gQueue.begin(), gQueue.end(), function) == gQueue.end()) gQueue.push_back(function);
}

SymbolEntry* TakeFarCallStub() {
  if (gQueue.empty()) return nullptr;
  SymbolEntry* function = gQueue.back();
  gQueue.pop_back();
  return function;
}

void SaveFarCallStubQueue() { CopyPlainVector(gSaved, gQueue); }
void RestoreFarCallStubQueue() { CopyPlainVector(gQueue, gSaved); }
