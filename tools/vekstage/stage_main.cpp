// vekstage SUBCOMMAND [--cpu quendle|z180] [options] FILE...
// Exposes the compiler's and the link's stages for tests and for inspection.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/allocator_tuning.h"
#include "platform/file_size_limit.h"
#include "platform/resource_module.h"
#include "platform/sanitizer_build.h"
#include "support/session_reset.h"
#include "tools/vekstage/stage_command.h"

#ifdef VEK_PROFILE_GENERATE
extern "C" void __gcov_dump(void);
#endif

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? kStageUsage : kStageOk;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vekstage (VEK) %s\n", VEK_VERSION);
    return kStageOk;
  }
  const StageCommand* command = FindStageCommand(argv[1]);
  if (command == nullptr) {
    std::fprintf(stderr, "vekstage: unknown subcommand '%s' (see vekstage --help)\n", argv[1]);
    return kStageUsage;
  }

  if (command->atStart != nullptr) command->atStart();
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
  int rc = RunStageCommand(*command, withCpu);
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
