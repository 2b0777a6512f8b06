// vekstage board [--cpu quendle|z180] (--pty | --tcp [ADDR:]PORT [--udp PORT])
//                [--listen ADDR] [--pass-phrase-file FILE]
// Runs a simulated board until a signal ends it: SIGINT, SIGTERM, SIGHUP or
// SIGQUIT ends it with status 128 + N, as the other commands. With --pty it prints "pty: PATH", the serial line to
// point the link at; with --tcp it prints "tcp: PORT" and, with --udp,
// "udp: PORT" (port 0 lets the system choose; the lines show the port taken).
// The sockets listen on the loopback unless an address is given; off the
// loopback without a pass phrase the board warns. A pass phrase file makes
// TCP peers answer the challenge with its first line; only its digest is
// kept.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "link/challenge.h"
#include "platform/stop_signals.h"
#include "sim/board_server.h"
#include "tools/vekstage/stage_command.h"
#include "tools/vekstage/stage_load.h"

namespace {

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

// ADDR:PORT, [IPV6]:PORT or PORT alone; the address into *address.
bool SplitTcpOption(const std::string& text, std::optional<std::string>* address, std::string* port) {
  *port = text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find("]:");
    if (close == std::string::npos) return false;
    *address = text.substr(1, close - 1);
    *port = text.substr(close + 2);
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
    if (text.find(':') != colon) return false;  // an IPv6 address needs its brackets
    *address = text.substr(0, colon);
    *port = text.substr(colon + 1);
  }
  return true;
}

bool ParseListen(const std::string& option, const std::string& text, ListenAddress* address) {
  if (!text.empty() && ParseListenAddress(text, address)) return true;
  std::fprintf(stderr, "vekstage board: %s takes a numeric IPv4 or IPv6 address, not '%s'\n", option.c_str(),
               text.c_str());
  return false;
}

int RunBoard(StageArgs& args) {
  BoardServerOptions options;
  options.board.cpu = args.cpu();
  options.pty = args.TakeFlag("--pty");
  u16 port = 0;
  std::optional<std::string> tcpAddress;
  if (auto text = args.TakeOption("--tcp")) {
    std::string digits;
    if (!SplitTcpOption(*text, &tcpAddress, &digits)) {
      std::fprintf(stderr, "vekstage board: --tcp takes PORT, ADDR:PORT or [IPV6]:PORT, not '%s'\n", text->c_str());
      return kStageUsage;
    }
    if (!ParsePort("--tcp", digits, &port)) return kStageUsage;
    options.tcpPort = port;
  }
  std::optional<std::string> listen = args.TakeOption("--listen");
  if (auto text = args.TakeOption("--udp")) {
    if (!ParsePort("--udp", *text, &port)) return kStageUsage;
    options.udpPort = port;
  }
  std::optional<std::string> passFile = args.TakeOption("--pass-phrase-file");
  if (!args.NoUnknownOptions("board")) return kStageUsage;
  bool tcp = options.tcpPort.has_value();
  if (!args.operands().empty() || options.pty == tcp || (options.udpPort && !tcp) || (passFile && !tcp) ||
      (listen && !tcp) || (listen && tcpAddress)) {
    std::fprintf(stderr,
                 "vekstage board: give --pty, or --tcp [ADDR:]PORT with --udp PORT, --listen ADDR (not with an "
                 "address in --tcp) and --pass-phrase-file FILE if wanted\n");
    return kStageUsage;
  }
  if (tcpAddress && !ParseListen("--tcp", *tcpAddress, &options.listen)) return kStageUsage;
  if (listen && !ParseListen("--listen", *listen, &options.listen)) return kStageUsage;
  if (passFile) {
    Md5Digest digest{};
    if (PassPhraseFile read = ReadPassPhraseFile(*passFile, digest); read != PassPhraseFile::kRead)
      return ReportPassPhraseFile(*passFile, read);
    options.verifier = PassPhraseVerifier(digest);
    WipeSecret(digest.data(), digest.size());
  }

  BoardServer server(options);
  // Taken from before the board names its lines: a signal right after them
  // ends it the same way.
  std::signal(SIGPIPE, SIG_IGN);
  StopSignalWatch signals([&server] { server.Stop(); }, {SIGINT, SIGTERM, SIGHUP, SIGQUIT});
  std::string error;
  if (!server.Open(&error)) {
    std::fprintf(stderr, "vekstage board: %s\n", error.c_str());
    return kStageLinkFailed;
  }
  if (options.pty) std::printf("pty: %s\n", server.PtyPath().c_str());
  if (tcp && !passFile && !options.listen.IsLoopback()) {
    std::fprintf(stderr,
                 "vekstage board: warning: listening beyond the loopback without a pass phrase: anyone who reaches "
                 "the port can load code into the board (give --pass-phrase-file FILE)\n");
  }
  if (tcp) std::printf("tcp: %u\n", server.TcpPort());
  if (options.udpPort) std::printf("udp: %u\n", server.UdpPort());
  std::fflush(stdout);

  server.Serve();
  if (signals.signal() == 0) return kStageOk;
  std::fprintf(stderr, "vekstage board: stopped by %s\n", signals.name());
  return kSignalStatusBase + signals.signal();
}

}  // namespace

VEK_STAGE_COMMAND("board", "(--pty | --tcp [ADDR:]PORT [--udp PORT] [--listen ADDR]) [--pass-phrase-file FILE]",
                  "run a simulated board on a pseudo-terminal or TCP/UDP ports until killed", RunBoard, BlockStopAndQuitSignals);
