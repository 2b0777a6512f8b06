#include "frontend/call_prototypes.h"

#include <map>
#include <string>
#include <utility>

#include "compcore/symbols/symbol_table.h"
#include "support/session_reset.h"

namespace {
PrototypeReader* gReader = nullptr;
// The prototypes the function compiler recorded, by function name.
std::map<std::string, Prototype, std::less<>> gRecorded;
// Records the pool holds.
u32 gPoolRecords = 1;
void ResetReader() {
  gReader = nullptr;
  gRecorded.clear();
  gPoolRecords = 1;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/call_prototypes",
                                            ResetReader);
}  // namespace

bool ReadPrototype(const SymbolEntry* function, Prototype* out) {
  out->parameters.clear();
  out->variadic = false;
  if (function == nullptr) return false;
  if (gReader != nullptr) return gReader->Read(function, out);
  auto it = gRecorded.find(function->name);
  if (it == gRecorded.end()) return false;
  *out = it->second;
  return true;
}

bool RecordPrototype(const char* name, Prototype prototype) {
  u32 records = static_cast<u32>(prototype.parameters.size()) + 1;
  if (records > kPrototypePoolRecords - gPoolRecords) return false;
  gPoolRecords += records;
  gRecorded[name] = std::move(prototype);
  return true;
}

void SetPrototypeReader(PrototypeReader* reader) { gReader = reader; }
