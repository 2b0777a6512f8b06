// A link over TCP to a board's network loader: frames without flag or
// stuffing, a reader thread from the start, and the challenge the board sends
// right after the connection is made.
#pragma once

#include <netdb.h>

#include <functional>
#include <optional>
#include <string>

#include "link/challenge.h"
#include "link/connection.h"

struct TcpSettings {
  std::string address;  // a host name, or an IPv4 or IPv6 address
  u16 port = 4244;
  int connectLimitMs = 60000;
  // How the user gives a pass phrase, told when the board refuses one.
  std::string passPhraseHint;
};

// Asks the user for the pass phrase and gives its digest; nothing when the
// user cancels.
using PassPhraseSource = std::function<std::optional<Md5Digest>()>;

class TcpConnection : public Connection {
 public:
  explicit TcpConnection(LinkHost& host);
  ~TcpConnection() override;

  // Makes the connection (waiting on the host, so the program stays live) and
  // starts the reader. 3002, 3004, 4105 (no connection in time), 4124, 4125.
  int Connect(const TcpSettings& settings);
  // Connect, then the challenge: waits for it, answers it, and sends the
  // command that follows. The handler table must be set before (the board may
  // send a text at once); this sets the challenge entries.
  // A board that closes the connection before its challenge serves another
  // link: the open tries again until its time-out and retries are spent
  // (kLinkErrBoardBusy then). No pass phrase where the board asks for one is
  // kLinkErrPassPhraseMissing.
  int OpenWithChallenge(const TcpSettings& settings, PassPhraseSource passPhrase);
  bool IsOpen() const { return socket_ >= 0; }
  void Close();

 protected:
  int WriteBytes(std::span<const u8> bytes) override;
  int ReadSome(std::span<u8> buffer, std::size_t& got) override;
  void WakeReader() override;

 private:
  void AnswerChallenge(std::span<const u8> data, const PassPhraseSource& passPhrase);
  int OpenOnce(const TcpSettings& settings);
  int ConnectTo(const addrinfo& address, i64 deadline);

  int socket_ = -1;
  int wake_[2] = {-1, -1};
  int challengeCode_ = 0;
  bool challengeSeen_ = false;
  bool answeredWithPassPhrase_ = false;
  std::string passPhraseHint_;
};
