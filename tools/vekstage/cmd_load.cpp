// vekstage load (--serial DEVICE | --tcp HOST[:PORT]) [--project FILE.vkp] [--pass-phrase-file FILE]
//               [--cold-loader FILE] [--pilot-bios FILE] [--timeout MS] FILE.c
// Brings a board up and loads the program as a compile-and-run does (reset,
// cold loader, pilot BIOS, rate negotiation, debug tag, BIOS, program, start),
// naming each step on standard error; then runs the program and relays its
// standard output to standard output and standard input to it until it ends.
// Ends with 0 at the program's normal end, 4 at its run-time error, 6 when the
// link fails (its numbered message on standard error), 128 + N when signal N
// (SIGINT, SIGTERM, SIGHUP) stops it; the scratch folder goes in every case.
#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <span>
#include <string>

#include "compcore/input/diagnostics.h"
#include "driver/compile_entry.h"
#include "image/download_listing.h"
#include "image/output_folder.h"
#include "link/challenge.h"
#include "link/headless_host.h"
#include "session/program_load.h"
#include "session/program_run.h"
#include "platform/ui_facade.h"
#include "driver/build_project.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"
#include "tools/vekstage/stage_load.h"
#include "platform/stop_signals.h"

namespace {

namespace fs = std::filesystem;

enum : int { kLoadRunError = kStageRunError, kLoadLinkError = kStageLinkFailed };
// The least time a stop request is given to be reported.
constexpr i64 kStopLimitFloorMs = 5000;

bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 10);
  return ec == std::errc() && end == text.data() + text.size() && *value >= 1 && *value <= max;
}

// The run's standard input and output are the tool's own.
class StandardStreams : public ProgramRunIo {
 public:
  void Output(std::span<const u8> bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  }
  bool TakeKeys(std::deque<u8>& keys) override {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) return true;
    char bytes[256];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) return false;
    keys.insert(keys.end(), bytes, bytes + n);
    return true;
  }
};

// Runs the started program until it ends: 0 at its normal end, kLoadRunError
// at a run-time error or a fault, which it names on standard error.
int RelayUntilEnd(TargetComm& comm, HeadlessHost& host, const LoadedProgram& program, i64 stopLimitMs) {
  StandardStreams streams;
  const ProgramRunResult result = RunProgramToEnd(comm, host, program, stopLimitMs, streams);
  switch (result.end) {
    case ProgramRunEnd::kNormalEnd: return kStageOk;
    case ProgramRunEnd::kRunTimeError:
      ReportStageRuntimeError("load", result.errorCode, result.errorBank, result.errorAddress);
      return kLoadRunError;
    case ProgramRunEnd::kStopped:
      std::fprintf(stderr, "vekstage load: the program stopped at %02X:%04X (a trap or halt)\n",
                   Addr24Bank(result.stopAddress), Addr24Logical(result.stopAddress));
      return kLoadRunError;
  }
  return kLoadRunError;
}

int RunLoad(StageArgs& args) {
  std::optional<std::string> serial = args.TakeOption("--serial");
  std::optional<std::string> tcp = args.TakeOption("--tcp");
  std::optional<std::string> passFile = args.TakeOption("--pass-phrase-file");
  std::optional<std::string> coldLoader = args.TakeOption("--cold-loader");
  std::optional<std::string> pilotBios = args.TakeOption("--pilot-bios");
  std::optional<std::string> timeout = args.TakeOption("--timeout");
  BuildProject project(args.TakeOption("--project").value_or(""));
  TakeStageCompilerOptions(args);
  if (!args.NoUnknownOptions("load")) return kStageUsage;
  if (serial.has_value() == tcp.has_value() || args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage load: give --serial DEVICE or --tcp HOST[:PORT], and one file\n");
    return kStageUsage;
  }
  ProgramLoadSettings settings;
  settings.link.useTcp = tcp.has_value();
  if (serial) settings.link.serial.device = *serial;
  if (tcp && !ParseTcpTarget(*tcp, &settings.link.tcp)) {
    std::fprintf(stderr, "vekstage load: --tcp takes HOST or HOST:PORT (port 1 to 65535), not '%s'\n", tcp->c_str());
    return kStageUsage;
  }
  if (timeout) {
    unsigned long ms = 0;
    if (!ParseNumber(*timeout, 600000, &ms)) {
      std::fprintf(stderr, "vekstage load: --timeout takes milliseconds from 1 to 600000, not '%s'\n",
                   timeout->c_str());
      return kStageUsage;
    }
    settings.link.serialTimeoutMs = settings.link.ethernetTimeoutMs = static_cast<int>(ms);
  }
  const std::string& given = args.operands()[0];
  std::string probe;
  if (int rc = ReadStageFile(given, &probe, kSourceBound); rc != kStageOk) return rc;
  HeadlessHost host;
  // A signal ends every wait of the link; a compile under way ends first.
  StopSignalWatch signals([&host] { host.RequestQuit(); });
  // The project's settings (its library directory file, its BIOS, ...) hold
  // for the whole load.
  if (int rc = OpenStageProject(project); rc != kStageOk) return rc;
  BoardLoadSetup setup(args.cpu());
  if (int rc = PrepareStageLoad("load", setup, passFile, coldLoader, pilotBios, &settings); rc != kStageOk) return rc;
  const CompileEnvironment& environment = setup.environment();
  std::error_code ec;
  const std::string source = fs::absolute(given, ec).lexically_normal().string();

  TargetLink link(host);
  TargetComm comm(link);
  int status = kStageOk;
  try {
    LoadedProgram program;
    const i16 built = LoadProgramToBoard(
        comm, settings, source, [](const std::string& step) { std::fprintf(stderr, "load: %s\n", step.c_str()); },
        &program);
    const int errors = ReportStageBuildDiagnostics(stderr, source, given);
    if ((built & kCompileFailed) != 0 || errors > 0) {
      for (const RecordingUi::Box& box : environment.ui().boxes) std::fprintf(stderr, "-- %s\n", box.text.c_str());
      if (errors == 0) std::fprintf(stderr, "-- compile failed\n");
      status = kStageFailed;
    } else {
      std::fprintf(stderr, "load: Running\n");
      const LinkSettings& link = settings.link;
      const i64 perRequest = link.useTcp ? static_cast<i64>(link.ethernetTimeoutMs) * (link.ethernetRetries + 1)
                                         : static_cast<i64>(link.serialTimeoutMs) * (link.serialRetries + 1);
      status = RelayUntilEnd(comm, host, program, std::max<i64>(perRequest, kStopLimitFloorMs));
    }
  } catch (const xTCErr& e) {
    // What the board said before (its text packets are shown as boxes).
    for (const RecordingUi::Box& box : environment.ui().boxes) std::fprintf(stderr, "-- %s\n", box.text.c_str());
    if (signals.signal() == 0) std::fprintf(stderr, "vekstage load: error %d: %s\n", e.msgNo(), e.Text().c_str());
    status = kLoadLinkError;
  } catch (const xErr& e) {
    ReportStageBuildDiagnostics(stderr, source, given);
    std::fprintf(stderr, "-- compile stopped: %s\n", e.Text().c_str());
    status = kStageFailed;
  }
  comm.Events() = TargetEvents{};
  link.Close();
  if (signals.signal() != 0) {
    std::fprintf(stderr, "vekstage load: stopped by %s\n", signals.name());
    return kSignalStatusBase + signals.signal();
  }
  return status;
}

}  // namespace

VEK_STAGE_COMMAND("load",
                  "(--serial DEVICE | --tcp HOST[:PORT]) [--project FILE.vkp] [--pass-phrase-file FILE] [--cold-loader FILE] "
                  "[--pilot-bios FILE] [--timeout MS] [--no-bouncers] FILE.c",
                  "bring a board up, load the program with its BIOS, run it and relay its stdio", RunLoad, BlockStopSignals);
