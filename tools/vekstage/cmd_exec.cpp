// vekstage exec [--cpu quendle|z180] [--project FILE.vkp] [--max-cycles N] [--timeout SECONDS] [--cycles]
//               [--stdin FILE|-] FILE.c
// Compiles the program as `compile` does (the BIOS for its symbols, then the
// program), loads the image with the BIOS into the simulated board's memory,
// runs it from reset and copies its standard output to standard output (its
// standard input from --stdin, "-" this tool's standard input; none without
// it). Ends with 0 when the program exits,
// kStageRunError at a run-time error (message on standard error), kStageLimit
// at the cycle limit or the wall-clock limit, 128 + N when signal N (SIGINT,
// SIGTERM, SIGHUP) ends the run; the scratch folder goes in every case. With
// --cycles the cycles the run used follow on standard error as cycles=N.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sim/program_runner.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"
#include "platform/stop_signals.h"

namespace {

namespace fs = std::filesystem;

// Generous enough for any test program.
constexpr u64 kDefaultCycleLimit = 10'000'000'000ull;

// Loads the image with the BIOS and runs it from reset.
int RunImage(CpuKind kind, const StageBuildResult& built, const std::string& input, u64 limit,
             std::optional<u64> timeoutSeconds, bool showCycles, const StopSignalWatch& signals) {
  std::string image;
  if (ReadStageFile(built.binaryImage, &image) != kStageOk) return kStageNoInput;
  SimCpu cpu(kind);
  cpu.LoadPhysical(0, reinterpret_cast<const u8*>(image.data()), std::min<size_t>(image.size(), SimCpu::kMemorySize));

  size_t next = 0;
  ProgramIo io;
  // Line by line, so that a reader of a pipe sees each line as it comes.
  io.put = [](u8 c) {
    std::fputc(c, stdout);
    if (c == '\n') std::fflush(stdout);
  };
  io.get = [&]() { return next < input.size() ? static_cast<u8>(input[next++]) : -1; };
  io.waiting = [&]() { return next < input.size(); };
  const auto started = std::chrono::steady_clock::now();
  io.interrupted = [&]() {
    if (signals.signal() != 0) return true;
    return timeoutSeconds && std::chrono::steady_clock::now() - started >= std::chrono::seconds(*timeoutSeconds);
  };
  ProgramOutcome outcome = RunProgram(cpu, static_cast<u16>(built.exitAddress), limit, io);
  std::fflush(stdout);
  if (showCycles) std::fprintf(stderr, "cycles=%llu\n", static_cast<unsigned long long>(outcome.cycles));
  switch (outcome.end) {
    case ProgramEnd::kExited:
      return kStageOk;
    case ProgramEnd::kRunError:
      ReportStageRuntimeError("exec", outcome.errorCode, outcome.errorPage, outcome.errorAddress);
      return kStageRunError;
    case ProgramEnd::kFault:
      std::fprintf(stderr, "vekstage exec: the processor stopped at %04X (a trap or halt)\n", outcome.stopAddress);
      return kStageRunError;
    case ProgramEnd::kInterrupted:
      if (signals.signal() == 0) {
        std::fprintf(stderr, "vekstage exec: stopped at the time limit (%llu s)\n",
                     static_cast<unsigned long long>(timeoutSeconds.value_or(0)));
        return kStageLimit;
      }
      std::fprintf(stderr, "vekstage exec: stopped by %s after %llu cycles\n", signals.name(),
                   static_cast<unsigned long long>(outcome.cycles));
      return kSignalStatusBase + signals.signal();
    case ProgramEnd::kCycleLimit:
      break;
  }
  std::fprintf(stderr, "vekstage exec: stopped at the cycle limit (%llu cycles)\n",
               static_cast<unsigned long long>(limit));
  return kStageLimit;
}

// A positive decimal number of the option, or nothing with the reason told.
bool ParsePositive(const std::string& option, const std::string& text, u64* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 10);
  if (ec == std::errc() && end == text.data() + text.size() && *value != 0) return true;
  std::fprintf(stderr, "vekstage exec: %s takes a positive decimal number\n", option.c_str());
  return false;
}

int RunExec(StageArgs& args) {
  u64 limit = kDefaultCycleLimit;
  if (std::optional<std::string> text = args.TakeOption("--max-cycles")) {
    if (!ParsePositive("--max-cycles", *text, &limit)) return kStageUsage;
  }
  std::optional<u64> timeout;
  if (std::optional<std::string> text = args.TakeOption("--timeout")) {
    u64 seconds = 0;
    if (!ParsePositive("--timeout", *text, &seconds)) return kStageUsage;
    timeout = seconds;
  }
  const bool showCycles = args.TakeFlag("--cycles");
  std::string project = args.TakeOption("--project").value_or("");
  std::optional<std::string> stdinFile = args.TakeOption("--stdin");
  std::string cacheFolder = StageCacheFolder(args);
  TakeStageCompilerOptions(args);
  if (!args.NoUnknownOptions("exec")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage exec: give one file\n");
    return kStageUsage;
  }
  std::string input;
  if (stdinFile) {
    if (int rc = ReadStageFile(*stdinFile, &input, kProgramInputBound); rc != kStageOk) return rc;
  }

  StopSignalWatch signals;
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    std::fprintf(stderr, "vekstage exec: cannot make a scratch folder\n");
    return kStageNoInput;
  }
  StageBuildRequest request;
  request.cpu = args.cpu();
  request.source = args.operands()[0];
  request.project = project;
  request.outDir = scratch.path();
  request.quiet = true;
  request.report = stderr;
  request.runsImage = true;
  request.cacheFolder = cacheFolder;
  request.endsProcess = true;
  const int status = RunStageBuild(
      request, [&](const StageBuildResult& built) { return RunImage(args.cpu(), built, input, limit, timeout, showCycles, signals); });
  // A signal during the compile ends it after the compile.
  if (signals.signal() != 0 && status != kSignalStatusBase + signals.signal()) {
    std::fprintf(stderr, "vekstage exec: stopped by %s\n", signals.name());
    return kSignalStatusBase + signals.signal();
  }
  return status;
}

}  // namespace

VEK_STAGE_COMMAND("exec", "[--project FILE.vkp] [--max-cycles N] [--timeout SECONDS] [--cycles] [--stdin FILE|-] [--no-cache] [--no-bouncers] FILE.c",
                  "compile a program with the BIOS and run it on the simulated board; its output to standard output",
                  RunExec, BlockStopSignals);
