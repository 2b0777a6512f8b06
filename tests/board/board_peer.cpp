/*
 * Drives the test's end of a line to a simulated board and runs such a board on its own thread.
 * Bytes from the line gather in pending_, from which both raw reads and the frame decoder take, so
 * whatever the decoder has consumed is gone for a later raw read. Each wait for input is bounded
 * by kPeerWaitMs, so a quiet board gives a short or empty result instead of a hang.
 */
#include "tests/board/board_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

BoardPeer::~BoardPeer() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<BoardPeer> BoardPeer::OpenPty(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios raw{};
  tcgetattr(fd, &raw);
  // Without raw mode the terminal layer could echo or translate binary frame bytes, such as 0x0D.
  // The flush then drops whatever was queued before the peer starts.
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  tcflush(fd, TCIOFLUSH);
  return std::make_unique<BoardPeer>(fd, FrameKind::kSerial);
}

std::unique_ptr<BoardPeer> BoardPeer::ConnectTcp(u16 port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return std::make_unique<BoardPeer>(fd, FrameKind::kTcp);
}

void BoardPeer::WriteRaw(const std::vector<u8>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ADD_FAILURE() << "write to the board failed";
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// Only end of file or a read error sets closed_; a poll that times out also returns false but
// leaves it clear, which lets Closed tell a quiet board from one that hung up.
bool BoardPeer::Fill() {
  if (closed_) return false;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, kPeerWaitMs) <= 0) return false;
  u8 buffer[4096];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  pending_.insert(pending_.end(), buffer, buffer + n);
  return true;
}

std::vector<u8> BoardPeer::ReadRaw(std::size_t n) {
  while (pending_.size() < n && Fill()) {
  }
  std::size_t take = std::min(n, pending_.size());
  std::vector<u8> bytes(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
  return bytes;
}

void BoardPeer::Send(u8 type, u8 subtype, const std::vector<u8>& data) {
  std::vector<u8> frame;
  // A failed ASSERT leaves only this function: nothing is written, and the caller goes on.
  ASSERT_EQ(BuildFrame(kind_, type, subtype, data, frame), 0);
  WriteRaw(frame);
}

std::optional<Packet> BoardPeer::Next() {
  for (;;) {
    while (!pending_.empty()) {
      u8 byte = pending_.front();
      pending_.erase(pending_.begin());
      // Returns at the first good frame; bytes behind it stay in pending_ for the next call, and
      // an unfinished frame stays in the decoder.
      if (decoder_.Push(byte) == FrameEvent::kGood) {
        const DecodedFrame& f = decoder_.Frame();
        return Packet{f.Type(), f.Subtype(), std::vector<u8>(f.data.begin(), f.data.end())};
      }
    }
    if (!Fill()) return std::nullopt;
  }
}

Packet BoardPeer::Expect(u8 type, u8 subtype) {
  std::optional<Packet> p = Next();
  if (!p) {
    ADD_FAILURE() << "no packet (" << int(type) << "," << int(subtype) << ") from the board";
    return Packet{0xFF, 0xFF, {}};
  }
  EXPECT_EQ(p->type, type) << "subtype " << int(p->subtype);
  EXPECT_EQ(p->subtype, subtype) << "type " << int(p->type);
  return *p;
}

bool BoardPeer::Closed() {
  while (Fill()) {
  }
  return closed_;
}

RunningBoard::RunningBoard(BoardServerOptions options) : server_(std::move(options)) {
  std::string error;
  EXPECT_TRUE(server_.Open(&error)) << error;
  thread_ = std::thread([this] { server_.Serve(); });
}

// Stop comes first because join waits for Serve to return; destroying a thread that is still
// joinable would terminate the process.
RunningBoard::~RunningBoard() {
  server_.Stop();
  thread_.join();
}

std::vector<u8> U16(u16 v) { return {static_cast<u8>(v), static_cast<u8>(v >> 8)}; }
std::vector<u8> U32(u32 v) {
  return {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
}
std::vector<u8> Cat(std::vector<u8> a, const std::vector<u8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Low byte first, so {0x34, 0x12} reads as 0x1234; at() throws when fewer than two bytes remain.
u16 GetU16(const std::vector<u8>& d, std::size_t at) { return static_cast<u16>(d.at(at) | d.at(at + 1) << 8); }
