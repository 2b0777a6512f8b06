// One reset for all state of a compile session. Every module with mutable
// globals registers its reset once, with a static SessionReset object beside
// its state (so the reset is linked whenever the state is); one call runs them
// all, lower layers first.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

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

class SessionReset {
 public:
  // name: the module, for the list of registrations.
  SessionReset(ResetRank rank, StateLife life, const char* name, void (*reset)());
  SessionReset(const SessionReset&) = delete;
  SessionReset& operator=(const SessionReset&) = delete;
};

// Runs every registered reset whose life is at most `life`, by rank, then by
// name. The default puts every module back to its start-up state: the stage
// tool's subcommands and the tests start a session with it.
void ResetCompileSession(StateLife life = StateLife::kRun);

// The registered modules in the order they are reset, "name/life" each (tests).
std::vector<std::string> SessionResetOrder();
