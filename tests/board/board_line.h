// A simulated board served on a test's line, and the stage tool's options
// that reach it there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sim/board_server.h"
#include "tests/board/board_peer.h"
#include "tests/board/board_target.h"

// The board for a target: its processor, on a pseudo-terminal or on a TCP
// port the system picks; with a pass phrase when a verifier is given.
inline BoardServerOptions BoardOn(const Target& target, ChallengeVerifier verifier = {}) {
  BoardServerOptions options;
  options.board.cpu = target.cpu;
  options.pty = target.line == Line::kPty;
  if (target.line == Line::kTcp) options.tcpPort = 0;
  options.verifier = std::move(verifier);
  return options;
}

// --cpu and --serial PATH or --tcp ADDRESS:PORT for a running board.
inline std::vector<std::string> LineArgs(const Target& target, RunningBoard& board) {
  std::vector<std::string> args = {"--cpu", target.cpu == CpuKind::Quendle ? "quendle" : "z180"};
  if (target.line == Line::kPty) {
    args.insert(args.end(), {"--serial", board.server().PtyPath()});
  } else {
    args.insert(args.end(), {"--tcp", "127.0.0.1:" + std::to_string(board.server().TcpPort())});
  }
  return args;
}
