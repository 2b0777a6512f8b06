// The subcommands' registry, their shared options and the boundary every
// subcommand runs inside.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "support/unforeseen_failure.h"
#include "tools/vekstage/stage_command.h"

VEK_LINK_SECTION_BOUNDS(const StageCommand, vek_stage_commands)

int RunStageCommand(const StageCommand& command, StageArgs& args) {
  try {
    // Exceptions leaving the command stop here and become kStageFailed, so the caller still gets a
    // status and can finish its own shutdown.
    return command.run(args);
  } catch (...) {
    const FailureText failure = DescribeCurrentException();
    std::fprintf(stderr, "vekstage %s: error %d: %s\n", command.name, failure.number, failure.text.c_str());
    return kStageFailed;
  }
}

std::span<const StageCommand> StageCommands() { return VEK_LINK_SECTION_ENTRIES(vek_stage_commands); }

const StageCommand* FindStageCommand(const char* name) {
  const StageCommand* found = nullptr;
  // Entries without a name are skipped, since strcmp needs a string. The search runs to the end,
  // so the last of several equal names wins.
  for (const StageCommand& c : StageCommands())
    if (c.name != nullptr && std::strcmp(c.name, name) == 0) found = &c;
  return found;
}

// Removes just the first match; a repeated flag stays among the arguments.
bool StageArgs::TakeFlag(const std::string& name) {
  auto it = std::find(args_.begin(), args_.end(), name);
  if (it == args_.end()) return false;
  args_.erase(it);
  return true;
}

std::optional<std::string> StageArgs::TakeOption(const std::string& name) {
  // Recorded even when the option is absent, so that NoUnknownOptions can tell a missing operand
  // from an unknown option. Take the options before calling it.
  valued_.push_back(name);
  for (auto it = args_.begin(); it != args_.end(); ++it) {
    // An option standing last has no value to take and is left in args_ for NoUnknownOptions to
    // report.
    if (*it == name && std::next(it) != args_.end()) {
      std::string value = *std::next(it);
      args_.erase(it, it + 2);
      return value;
    }
    // With "--cpu=z180" the value is "z180"; "--cpu=" gives an empty string, not nullopt.
    if (it->rfind(name + "=", 0) == 0) {
      std::string value = it->substr(name.size() + 1);
      args_.erase(it);
      return value;
    }
  }
  return std::nullopt;
}

bool StageArgs::NoUnknownOptions(const char* command) const {
  for (const std::string& a : args_) {
    // The size test lets a bare "--" through, and words with a single dash, such as "-", pass as
    // operands too.
    if (a.size() > 2 && a.rfind("--", 0) == 0) {
      if (std::find(valued_.begin(), valued_.end(), a) != valued_.end()) {
        std::fprintf(stderr, "vekstage %s: %s is missing its operand\n", command, a.c_str());
        return false;
      }
      std::fprintf(stderr, "vekstage %s: unknown option %s\n", command, a.c_str());
      return false;
    }
  }
  return true;
}

