// The test's end of a line to a simulated board: raw bytes and frames over a
// pseudo-terminal or a TCP connection, with bounded waits, and a board served
// on its own thread for the length of a test.
#pragma once

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "platform/types.h"
#include "sim/board_server.h"
#include "tests/common/board_wait.h"

struct Packet {
  u8 type = 0;
  u8 subtype = 0;
  std::vector<u8> data;
};

class BoardPeer {
 public:
  BoardPeer(int fd, FrameKind kind) : fd_(fd), decoder_(kind), kind_(kind) {}
  ~BoardPeer();
  BoardPeer(const BoardPeer&) = delete;
  BoardPeer& operator=(const BoardPeer&) = delete;

  static std::unique_ptr<BoardPeer> OpenPty(const std::string& path);
  static std::unique_ptr<BoardPeer> ConnectTcp(u16 port);

  void WriteRaw(const std::vector<u8>& bytes);
  // Exactly n raw bytes, or fewer when the board goes quiet.
  std::vector<u8> ReadRaw(std::size_t n);
  void Send(u8 type, u8 subtype, const std::vector<u8>& data = {});
  // The next good frame; none when the board goes quiet or closes.
  std::optional<Packet> Next();
  // The next frame, which must be (type, subtype); an empty packet otherwise.
  Packet Expect(u8 type, u8 subtype);
  Packet Request(u8 type, u8 subtype, const std::vector<u8>& data = {}) {
    Send(type, subtype, data);
    return Expect(type, subtype);
  }
  // True when the board closed the line.
  bool Closed();
  // The line itself, for a peer that reads and writes on its own.
  int Descriptor() const { return fd_; }

 private:
  bool Fill();

  int fd_;
  FrameDecoder decoder_;
  FrameKind kind_;
  std::vector<u8> pending_;
  bool closed_ = false;
};

// A board serving on its own thread.
class RunningBoard {
 public:
  explicit RunningBoard(BoardServerOptions options);
  ~RunningBoard();
  BoardServer& server() { return server_; }

 private:
  BoardServer server_;
  std::thread thread_;
};

std::vector<u8> U16(u16 v);
std::vector<u8> U32(u32 v);
std::vector<u8> Cat(std::vector<u8> a, const std::vector<u8>& b);
u16 GetU16(const std::vector<u8>& d, std::size_t at);
