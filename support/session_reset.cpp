#include "support/session_reset.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/file_read.h"
#include "platform/ui_facade.h"

VEK_LINK_SECTION_BOUNDS(const SessionReset, vek_session_resets)

namespace {

bool Before(const SessionReset* a, const SessionReset* b) {
  if (a->rank() != b->rank()) return a->rank() < b->rank();
  int byName = std::strcmp(a->name(), b->name());
  if (byName != 0) return byName < 0;
  return a->life() < b->life();
}

// The registrations by rank, then by name, sorted once at the first use.
const std::vector<const SessionReset*>& Ordered() {
  static const std::vector<const SessionReset*> ordered = [] {
    std::vector<const SessionReset*> all;
    for (const SessionReset& r : VEK_LINK_SECTION_ENTRIES(vek_session_resets))
      if (r.IsSet()) all.push_back(&r);
    std::stable_sort(all.begin(), all.end(), Before);
    return all;
  }();
  return ordered;
}

const char* LifeName(StateLife life) {
  switch (life) {
    case StateLife::kCompile:
      return "compile";
    case StateLife::kBuild:
      return "build";
    case StateLife::kRun:
      return "run";
  }
  return "?";
}

// The platform layer lies below the registry: its state is reset from here.
// The language module, the interned strings and the counter of temporary file
// names belong to the process and are kept.
void ResetPlatform() {
  SetClockForTesting(nullptr);
  SetUi(nullptr);
  SetFileReadCall(nullptr);
}

}  // namespace

void ResetCompileSession(StateLife life) {
  for (const SessionReset* r : Ordered()) {
    if (r->life() <= life) r->Run();
  }
}

std::vector<std::string> SessionResetOrder() {
  std::vector<std::string> names;
  for (const SessionReset* r : Ordered()) names.push_back(std::string(r->name()) + "/" + LifeName(r->life()));
  return names;
}

namespace {
VEK_SESSION_RESET const SessionReset kPlatformReset(ResetRank::kPlatform, StateLife::kRun, "platform", ResetPlatform);
}
