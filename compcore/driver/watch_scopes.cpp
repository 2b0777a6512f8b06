#include "compcore/driver/watch_scopes.h"

#include <cstdlib>
#include <map>

#include "codegen/operand.h"
#include "codegen/statement_restart.h"
#include "compcore/frontend/front_end_state.h"
#include "compcore/input/input_foreign_state.h"
#include "compcore/symbols/symbol_table.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "support/session_reset.h"

namespace {

// A function's names and the addresses of its statements.
struct WatchScope {
  std::vector<WatchLocal> locals;
  u32 low = 0;   // physical address of the first statement
  u32 high = 0;  // of the last one
  ADDR24 start = 0;
  bool placed = false;
};

std::map<std::string, WatchScope> gWatchScopes;
WatchScope* gLastScope = nullptr;
std::string gLastScopeName;

// How far after a statement's recorded address its stop lies (the restart,
// and a nop before it when two statements meet).
constexpr u32 kStatementStopAfter = 2;

void ResetWatchScopes() {
  gWatchScopes.clear();
  gLastScope = nullptr;
  gLastScopeName.clear();
}
const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/watch_scopes", ResetWatchScopes);

// At a statement's start: the function's names as they are now. Functions
// whose frame is not addressed from the stack pointer record only their
// static names.
void RecordScope() {
  if (gCompileKind != 0 || gCompilingBios != 0 || gDecl.curFunctionName.empty() ||
      gDecl.curFunctionName == "GLOBAL")
    return;
  const bool stackFrame = !FunctionHasFrameMode();
  // Statements come function by function: the last scope is the usual one.
  if (gLastScope == nullptr || gLastScopeName != gDecl.curFunctionName) {
    gLastScope = &gWatchScopes[gDecl.curFunctionName];
    gLastScopeName = gDecl.curFunctionName;
  }
  WatchScope& scope = *gLastScope;
  const ADDR24 here = CurrentCodeAddress();
  const u32 physical = Addr24ToPhysical(here);
  if (!scope.placed || physical < scope.low) {
    scope.low = physical;
    scope.start = here;
  }
  if (!scope.placed || physical > scope.high) scope.high = physical;
  scope.placed = true;
  // The list is rewritten in place, so that the names keep their storage
  // from statement to statement.
  std::vector<WatchLocal>& locals = scope.locals;
  std::size_t count = 0;
  for (const auto& owned : gLocalSymTable.entries) {
    const SymbolEntry& e = *owned;
    if (e.name == nullptr || e.name[0] == '\0') continue;
    if (count == locals.size()) locals.emplace_back();
    WatchLocal& local = locals[count];
    local.name.assign(e.name);
    local.automatic = false;
    local.spOffset = 0;
    local.address = 0;
    local.type = static_cast<i16>(e.type);
    local.modifiers = e.modifiers;
    if (e.kind == kSymAuto) {
      if (!stackFrame) continue;
      local.automatic = true;
      local.spOffset = static_cast<i16>(e.value + gFrameBase + std::abs(gStackDepth) + std::abs(gIpSaveDepth));
    } else if (e.kind == kSymStatic || e.kind == kSymRegister) {
      local.address = e.address;
    } else {
      continue;
    }
    ++count;
  }
  locals.resize(count);
}

}  // namespace

void RegisterWatchScopeRecording() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddRestartParticipant({RecordScope, [] {}});
}

const WatchLocal* FindWatchLocal(const std::string& function, const std::string& name) {
  const auto it = gWatchScopes.find(function);
  if (it == gWatchScopes.end()) return nullptr;
  for (const WatchLocal& local : it->second.locals)
    if (local.name == name) return &local;
  return nullptr;
}

bool WatchScopeAt(ADDR24 pc, std::string* function, ADDR24* start) {
  // A stop lies just after a statement's restart; the narrowest range wins.
  const u32 at = Addr24ToPhysical(pc);
  u32 best = 0xFFFFFFFFu;
  for (const auto& [name, scope] : gWatchScopes) {
    if (!scope.placed || at < scope.low || at > scope.high + kStatementStopAfter) continue;
    if (scope.high - scope.low < best) {
      best = scope.high - scope.low;
      *function = name;
      *start = scope.start;
    }
  }
  return best != 0xFFFFFFFFu;
}
