// A simulated board served on its own thread, on a loopback TCP port (or a
// pseudo-terminal: a serial line), for the length of a session.
#pragma once

#include <string>
#include <thread>

#include "isa/cpu_kind.h"
#include "sim/board_server.h"

class InProcessBoard {
 public:
  enum class Line { kTcp, kPty };
  explicit InProcessBoard(CpuKind cpu, Line line = Line::kTcp);
  ~InProcessBoard();
  InProcessBoard(const InProcessBoard&) = delete;
  InProcessBoard& operator=(const InProcessBoard&) = delete;

  // False (with the reason) when the board cannot serve.
  bool Start(std::string* error);
  // The loopback port the board listens on.
  u16 Port() const { return server_.TcpPort(); }
  // The pseudo-terminal's device (a board on a serial line).
  const std::string& Device() const { return server_.PtyPath(); }

 private:
  BoardServer server_;
  std::thread thread_;
};
