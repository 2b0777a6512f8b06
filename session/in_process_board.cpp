/*
 * Opens the board server on the caller's thread and serves it on another, which the destructor
 * stops and joins.
 */
#include "session/in_process_board.h"

namespace {

BoardServerOptions LineOptions(CpuKind cpu, InProcessBoard::Line line) {
  BoardServerOptions options;
  options.board.cpu = cpu;
  if (line == InProcessBoard::Line::kPty) {
    options.pty = true;
  } else {
    options.tcpPort = 0;
  }
  return options;
}

}  // namespace

InProcessBoard::InProcessBoard(CpuKind cpu, Line line) : server_(LineOptions(cpu, line)) {}

InProcessBoard::~InProcessBoard() {
  // Without a successful Start there is no thread to join; destroying a joinable std::thread would
  // terminate the process.
  if (thread_.joinable()) {
    server_.Stop();
    thread_.join();
  }
}

bool InProcessBoard::Start(std::string* error) {
  if (!server_.Open(error)) return false;
  thread_ = std::thread([this] { server_.Serve(); });
  return true;
}
