// vekstage SUBCOMMAND [--cpu quendle|z180] [options] FILE...
// Exposes the compiler's and the link's stages for tests and for inspection.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "platform/allocator_tuning.h"
#include "platform/file_size_limit.h"
#include "platform/resource_module.h"
#include "platform/sanitizer_build.h"
#include "support/session_reset.h"
#include "support/unforeseen_failure.h"
#include "tools/vekstage/stage_command.h"

#ifdef VEK_PROFILE_GENERATE
extern "C" void __gcov_dump(void);
#endif

VEK_LINK_SECTION_BOUNDS(const StageCommand, vek_stage_commands)

namespace {

void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "usage: vekstage SUBCOMMAND [--cpu quendle|z180] [options] FILE...\n"
               "       vekstage --help | --version\n\n"
               "Options for every subcommand:\n"
               "  --cpu quendle|z180     processor kind (default quendle)\n"
               "  --resources FILE       language module (default %s beside the program)\n\n"
               "Subcommands:\n",
               kDefaultResourceModule);
  std::vector<const StageCommand*> sorted;
  for (const StageCommand& c : StageCommands())
    if (c.name != nullptr) sorted.push_back(&c);
  std::sort(sorted.begin(), sorted.end(),
            [](const StageCommand* a, const StageCommand* b) { return std::strcmp(a->name, b->name) < 0; });
  for (const StageCommand* c : sorted)
    std::fprintf(out, "  %-12s %s\n      %s %s\n", c->name, c->summary, c->name, c->usage);
}

// Runs the subcommand; what a layer below throws and the subcommand does not
// catch ends it with a numbered message (status 1), never the process.
int RunCommand(const StageCommand& command, StageArgs& args) {
  try {
    return command.run(args);
  } catch (...) {
    const FailureText failure = DescribeCurrentException();
    std::fprintf(stderr, "vekstage %s: error %d: %s\n", command.name, failure.number, failure.text.c_str());
    return kStageFailed;
  }
}

}  // namespace

std::span<const StageCommand> StageCommands() { return VEK_LINK_SECTION_ENTRIES(vek_stage_commands); }

bool StageArgs::TakeFlag(const std::string& name) {
  auto it = std::find(args_.begin(), args_.end(), name);
  if (it == args_.end()) return false;
  args_.erase(it);
  return true;
}

std::optional<std::string> StageArgs::TakeOption(const std::string& name) {
  valued_.push_back(name);
  for (auto it = args_.begin(); it != args_.end(); ++it) {
    if (*it == name && std::next(it) != args_.end()) {
      std::string value = *std::next(it);
      args_.erase(it, it + 2);
      return value;
    }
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

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? kStageUsage : kStageOk;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vekstage (VEK) %s\n", VEK_VERSION);
    return kStageOk;
  }
  const StageCommand* command = nullptr;
  for (const StageCommand& c : StageCommands())
    if (c.name != nullptr && std::strcmp(c.name, argv[1]) == 0) command = &c;
  if (command == nullptr) {
    std::fprintf(stderr, "vekstage: unknown subcommand '%s' (see vekstage --help)\n", argv[1]);
    return kStageUsage;
  }

  KeepFreedMemoryForReuse();
  TakeFileSizeLimitAsFailedWrite();
  StageArgs args(CpuKind::Quendle, std::vector<std::string>(argv + 2, argv + argc));
  if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
    std::printf("usage: vekstage %s %s\n%s\n", command->name, command->usage, command->summary);
    return kStageOk;
  }
  CpuKind cpu = CpuKind::Quendle;
  if (auto kind = args.TakeOption("--cpu")) {
    if (*kind == "z180") {
      cpu = CpuKind::Z180;
    } else if (*kind != "quendle") {
      std::fprintf(stderr, "vekstage: --cpu takes quendle or z180, not '%s'\n", kind->c_str());
      return kStageUsage;
    }
  }
  std::string moduleName = args.TakeOption("--resources").value_or(kDefaultResourceModule);
  std::string error;
  std::unique_ptr<LoadedResourceModule> module = LoadedResourceModule::Open(moduleName, &error);
  if (!module) {
    std::fprintf(stderr, "vekstage: cannot load the language module: %s\n", error.c_str());
    return kStageNoInput;
  }
  gResModule = module.get();
  StageArgs withCpu(cpu, args.operands());
  // Every subcommand starts one session with every module at its start-up state.
  ResetCompileSession();
  int rc = RunCommand(*command, withCpu);
  gResModule = nullptr;
  // Left loaded: the end of the process takes the module away more cheaply
  // than closing it, which unmaps it first.
  static const LoadedResourceModule* const kLoadedToTheEnd = module.release();
  (void)kLoadedToTheEnd;
#ifndef VEK_HAS_ASAN
  // The command has written all it makes: the process ends with its output
  // flushed, without freeing the session's tables one block at a time. The
  // sanitizer build ends normally, so that its leak check still runs.
  std::fflush(nullptr);
#ifdef VEK_PROFILE_GENERATE
  // A counting build writes its run counts, which a normal exit would.
  __gcov_dump();
#endif
  std::_Exit(rc);
#endif
  return rc;
}
