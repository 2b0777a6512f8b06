#include "support/session_reset.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/file_read.h"
#include "platform/ui_facade.h"

namespace {

struct Registration {
  ResetRank rank;
  StateLife life;
  const char* name;
  void (*reset)();
};

// A function-local registry: registrations run during static initialisation,
// in any order of the translation units.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

bool Before(const Registration& a, const Registration& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  int byName = std::strcmp(a.name, b.name);
  if (byName != 0) return byName < 0;
  return a.life < b.life;
}

const std::vector<Registration>& Ordered() {
  std::vector<Registration>& registry = Registry();
  if (!std::is_sorted(registry.begin(), registry.end(), Before))
    std::stable_sort(registry.begin(), registry.end(), Before);
  return registry;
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

SessionReset::SessionReset(ResetRank rank, StateLife life, const char* name, void (*reset)()) {
  Registry().push_back({rank, life, name, reset});
}

void ResetCompileSession(StateLife life) {
  for (const Registration& r : Ordered()) {
    if (r.life <= life) r.reset();
  }
}

std::vector<std::string> SessionResetOrder() {
  std::vector<std::string> names;
  for (const Registration& r : Ordered()) names.push_back(std::string(r.name) + "/" + LifeName(r.life));
  return names;
}

namespace {
const SessionReset kPlatformReset(ResetRank::kPlatform, StateLife::kRun, "platform", ResetPlatform);
}
