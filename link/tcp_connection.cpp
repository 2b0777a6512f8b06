#include "link/tcp_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "link/link_codes.h"
#include "link/link_errors.h"
#include "link/packets.h"
#include "link/serial_connection.h"

namespace {

constexpr int kSendStallMs = 5000;
constexpr int kConnectPollMs = 10;
// The pause before a link the board turned away is tried again.
constexpr i64 kBusyRetryMs = 200;

// A board that goes away (its process killed, its end reset) has closed the
// connection whether the stream ends or is reset; other failures keep their
// own codes.
int TcpFailureCode(int error) {
  if (error == ECONNRESET || error == EPIPE || error == ECONNABORTED) return kLinkErrPeerClosed;
  return LinkCodeFromErrno(error);
}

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
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(settings.port);
  if (const int gai = getaddrinfo(settings.address.c_str(), port.c_str(), &hints, &found); gai != 0) {
    SetFailureReason(gai == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(gai));
    return kLinkErrConnect;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  // Each address of the name in turn, within one time limit.
  const i64 deadline = Host().NowMs() + settings.connectLimitMs;
  int code = kLinkErrConnect;
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    code = ConnectTo(*at, deadline);
    if (code == kLinkOk || code == kLinkErrCancelled || code == kLinkErrQuit || code == kLinkErrNoAnswer) break;
  }
  if (code != kLinkOk) return code;
  const int on = 1;
  (void)setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return StartReader(true);
}

int TcpConnection::ConnectTo(const addrinfo& address, i64 deadline) {
  socket_ = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (socket_ < 0) {
    SetFailureReason(std::strerror(errno));
    return kLinkErrNoSocket;
  }
  auto fail = [this](int code, const char* reason) {
    if (reason != nullptr) SetFailureReason(reason);
    ::close(socket_);
    socket_ = -1;
    return code;
  };
  if (::connect(socket_, address.ai_addr, address.ai_addrlen) != 0 && errno != EINPROGRESS) {
    return fail(kLinkErrConnect, std::strerror(errno));
  }
  // The program stays live while the connection is made.
  LinkHost& host = Host();
  const i64 started = host.NowMs();
  for (;;) {
    pollfd p{socket_, POLLOUT, 0};
    if (poll(&p, 1, 0) > 0) break;
    if (Cancelled()) {
      ClearCancel();
      return fail(kLinkErrCancelled, nullptr);
    }
    if (host.QuitRequested()) return fail(kLinkErrQuit, nullptr);
    if (host.NowMs() >= deadline) {
      return fail(kLinkErrNoAnswer, ("no connection within " + DurationText(host.NowMs() - started)).c_str());
    }
    host.Pump(std::min(host.NowMs() + kConnectPollMs, deadline));
  }
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error != 0) return fail(kLinkErrConnect, std::strerror(error));
  return kLinkOk;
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
    const int code = TcpFailureCode(errno);
    SetFailureReason(std::strerror(errno));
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
  return TcpFailureCode(errno);
}

void TcpConnection::WakeReader() {
  const u8 byte = 1;
  if (wake_[1] >= 0) (void)!::write(wake_[1], &byte, 1);
}

int TcpConnection::OpenWithChallenge(const TcpSettings& settings, PassPhraseSource passPhrase) {
  passPhraseHint_ = settings.passPhraseHint;
  SetHandler(kDebugPacket, kDbgChallenge,
             [this, passPhrase](std::span<const u8> data, u8) { AnswerChallenge(data, passPhrase); }, true, false);
  SetHandler(kDebugPacket, kDbgChallengeAnswer, {}, false, false);
  SetHandler(kDebugPacket, kDbgChallengeCommand, {}, true, true);
  // A board that serves another link closes a new one before its challenge:
  // the link tries again until the board is free or the time is up.
  LinkHost& host = Host();
  const i64 first = host.NowMs();
  const i64 deadline = first + static_cast<i64>(Timeout()) * (std::max(Retries(), 0) + 1);
  for (;;) {
    const int code = OpenOnce(settings);
    if (code != kLinkErrPeerClosed || challengeSeen_) return code;
    // A board that turns a link away closes it before it sends anything: one
    // that sent part of a frame and closed has closed the link.
    if (ReceivedAny()) {
      SetFailureReason("the board closed the connection in the middle of a frame");
      return code;
    }
    if (host.NowMs() + kBusyRetryMs >= deadline) {
      SetFailureReason("the board turned the link away for " + DurationText(host.NowMs() - first) +
                       "; another link holds it");
      return kLinkErrBoardBusy;
    }
    const i64 next = host.NowMs() + kBusyRetryMs;
    while (host.NowMs() < next) {
      if (Cancelled()) return kLinkErrCancelled;
      if (host.QuitRequested()) return kLinkErrQuit;
      host.Pump(next);
    }
  }
}

int TcpConnection::OpenOnce(const TcpSettings& settings) {
  challengeCode_ = kLinkOk;
  challengeSeen_ = false;
  answeredWithPassPhrase_ = false;
  if (const int code = Connect(settings)) return code;
  int code = challengeSeen_ ? kLinkOk : Listen(kDebugPacket, kDbgChallenge);
  if (challengeSeen_ && challengeCode_ != kLinkOk) {
    code = challengeCode_;
    ClearCancel();
  } else if (code == kLinkOk && Cancelled()) {
    code = kLinkErrCancelled;
  }
  if (code != kLinkOk) {
    Close();
    return code;
  }
  // The board needs no answer to the command; a board that drops the link
  // here has refused the pass phrase.
  const u8 command = kChallengeCommandValue;
  std::array<u8, 1> reply{};
  code = Request(kDebugPacket, kDbgChallengeCommand, std::span<const u8>(&command, 1), reply);
  // A board that refuses the pass phrase says so in a text and closes the
  // link: the command fails (or the link has ended) after the answer.
  const bool refused = answeredWithPassPhrase_ && !Host().QuitRequested() &&
                       ((code != kLinkOk && code != kLinkErrNoAnswer) || !Running());
  if (refused || (!Running() && EndCode() != kLinkOk)) {
    const int ended = refused ? kLinkErrPassPhraseRejected : EndCode();
    if (refused) SetFailureReason(settings.passPhraseHint);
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
      // No pass phrase, or a cancelled prompt: nothing is answered.
      challengeCode_ = passPhrase ? kLinkErrCancelled : kLinkErrPassPhraseMissing;
      if (!passPhrase) SetFailureReason(passPhraseHint_);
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
