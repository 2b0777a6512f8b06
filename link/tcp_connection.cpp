#include "link/tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "link/link_codes.h"
#include "link/packets.h"
#include "link/serial_connection.h"

namespace {

constexpr int kSendStallMs = 5000;
constexpr int kConnectPollMs = 10;

}  // namespace

TcpConnection::TcpConnection(LinkHost& host) : Connection(host, FrameKind::kTcp) {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

TcpConnection::~TcpConnection() {
  StopReader();
  if (socket_ >= 0) ::close(socket_);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

int TcpConnection::Connect(const TcpSettings& settings) {
  Close();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(settings.port);
  if (inet_pton(AF_INET, settings.address.c_str(), &to.sin_addr) != 1) return kLinkErrConnect;
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return kLinkErrNoSocket;
  auto fail = [this](int code) {
    ::close(socket_);
    socket_ = -1;
    return code;
  };
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
    return fail(kLinkErrConnect);
  }
  // The program stays live while the connection is made.
  LinkHost& host = Host();
  const i64 deadline = host.NowMs() + settings.connectLimitMs;
  for (;;) {
    pollfd p{socket_, POLLOUT, 0};
    if (poll(&p, 1, 0) > 0) break;
    if (Cancelled()) {
      ClearCancel();
      return fail(kLinkErrCancelled);
    }
    if (host.QuitRequested()) return fail(kLinkErrQuit);
    if (host.NowMs() >= deadline) return fail(kLinkErrNoAnswer);
    host.Pump(std::min(host.NowMs() + kConnectPollMs, deadline));
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return fail(kLinkErrConnect);
  const int on = 1;
  (void)setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return StartReader(true);
}

void TcpConnection::Close() {
  MarkClosed();
  if (socket_ >= 0) ::shutdown(socket_, SHUT_WR);
  StopReader();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

int TcpConnection::WriteBytes(std::span<const u8> bytes) {
  if (socket_ < 0) return kLinkErrNotRunning;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(socket_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{socket_, POLLOUT, 0};
      if (poll(&p, 1, kSendStallMs) > 0) continue;
      errno = ETIMEDOUT;
    }
    // A failed send leaves the stream out of step: the link ends.
    const int code = LinkCodeFromErrno(errno);
    End(code);
    return code;
  }
  return kLinkOk;
}

int TcpConnection::ReadSome(std::span<u8> buffer, std::size_t& got) {
  got = 0;
  pollfd p[2] = {{socket_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  if (poll(p, 2, -1) < 0) return errno == EINTR ? kLinkOk : LinkCodeFromErrno(errno);
  if (p[1].revents != 0) {
    u8 drain[64];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    return kLinkOk;
  }
  const ssize_t n = ::recv(socket_, buffer.data(), buffer.size(), 0);
  if (n > 0) {
    got = static_cast<std::size_t>(n);
    return kLinkOk;
  }
  if (n == 0) return kLinkErrPeerClosed;
  if (errno == EAGAIN || errno == EINTR) return kLinkOk;
  return LinkCodeFromErrno(errno);
}

void TcpConnection::WakeReader() {
  const u8 byte = 1;
  if (wake_[1] >= 0) (void)!::write(wake_[1], &byte, 1);
}

int TcpConnection::OpenWithChallenge(const TcpSettings& settings, PassPhraseSource passPhrase) {
  challengeCode_ = kLinkOk;
  challengeSeen_ = false;
  answeredWithPassPhrase_ = false;
  SetHandler(kDebugPacket, kDbgChallenge,
             [this, passPhrase](std::span<const u8> data, u8) { AnswerChallenge(data, passPhrase); }, true, false);
  SetHandler(kDebugPacket, kDbgChallengeAnswer, {}, false, false);
  SetHandler(kDebugPacket, kDbgChallengeCommand, {}, true, true);
  if (const int code = Connect(settings)) return code;
  int code = challengeSeen_ ? kLinkOk : Listen(kDebugPacket, kDbgChallenge);
  if (code == kLinkOk && Cancelled()) code = kLinkErrCancelled;
  if (code == kLinkOk) code = challengeCode_;
  if (code != kLinkOk) {
    Close();
    return code;
  }
  // The board needs no answer to the command; a board that drops the link
  // here has refused the pass phrase.
  const u8 command = kChallengeCommandValue;
  std::array<u8, 1> reply{};
  code = Request(kDebugPacket, kDbgChallengeCommand, std::span<const u8>(&command, 1), reply);
  if (!Running() && EndCode() != kLinkOk) {
    const int ended = answeredWithPassPhrase_ ? kLinkErrPassPhraseRejected : EndCode();
    Close();
    return ended;
  }
  if (code == kLinkErrClosed || code == kLinkErrCancelled || code == kLinkErrQuit) return code;
  return kLinkOk;
}

void TcpConnection::AnswerChallenge(std::span<const u8> data, const PassPhraseSource& passPhrase) {
  challengeSeen_ = true;
  Md5Digest answer{};
  std::optional<Md5Digest> digest;
  ChallengeStatus status = AnswerChallengeData(data, nullptr, answer);
  if (status == ChallengeStatus::kNeedPassPhrase) {
    if (passPhrase) digest = passPhrase();
    if (!digest) {
      // A cancelled prompt answers nothing.
      Cancel();
      return;
    }
    status = AnswerChallengeData(data, &*digest, answer);
    WipeSecret(digest->data(), digest->size());
    answeredWithPassPhrase_ = true;
  }
  if (status != ChallengeStatus::kAnswered) {
    challengeCode_ = kLinkErrChallenge;
    return;
  }
  challengeCode_ = SendPacket(kDebugPacket, kDbgChallengeAnswer, answer);
  WipeSecret(answer.data(), answer.size());
}
