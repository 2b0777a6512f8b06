// One reset for all state of a compile session. Every module with mutable
// globals registers its reset once, with a SessionReset beside its state (so
// the reset is linked whenever the state is); one call runs them all, lower
// layers first. A registration is constant data in a link section of its own:
// registering runs no code at start-up.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "support/link_section.h"

// How long a piece of state lives. A reset of a longer life also resets every
// shorter one.
enum class StateLife : u8 {
  kCompile,  // one compile: reset by every compile set-up
  kBuild,    // kept from a BIOS compile into the program compiles after it
  kRun,      // options, configuration, libraries, project, seams: the start-up state
};

// Order of the resets: by layer, the lowest first.
enum class ResetRank : u8 {
  kPlatform,
  kSupport,
  kIsa,
  kImage,
  kAsm,
  kLibraries,
  kExpr,
  kInput,
  kInputReports,  // after the macro table: clearing the diagnostics defines __FILE__
  kSymbols,
  kProject,
  kCodegen,
  kFrontend,
  kDriver,
  kDebug,
  kGui,  // the desktop program's window models
};

// One registration, declared at namespace scope with VEK_SESSION_RESET:
//   VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/x", ResetX);
// Its size is its alignment, so the section is an array of them.
class alignas(32) SessionReset {
 public:
  // name: the module, for the list of registrations.
  constexpr SessionReset(ResetRank rank, StateLife life, const char* name, void (*reset)())
      : rank_(rank), life_(life), name_(name), reset_(reset) {}
  SessionReset(const SessionReset&) = delete;
  SessionReset& operator=(const SessionReset&) = delete;

  ResetRank rank() const { return rank_; }
  StateLife life() const { return life_; }
  const char* name() const { return name_; }
  void Run() const { reset_(); }
  bool IsSet() const { return name_ != nullptr && reset_ != nullptr; }

 private:
  ResetRank rank_;
  StateLife life_;
  const char* name_;
  void (*reset_)();
};
static_assert(sizeof(SessionReset) == alignof(SessionReset), "the registry's section is an array");

// Places a registration in the registry's section, constant-initialised.
#define VEK_SESSION_RESET VEK_IN_LINK_SECTION(vek_session_resets)

// Runs every registered reset whose life is at most `life`, by rank, then by
// name. The default puts every module back to its start-up state: the stage
// tool's subcommands and the tests start a session with it.
void ResetCompileSession(StateLife life = StateLife::kRun);

// The registered modules in the order they are reset, "name/life" each (tests).
std::vector<std::string> SessionResetOrder();
