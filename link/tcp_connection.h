// A link over TCP to a board's network loader: frames without flag or
// stuffing, a reader thread from the start, and the challenge the board sends
// right after the connection is made.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "link/challenge.h"
#include "link/connection.h"

struct TcpSettings {
  std::string address;  // dotted decimal
  u16 port = 4244;
  int connectLimitMs = 60000;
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
  int OpenWithChallenge(const TcpSettings& settings, PassPhraseSource passPhrase);
  bool IsOpen() const { return socket_ >= 0; }
  void Close();

 protected:
  int WriteBytes(std::span<const u8> bytes) override;
  int ReadSome(std::span<u8> buffer, std::size_t& got) override;
  void WakeReader() override;

 private:
  void AnswerChallenge(std::span<const u8> data, const PassPhraseSource& passPhrase);

  int socket_ = -1;
  int wake_[2] = {-1, -1};
  int challengeCode_ = 0;
  bool challengeSeen_ = false;
  bool answeredWithPassPhrase_ = false;
};
