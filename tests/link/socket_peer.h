// Loopback sockets for network tests, on ports the system chooses.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/types.h"

// A TCP listener on 127.0.0.1.
class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // The zeroed sin_port asks the system for a free port, and getsockname then reads the choice
    // back into a. If a step fails, port_ stays 0.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
      return;
    }
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  u16 Port() const { return port_; }
  // The next connection, or -1 after waitMs.
  int Accept(int waitMs = 5000) const {
    pollfd p{fd_, POLLIN, 0};
    // A time-out (0) and a poll error (-1) both end as -1. The caller owns the descriptor that
    // accept4 returns and has to close it.
    if (poll(&p, 1, waitMs) <= 0) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 here, neither the destructor nor a second Close closes the number again.
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  u16 port_ = 0;
};
