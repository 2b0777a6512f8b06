#include "session/in_process_board.h"

namespace {

BoardServerOptions LoopbackOptions(CpuKind cpu) {
  BoardServerOptions options;
  options.board.cpu = cpu;
  options.tcpPort = 0;
  options.loopbackOnly = true;
  return options;
}

}  // namespace

InProcessBoard::InProcessBoard(CpuKind cpu) : server_(LoopbackOptions(cpu)) {}

InProcessBoard::~InProcessBoard() {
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
