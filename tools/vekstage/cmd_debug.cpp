// vekstage debug (--serial DEVICE | --tcp HOST[:PORT] | --sim) [--cpu quendle|z180]
//                [--project FILE.vkp] [--pass-phrase-file FILE] [--timeout MS] --script FILE PROGRAM.c
// Loads the program as `vekstage load` does (bring-up, BIOS and program
// compiled into the board, start); with --sim into a simulated board served
// in this process over a loopback TCP line. Then runs the script of debugger
// commands, one a line (docs/stage-tool.md, "debug"): prints each command,
// the execution point after each stop and the windows' lines the commands ask
// for. Ends with 0, 1 (compile errors or a script line that cannot be carried
// out), 2 (usage), 3 (unreadable files), 5 (the program did not stop), 6 (the
// link failed) or 128 + N when signal N (SIGINT, SIGTERM, SIGHUP) stopped it;
// the scratch folder goes in every case.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "session/in_process_board.h"
#include "session/program_load.h"
#include "driver/build_project.h"
#include "support/xerr.h"
#include "tools/vekstage/cmd_debug_session.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"
#include "tools/vekstage/stage_load.h"
#include "platform/stop_signals.h"

namespace {

namespace fs = std::filesystem;

int RunDebug(StageArgs& args) {
  const bool sim = args.TakeFlag("--sim");
  std::optional<std::string> serial = args.TakeOption("--serial");
  std::optional<std::string> tcp = args.TakeOption("--tcp");
  std::optional<std::string> passFile = args.TakeOption("--pass-phrase-file");
  std::optional<std::string> scriptFile = args.TakeOption("--script");
  std::optional<std::string> timeout = args.TakeOption("--timeout");
  BuildProject project(args.TakeOption("--project").value_or(""));
  TakeStageCompilerOptions(args);
  if (!args.NoUnknownOptions("debug")) return kStageUsage;
  if (static_cast<int>(sim) + static_cast<int>(serial.has_value()) + static_cast<int>(tcp.has_value()) != 1 ||
      !scriptFile || args.operands().size() != 1 || (passFile && !tcp)) {
    std::fprintf(stderr,
                 "vekstage debug: give one of --serial DEVICE, --tcp HOST[:PORT] or --sim, then --script FILE and "
                 "one program\n");
    return kStageUsage;
  }
  ProgramLoadSettings settings;
  settings.link.useTcp = !serial.has_value();
  if (serial) settings.link.serial.device = *serial;
  if (tcp && !ParseTcpTarget(*tcp, &settings.link.tcp)) {
    std::fprintf(stderr, "vekstage debug: --tcp takes HOST or HOST:PORT (port 1 to 65535), not '%s'\n", tcp->c_str());
    return kStageUsage;
  }

  if (timeout) {
    // How long the link waits for each answer, as for load.
    unsigned long ms = 0;
    auto [end, ec] = std::from_chars(timeout->data(), timeout->data() + timeout->size(), ms, 10);
    if (ec != std::errc() || end != timeout->data() + timeout->size() || ms < 1 || ms > 600000) {
      std::fprintf(stderr, "vekstage debug: --timeout takes milliseconds from 1 to 600000, not '%s'\n",
                   timeout->c_str());
      return kStageUsage;
    }
    settings.link.serialTimeoutMs = settings.link.ethernetTimeoutMs = static_cast<int>(ms);
  }

  std::string scriptText;
  if (int rc = ReadStageFile(*scriptFile, &scriptText, kScriptBound); rc != kStageOk) return rc;
  const std::vector<DebugScriptLine> script = SplitDebugScript(scriptText);
  const std::string& given = args.operands()[0];
  std::string probe;
  if (int rc = ReadStageFile(given, &probe, kSourceBound); rc != kStageOk) return rc;
  HeadlessHost host;
  // A signal ends every wait of the link and of the script; a compile under
  // way ends first.
  StopSignalWatch signals([&host] { host.RequestQuit(); });
  // The project's settings (its library directory file, its BIOS, ...) hold
  // for the whole load.
  if (int rc = OpenStageProject(project); rc != kStageOk) return rc;
  BoardLoadSetup setup(args.cpu());
  if (int rc = PrepareStageLoad("debug", setup, passFile, std::nullopt, std::nullopt, &settings); rc != kStageOk) return rc;
  std::error_code ec;
  const std::string source = fs::absolute(given, ec).lexically_normal().string();

  std::unique_ptr<InProcessBoard> board;
  if (sim) {
    board = std::make_unique<InProcessBoard>(args.cpu());
    std::string error;
    if (!board->Start(&error)) {
      std::fprintf(stderr, "vekstage debug: the simulated board cannot start: %s\n", error.c_str());
      return kDebugLinkFailed;
    }
    settings.link.tcp.address = "127.0.0.1";
    settings.link.tcp.port = board->Port();
  }

  TargetLink link(host);
  TargetComm comm(link);
  int status = kStageOk;
  try {
    DebugScriptSession session(host, comm, stdout, settings, source, given);
    status = session.Run(script);
  } catch (const xErr& e) {
    ReportStageBuildDiagnostics(stderr, source, given);
    std::fprintf(stderr, "-- compile stopped: %s\n", e.Text().c_str());
    status = kStageFailed;
  }
  std::fflush(stdout);
  comm.Events() = TargetEvents{};
  link.Close();
  if (signals.signal() != 0) {
    std::fprintf(stderr, "vekstage debug: stopped by %s\n", signals.name());
    return kSignalStatusBase + signals.signal();
  }
  return status;
}

}  // namespace

VEK_STAGE_COMMAND("debug",
                  "(--serial DEVICE | --tcp HOST[:PORT] | --sim) [--project FILE.vkp] [--pass-phrase-file FILE] [--timeout MS] "
                  "[--no-bouncers] --script FILE "
                  "PROGRAM.c",
                  "load a program into a board as load does and run a script of debugger commands", RunDebug, BlockStopSignals);
