// Runs a simulated board on real lines: a pseudo-terminal for the serial
// phases, a TCP listener and a UDP socket that answers discovery requests.
// Over TCP the board serves one link at a time: the first peer that answers
// the challenge holds it until it closes; while it does, new connections are
// closed at once. Peers that have not answered yet (a few at a time, each for
// at most kChallengeTimeoutMs) hold nothing. One thread
// serves everything: it polls the lines and runs the program between polls.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "sim/board.h"
#include "sim/board_listen.h"
#include "sim/board_serial.h"
#include "sim/board_tcp.h"

struct BoardServerOptions {
  BoardOptions board;
  bool pty = false;
  std::optional<u16> tcpPort;  // 0: a port the system chooses
  std::optional<u16> udpPort;  // 0: a port the system chooses
  u16 udpReplyPort = 0;        // where discovery replies go; 0: the UDP port + 1
  ListenAddress listen;        // where the sockets listen: the loopback unless set
  ChallengeVerifier verifier;  // empty: no pass phrase
  std::string name = "vekboard";
  std::array<u8, 6> mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
};

// How long a TCP peer may take to answer the challenge.
constexpr i32 kChallengeTimeoutMs = 10000;
// What a line may have waiting to go out before the board gives up on it.
constexpr std::size_t kLineOutputLimit = 1 << 22;
// Peers waiting to answer the challenge; a new one past this drops the oldest.
constexpr std::size_t kMaxPendingPeers = 8;

class BoardServer {
 public:
  explicit BoardServer(BoardServerOptions options);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Opens the pseudo-terminal and the sockets; false with the reason.
  bool Open(std::string* error);
  const std::string& PtyPath() const { return ptyPath_; }
  u16 TcpPort() const { return tcpPort_; }
  u16 UdpPort() const { return udpPort_; }
  Board& board() { return board_; }

  // Serves until Stop.
  void Serve();
  // Safe from another thread and from a signal handler.
  void Stop();

 private:
  enum class Route : u8 { kSerial, kTcp };
  struct Line {
    int fd = -1;
    bool socket = false;
    bool failed = false;  // the peer stopped taking what the board sends
    std::vector<u8> out;
  };
  struct Peer {
    Line line;
    std::unique_ptr<BoardTcpSession> session;
    i32 start = 0;
    bool close = false;
  };

  void Send(Line& line, std::span<const u8> bytes);
  bool Flush(Line& line);
  void ReadPty(i32 now);
  bool OpenListeners();
  void Accept(int listener, i32 now);
  bool TakeOwner(Peer* peer);
  void ReadPeer(Peer& peer);
  void ClosePeer(Peer& peer);
  void DropClosedPeers(i32 now);
  void AnswerDiscovery();

  BoardServerOptions options_;
  Board board_;
  Route route_ = Route::kSerial;
  std::atomic<bool> stopping_{false};
  int wake_[2] = {-1, -1};

  Line pty_;
  int ptySlave_ = -1;
  std::string ptyPath_;
  std::unique_ptr<BoardSerialLine> serial_;

  std::vector<int> listeners_;
  u16 tcpPort_ = 0;
  std::vector<std::unique_ptr<Peer>> peers_;
  Peer* owner_ = nullptr;  // the peer that holds the board

  int udp_ = -1;
  u16 udpPort_ = 0;
};
