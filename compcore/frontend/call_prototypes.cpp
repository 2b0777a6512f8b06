/*
 * Passes requests for a function's prototype to whichever reader is installed, and answers false
 * while there is none; the run reset removes the reader again.
 */
#include "compcore/frontend/call_prototypes.h"

#include "support/session_reset.h"

namespace {
PrototypeReader* gReader = nullptr;
void ResetReader() { gReader = nullptr; }
const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/call_prototypes", ResetReader);
}  // namespace

bool ReadPrototype(const SymbolEntry* function, Prototype* out) {
  // Cleared before the checks, so a failed call still leaves an empty, non-variadic prototype.
  out->parameters.clear();
  out->variadic = false;
  return gReader != nullptr && function != nullptr && gReader->Read(function, out);
}

void SetPrototypeReader(PrototypeReader* reader) { gReader = reader; }
