// vekstage debug (--serial DEVICE | --tcp HOST[:PORT] | --sim) [--cpu quendle|z180]
//                [--baud N] --script FILE PROGRAM.c
// Compiles the program as `compile` does, loads it into the board (--sim: a
// simulated board served in this process over a loopback TCP line), starts it
// to its first statement and runs the script of debugger commands, one a line
// (README.md, "vekstage debug"). Prints each command, the execution point
// after each stop and the windows' lines the commands ask for. Ends with 0,
// 1 (compile errors or a script line that cannot be carried out), 2 (usage),
// 3 (unreadable files) or 4 (the link failed or the program did not stop).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "compcore/symbols/function_records.h"
#include "compcore/symbols/symbol_table.h"
#include "link/packets.h"
#include "sim/board_server.h"
#include "support/xerr.h"
#include "tools/vekstage/cmd_debug_session.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"

namespace {

constexpr u16 kDefaultBoardTcpPort = 4244;
constexpr u32 kDefaultSerialBaud = 57600;

// A simulated board served on its own thread for the length of the session.
class InProcessBoard {
 public:
  explicit InProcessBoard(CpuKind cpu) : server_(Options(cpu)) {}
  ~InProcessBoard() {
    if (thread_.joinable()) {
      server_.Stop();
      thread_.join();
    }
  }
  InProcessBoard(const InProcessBoard&) = delete;
  InProcessBoard& operator=(const InProcessBoard&) = delete;

  bool Start(std::string* error) {
    if (!server_.Open(error)) return false;
    thread_ = std::thread([this] { server_.Serve(); });
    return true;
  }
  u16 Port() const { return server_.TcpPort(); }

 private:
  static BoardServerOptions Options(CpuKind cpu) {
    BoardServerOptions options;
    options.board.cpu = cpu;
    options.tcpPort = 0;
    options.loopbackOnly = true;
    return options;
  }
  BoardServer server_;
  std::thread thread_;
};

bool ParseNumber(const std::string& text, u32 max, u32* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 10);
  return ec == std::errc() && end == text.data() + text.size() && *value <= max;
}

// A write request's data, well below the largest packet.
constexpr size_t kLoadChunk = 4096;

// Writes the image into the board from physical 0 and starts the BIOS monitor.
void LoadImage(TargetComm& comm, const std::string& image) {
  comm.SendStartMode(kStartModeOne);
  const std::span<const u8> bytes(reinterpret_cast<const u8*>(image.data()), image.size());
  for (size_t at = 0; at < bytes.size(); at += kLoadChunk)
    comm.WriteTargetMemory(static_cast<u32>(at), bytes.subspan(at, std::min(kLoadChunk, bytes.size() - at)));
}

int RunDebug(StageArgs& args) {
  const bool sim = args.TakeFlag("--sim");
  std::optional<std::string> serial = args.TakeOption("--serial");
  std::optional<std::string> tcp = args.TakeOption("--tcp");
  std::optional<std::string> baudText = args.TakeOption("--baud");
  std::optional<std::string> scriptFile = args.TakeOption("--script");
  if (!args.NoUnknownOptions("debug")) return kStageUsage;
  if (static_cast<int>(sim) + static_cast<int>(serial.has_value()) + static_cast<int>(tcp.has_value()) != 1 ||
      !scriptFile || args.operands().size() != 1 || (baudText && !serial)) {
    std::fprintf(stderr,
                 "vekstage debug: give one of --serial DEVICE, --tcp HOST[:PORT] or --sim, then --script FILE and "
                 "one program\n");
    return kStageUsage;
  }

  LinkSettings settings;
  if (tcp) {
    settings.useTcp = true;
    settings.tcp.address = *tcp;
    settings.tcp.port = kDefaultBoardTcpPort;
    const size_t colon = tcp->rfind(':');
    if (colon != std::string::npos) {
      u32 port = 0;
      if (!ParseNumber(tcp->substr(colon + 1), 65535, &port) || port == 0) {
        std::fprintf(stderr, "vekstage debug: --tcp takes HOST or HOST:PORT with a port from 1 to 65535\n");
        return kStageUsage;
      }
      settings.tcp.address = tcp->substr(0, colon);
      settings.tcp.port = static_cast<u16>(port);
    }
  } else if (serial) {
    settings.serial.device = *serial;
    u32 baud = kDefaultSerialBaud;
    if (baudText && (!ParseNumber(*baudText, 4000000, &baud) || baud == 0)) {
      std::fprintf(stderr, "vekstage debug: --baud takes a positive decimal rate\n");
      return kStageUsage;
    }
    settings.serial.baud = baud;
  }

  std::string scriptText;
  if (int rc = ReadStageFile(*scriptFile, &scriptText); rc != kStageOk) return rc;
  const std::vector<DebugScriptLine> script = SplitDebugScript(scriptText);

  ScratchFolder scratch;
  if (scratch.path().empty()) {
    std::fprintf(stderr, "vekstage debug: cannot make a scratch folder\n");
    return kStageNoInput;
  }
  StageBuildRequest request;
  request.cpu = args.cpu();
  request.source = args.operands()[0];
  request.outDir = scratch.path();
  request.quiet = true;
  request.report = stderr;
  return RunStageBuild(request, [&](const StageBuildResult& built) {
    std::string image;
    if (ReadStageFile(built.binaryImage, &image) != kStageOk) return static_cast<int>(kStageNoInput);
    // The run-time error stop; a build without origins (Z180) leaves it unset.
    if (gExitRoutineAddress == 0) {
      if (SymbolEntry* exit = LookupSymbol("__xexit__", 0, &gGlobalSymTable))
        gExitRoutineAddress = Addr24Logical(exit->address);
    }
    std::unique_ptr<InProcessBoard> board;
    if (sim) {
      board = std::make_unique<InProcessBoard>(args.cpu());
      std::string error;
      if (!board->Start(&error)) {
        std::fprintf(stderr, "vekstage debug: the simulated board cannot start: %s\n", error.c_str());
        return static_cast<int>(kDebugLinkFailed);
      }
      settings.useTcp = true;
      settings.tcp.address = "127.0.0.1";
      settings.tcp.port = board->Port();
    }
    HeadlessHost host;
    TargetLink link(host);
    TargetComm comm(link);
    try {
      comm.OpenTargetLink(settings, LinkMode::kFramed);
    } catch (const xErr& e) {
      std::fprintf(stderr, "vekstage debug: cannot open the link: %s\n", e.Text().c_str());
      return static_cast<int>(kDebugLinkFailed);
    }
    int status = kStageOk;
    {
      DebugScriptSession session(host, comm, stdout, [&] { LoadImage(comm, image); });
      status = session.Run(script);
    }
    std::fflush(stdout);
    comm.CloseTargetLink();
    return status;
  });
}

}  // namespace

VEK_STAGE_COMMAND("debug", "(--serial DEVICE [--baud N] | --tcp HOST[:PORT] | --sim) --script FILE PROGRAM.c",
                  "compile a program, load it into a board and run a script of debugger commands", RunDebug);
