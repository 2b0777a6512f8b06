// vekstage load (--serial DEVICE | --tcp HOST[:PORT]) [--pass-phrase-file FILE]
//               [--cold-loader FILE] [--pilot-bios FILE] [--timeout MS] FILE.c
// Brings a board up and loads the program as a compile-and-run does (reset,
// cold loader, pilot BIOS, rate negotiation, debug tag, BIOS, program, start),
// naming each step on standard error; then runs the program and relays its
// standard output to standard output and standard input to it until it ends.
// Ends with 0 at the program's normal end, 4 at its run-time error, 5 when the
// link fails (its numbered message on standard error).
#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "compcore/input/diagnostics.h"
#include "driver/compile_entry.h"
#include "image/download_listing.h"
#include "image/output_folder.h"
#include "link/challenge.h"
#include "link/headless_host.h"
#include "link/link_errors.h"
#include "link/link_failure.h"
#include "session/program_load.h"
#include "platform/ui_facade.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"
#include "tools/vekstage/stage_load.h"

namespace {

namespace fs = std::filesystem;

enum : int { kLoadRunError = kStageRunError, kLoadLinkError = kStageLinkFailed };
// The program is asked where it is after this long without output.
constexpr i64 kQuietProbeMs = 500;
constexpr i64 kPumpSliceMs = 20;
// The least time a stop request is given to be reported.
constexpr i64 kStopLimitFloorMs = 5000;

bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 10);
  return ec == std::errc() && end == text.data() + text.size() && *value >= 1 && *value <= max;
}

// Standard input, read as it comes, handed to the program on its requests.
class StdinRelay {
 public:
  explicit StdinRelay(TargetComm& comm) : comm_(comm) {}
  // Takes what standard input has; reports new keys to the board.
  void Poll() {
    if (ended_) return;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) return;
    char bytes[256];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) {
      ended_ = true;
      return;
    }
    keys_.insert(keys_.end(), bytes, bytes + n);
    comm_.SendStdioCharCount(static_cast<u8>(std::min<std::size_t>(keys_.size(), 255)));
  }
  void Requested() {
    if (keys_.empty()) return;
    const u8 key = keys_.front();
    keys_.pop_front();
    comm_.SendStdinChar(key);
  }

 private:
  TargetComm& comm_;
  std::deque<u8> keys_;
  bool ended_ = false;
};

// Runs the started program until it ends: 0 at its normal end, kLoadRunError
// at a run-time error or a fault. A board that does not report the stop asked
// for within stopLimitMs is a link failure.
int RelayUntilEnd(TargetComm& comm, HeadlessHost& host, const LoadedProgram& program, i64 stopLimitMs) {
  bool stopped = false;
  i64 lastOutput = host.NowMs();
  StdinRelay input(comm);
  TargetEvents& events = comm.Events();
  events.stopped = [&](u8) { stopped = true; };
  events.stdioOutput = [&](std::span<const u8> bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
    lastOutput = host.NowMs();
  };
  events.stdinRequested = [&] { input.Requested(); };
  bool probing = false;
  for (;;) {
    const RegisterRecord& r = comm.Registers();
    const u16 pc = Addr24Logical(r.pc);
    if (program.errorExit != 0 && pc == program.errorExit) {
      std::fprintf(stderr, "vekstage load: run-time error %u at %02X:%04X\n", r.hl & 0xFF, r.hl >> 8, r.hlAlt);
      return kLoadRunError;
    }
    if (program.normalEnd != 0 && pc == program.normalEnd) return kStageOk;
    if (stopped && !probing) {
      std::fprintf(stderr, "vekstage load: the program stopped at %02X:%04X (a trap or halt)\n", Addr24Bank(r.pc), pc);
      return kLoadRunError;
    }
    stopped = false;
    probing = false;
    comm.RunTargetProgram();
    lastOutput = host.NowMs();
    i64 probedAt = 0;
    while (!stopped) {
      host.Pump(host.NowMs() + kPumpSliceMs);
      input.Poll();
      if (!probing && !stopped && host.NowMs() - lastOutput >= kQuietProbeMs) {
        probing = true;
        probedAt = host.NowMs();
        comm.StopTargetProgram();
      }
      if (probing && !stopped && host.NowMs() - probedAt >= stopLimitMs) {
        throw xLinkFailure(kMsgNoAnswer,
                           comm.Link().FailureDetail() + ": the program did not stop within " +
                               DurationText(stopLimitMs),
                           "tools\\vekstage\\cmd_load", __LINE__);
      }
    }
  }
}

int RunLoad(StageArgs& args) {
  std::optional<std::string> serial = args.TakeOption("--serial");
  std::optional<std::string> tcp = args.TakeOption("--tcp");
  std::optional<std::string> passFile = args.TakeOption("--pass-phrase-file");
  std::optional<std::string> coldLoader = args.TakeOption("--cold-loader");
  std::optional<std::string> pilotBios = args.TakeOption("--pilot-bios");
  std::optional<std::string> timeout = args.TakeOption("--timeout");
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
  if (int rc = ReadStageFile(given, &probe); rc != kStageOk) return rc;
  BoardLoadSetup setup(args.cpu());
  if (int rc = PrepareStageLoad("load", setup, passFile, coldLoader, pilotBios, &settings); rc != kStageOk) return rc;
  const CompileEnvironment& environment = setup.environment();
  std::error_code ec;
  const std::string source = fs::absolute(given, ec).lexically_normal().string();

  HeadlessHost host;
  TargetLink link(host);
  TargetComm comm(link);
  int status = kStageOk;
  try {
    LoadedProgram program;
    const i16 built = LoadProgramToBoard(
        comm, settings, source, [](const std::string& step) { std::fprintf(stderr, "load: %s\n", step.c_str()); },
        &program);
    const int errors = ReportStageDiagnostics(stderr, source, given);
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
    std::fprintf(stderr, "vekstage load: error %d: %s\n", e.msgNo(), e.Text().c_str());
    status = kLoadLinkError;
  } catch (const xErr& e) {
    ReportStageDiagnostics(stderr, source, given);
    std::fprintf(stderr, "-- compile stopped: %s\n", e.Text().c_str());
    status = kStageFailed;
  }
  comm.Events() = TargetEvents{};
  link.Close();
  return status;
}

}  // namespace

VEK_STAGE_COMMAND("load",
                  "(--serial DEVICE | --tcp HOST[:PORT]) [--pass-phrase-file FILE] [--cold-loader FILE] "
                  "[--pilot-bios FILE] [--timeout MS] FILE.c",
                  "bring a board up, load the program with its BIOS, run it and relay its stdio", RunLoad);
