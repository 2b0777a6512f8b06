// vekstage board [--cpu quendle|z180] (--pty | --tcp PORT [--udp PORT])
//                [--pass-phrase-file FILE]
// Runs a simulated board until the process is killed (SIGINT or SIGTERM end
// it with status 0). With --pty it prints "pty: PATH", the serial line to
// point the link at; with --tcp it prints "tcp: PORT" and, with --udp,
// "udp: PORT" (port 0 lets the system choose; the lines show the port taken).
// A pass phrase file makes TCP peers answer the challenge with its first line;
// only its digest is kept.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>

#include "link/challenge.h"
#include "sim/board_server.h"
#include "tools/vekstage/stage_command.h"

namespace {

BoardServer* gServedBoard = nullptr;

void StopServedBoard(int) {
  if (gServedBoard != nullptr) gServedBoard->Stop();
}

bool ParsePort(const std::string& option, const std::string& text, u16* port) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) {
    std::fprintf(stderr, "vekstage board: %s takes a port number from 0 to 65535, not '%s'\n", option.c_str(),
                 text.c_str());
    return false;
  }
  *port = static_cast<u16>(value);
  return true;
}

int RunBoard(StageArgs& args) {
  BoardServerOptions options;
  options.board.cpu = args.cpu();
  options.pty = args.TakeFlag("--pty");
  u16 port = 0;
  if (auto text = args.TakeOption("--tcp")) {
    if (!ParsePort("--tcp", *text, &port)) return kStageUsage;
    options.tcpPort = port;
  }
  if (auto text = args.TakeOption("--udp")) {
    if (!ParsePort("--udp", *text, &port)) return kStageUsage;
    options.udpPort = port;
  }
  std::optional<std::string> passFile = args.TakeOption("--pass-phrase-file");
  if (!args.NoUnknownOptions("board")) return kStageUsage;
  bool tcp = options.tcpPort.has_value();
  if (!args.operands().empty() || options.pty == tcp || (options.udpPort && !tcp) || (passFile && !tcp)) {
    std::fprintf(stderr,
                 "vekstage board: give --pty, or --tcp PORT with --udp PORT and --pass-phrase-file FILE if wanted\n");
    return kStageUsage;
  }
  if (passFile) {
    Md5Digest digest{};
    if (!ReadPassPhraseFile(*passFile, digest)) {
      std::fprintf(stderr, "vekstage: %s: cannot read: not a readable file\n", passFile->c_str());
      return kStageNoInput;
    }
    options.verifier = PassPhraseVerifier(digest);
    WipeSecret(digest.data(), digest.size());
  }

  BoardServer server(options);
  std::string error;
  if (!server.Open(&error)) {
    std::fprintf(stderr, "vekstage board: %s\n", error.c_str());
    return kStageLinkFailed;
  }
  if (options.pty) std::printf("pty: %s\n", server.PtyPath().c_str());
  if (tcp) std::printf("tcp: %u\n", server.TcpPort());
  if (options.udpPort) std::printf("udp: %u\n", server.UdpPort());
  std::fflush(stdout);

  gServedBoard = &server;
  struct sigaction action {};
  action.sa_handler = StopServedBoard;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  server.Serve();
  gServedBoard = nullptr;
  return kStageOk;
}

}  // namespace

VEK_STAGE_COMMAND("board", "(--pty | --tcp PORT [--udp PORT]) [--pass-phrase-file FILE]",
                  "run a simulated board on a pseudo-terminal or TCP/UDP ports until killed", RunBoard);
