// A board played by a test thread on the far end of a descriptor (the
// controlling side of a pty, or a socket): it decodes the link's frames and
// writes what the responder gives back for each.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "frame_test_util.h"

struct PeerPacket {
  u8 type;
  u8 subtype;
  std::vector<u8> data;
};

class BoardPeer {
 public:
  // Bytes to write for one packet received (empty: no answer).
  using Responder = std::function<std::vector<u8>(const PeerPacket& packet)>;

  BoardPeer(int fd, FrameKind kind, Responder responder) : fd_(fd), decoder_(kind), responder_(std::move(responder)) {
    // A board writing to a link that has gone gets an error, not a signal.
    signal(SIGPIPE, SIG_IGN);
    if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { Run(); });
  }
  ~BoardPeer() { Stop(); }

  void Stop() {
    if (!thread_.joinable()) return;
    const u8 byte = 1;
    (void)!::write(stop_[1], &byte, 1);
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  std::vector<PeerPacket> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Run() {
    std::vector<u8> buffer(16384);
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(p, 2, -1) < 0) continue;
      if (p[1].revents != 0) return;
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n <= 0) {
        if (n < 0 && errno == EAGAIN) continue;
        return;
      }
      decoder_.Feed(std::span<const u8>(buffer.data(), static_cast<std::size_t>(n)),
                    [&](FrameEvent event, const DecodedFrame& frame) {
                      if (event != FrameEvent::kGood) return;
                      PeerPacket packet{frame.Type(), frame.Subtype(),
                                        std::vector<u8>(frame.data.begin(), frame.data.end())};
                      {
                        std::lock_guard lock(mutex_);
                        received_.push_back(packet);
                      }
                      WriteAll(responder_(packet));
                    });
    }
  }
  void WriteAll(const std::vector<u8>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
      if (n > 0) {
        at += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN) return;
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    }
  }

  int fd_;
  int stop_[2] = {-1, -1};
  FrameDecoder decoder_;
  Responder responder_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<PeerPacket> received_;
};
