/*
 * Stores function parameter lists under two kinds of key: by function name, and by a number for
 * functions reached through pointers. A lookup by function asks the installed reader if there is
 * one, and otherwise the recorded map. CalleePrototypeOfFunction joins the two by reading a
 * function's list and keeping it under a number. The two stores are cleared by separate session
 * resets, so numbers can outlive the recorded names.
 */
#include "frontend/call_prototypes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "support/session_reset.h"

i16 gFuncProtoTableSize = 8192;

u32 PrototypePoolRecords() {
  const u32 wanted = gFuncProtoTableSize > 0 ? static_cast<u32>(gFuncProtoTableSize) : 1;
  return wanted < kPrototypePoolRecords ? wanted : kPrototypePoolRecords;
}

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
  gFuncProtoTableSize = 8192;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/call_prototypes",
                                            ResetReader);
// The lists of the pointers' functions, found by their records; number n is
// the list at index n - 1.
std::vector<Prototype> gCalleeLists;
std::map<std::vector<u32>, u32> gCalleeNumbers;
// Both are cleared together: a number left in the map would point past the emptied list.
void ResetCalleeLists() {
  gCalleeLists.clear();
  gCalleeNumbers.clear();
}
VEK_SESSION_RESET const SessionReset kCalleeReset(ResetRank::kFrontend, StateLife::kBuild,
                                                  "frontend/call_prototypes/callees", ResetCalleeLists);

}  // namespace

PrototypeParameter ParameterOf(i16 type, u32 modifiers) {
  PrototypeParameter p;
  p.type = static_cast<u8>(type);
  p.indirection = modifiers;
  // Indirection is tested first, so a pointer to float is a word, not kParamOther.
  if (modifiers != 0 || type < kTypeLong) {
    p.sizeClass = kParamWord;
  } else if (type == kTypeLong || type == kTypeUnsignedLong) {
    p.sizeClass = kParamLong;
  } else {
    p.sizeClass = kParamOther;
  }
  return p;
}

u32 KeepCalleePrototype(const Prototype& prototype) {
  // The key holds the variadic flag, then two words per parameter; class 2 with type 1 gives
  // 0x201, followed by its indirection.
  std::vector<u32> key{prototype.variadic ? 1u : 0u};
  for (const PrototypeParameter& p : prototype.parameters) {
    key.push_back(static_cast<u32>(p.sizeClass) << 8 | p.type);
    key.push_back(p.indirection);
  }
  // The number is the list size plus one, so the first list gets 1; for a known key emplace
  // changes nothing and the earlier number is returned.
  auto [it, added] = gCalleeNumbers.emplace(std::move(key), static_cast<u32>(gCalleeLists.size() + 1));
  if (added) gCalleeLists.push_back(prototype);
  return it->second;
}

u32 CalleePrototypeOfFunction(const SymbolEntry* function) {
  Prototype prototype;
  return ReadPrototype(function, &prototype) ? KeepCalleePrototype(prototype) : 0;
}

bool ReadCalleePrototype(u32 number, Prototype* out) {
  if (number == 0 || number > gCalleeLists.size()) return false;
  *out = gCalleeLists[number - 1];
  return true;
}

bool ReadPrototype(const SymbolEntry* function, Prototype* out) {
  out->parameters.clear();
  out->variadic = false;
  if (function == nullptr) return false;
  // A false from the reader is final; the recorded map is not tried.
  if (gReader != nullptr) return gReader->Read(function, out);
  auto it = gRecorded.find(function->name);
  if (it == gRecorded.end()) return false;
  *out = it->second;
  return true;
}

bool RecordPrototype(const char* name, Prototype prototype) {
  u32 records = static_cast<u32>(prototype.parameters.size()) + 1;
  // The first test keeps the unsigned subtraction from wrapping if the option was lowered below
  // the count in use. With room for 4 and 1 used, two parameters take 3 records and just fit.
  if (gPoolRecords > PrototypePoolRecords() || records > PrototypePoolRecords() - gPoolRecords) return false;
  gPoolRecords += records;
  gRecorded[name] = std::move(prototype);
  return true;
}

void SetPrototypeReader(PrototypeReader* reader) { gReader = reader; }
