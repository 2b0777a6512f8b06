// A pseudo-terminal pair for serial tests: the link opens the terminal side
// by its path, the test plays the board on the controlling side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/types.h"

class PtyPair {
 public:
  PtyPair() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    // Keep the terminal side open until the link has it, so the pair does not hang up.
    slave_ = slave;
    path_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyPair() {
    CloseBoard();
    if (slave_ >= 0) ::close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& Path() const { return path_; }
  int Board() const { return master_; }
  void CloseBoard() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  void CloseTerminalHold() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
  }

  void Write(const std::vector<u8>& bytes) const {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + at, bytes.size() - at);
      if (n > 0) {
        at += static_cast<std::size_t>(n);
      } else {
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, 100);
      }
    }
  }
  // Reads exactly count bytes, or what came within waitMs.
  std::vector<u8> Read(std::size_t count, int waitMs = 5000) const {
    std::vector<u8> out;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (out.size() < count && std::chrono::steady_clock::now() < limit) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      u8 buffer[4096];
      const std::size_t want = std::min(count - out.size(), sizeof buffer);
      const ssize_t n = ::read(master_, buffer, want);
      if (n > 0) out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};
