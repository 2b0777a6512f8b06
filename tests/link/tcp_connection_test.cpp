#include "link/tcp_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "board_peer.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/packets.h"
#include "socket_peer.h"

namespace {

std::vector<u8> TcpFrame(u8 type, u8 subtype, const std::vector<u8>& data = {}) {
  return Frame(FrameKind::kTcp, type, subtype, data);
}

std::vector<u8> ChallengeFrame(u8 mode) {
  std::vector<u8> data{mode};
  for (u8 i = 0; i < 16; ++i) data.push_back(i);
  return TcpFrame(kDebugPacket, kDbgChallenge, data);
}

// A network board on a loopback port: sends its challenge on accept, checks
// the answer against its pass phrase, and answers every request.
class NetBoard {
 public:
  NetBoard(u8 mode, std::string passPhrase) : mode_(mode), pass_(PassPhraseDigest(passPhrase)) {
    acceptor_ = std::thread([this] {
      fd_ = listener_.Accept();
      if (fd_ < 0) return;
      const auto challenge = ChallengeFrame(mode_);
      (void)!::write(fd_, challenge.data(), challenge.size());
      peer_ = std::make_unique<BoardPeer>(fd_, FrameKind::kTcp, [this](const PeerPacket& p) { return Respond(p); });
    });
  }
  ~NetBoard() {
    acceptor_.join();
    if (peer_) peer_->Stop();
    if (fd_ >= 0) ::close(fd_);
  }
  TcpSettings Settings() const { return {"127.0.0.1", listener_.Port(), 5000}; }
  std::vector<PeerPacket> Received() {
    acceptor_.join();
    acceptor_ = std::thread([] {});
    return peer_ ? peer_->Received() : std::vector<PeerPacket>{};
  }

 private:
  std::vector<u8> Respond(const PeerPacket& p) {
    if (p.type == kDebugPacket && p.subtype == kDbgChallengeAnswer) {
      std::array<u8, kChallengeSize> challenge{};
      for (u8 i = 0; i < 16; ++i) challenge[i] = i;
      Md5Digest expected = mode_ == kChallengeModeOpen ? Md5Digest{} : ChallengeResponse(challenge, pass_);
      Md5Digest got{};
      std::copy_n(p.data.begin(), std::min<std::size_t>(p.data.size(), 16), got.begin());
      if (p.data.size() != 16 || !DigestsEqual(got, expected)) ::shutdown(fd_, SHUT_RDWR);
      return {};
    }
    return TcpFrame(p.type, p.subtype);
  }

  LoopbackListener listener_;
  u8 mode_;
  Md5Digest pass_;
  int fd_ = -1;
  std::thread acceptor_;
  std::unique_ptr<BoardPeer> peer_;
};

struct OpenCase {
  const char* name;
  u8 mode;
  std::optional<std::string> typed;  // nothing: the user cancels the prompt
  int code;
  bool answerSent;
};

TEST(TcpConnection, ChallengeOutcomes) {
  const OpenCase cases[] = {
      {"no pass phrase", kChallengeModeOpen, std::nullopt, kLinkOk, true},
      {"right pass phrase", kChallengeModePassPhrase, "secret", kLinkOk, true},
      {"wrong pass phrase", kChallengeModePassPhrase, "Secret", kLinkErrPassPhraseRejected, true},
      {"prompt cancelled", kChallengeModePassPhrase, std::nullopt, kLinkErrCancelled, false},
      {"unknown mode", 7, "secret", kLinkErrChallenge, false},
  };
  for (const auto& c : cases) {
    NetBoard board(c.mode, "secret");
    HeadlessHost host;
    TcpConnection link(host);
    link.RegisterCatalogue({});
    link.SetTimeout(5000);
    int asked = 0;
    const int code = link.OpenWithChallenge(board.Settings(), [&]() -> std::optional<Md5Digest> {
      ++asked;
      if (!c.typed) return std::nullopt;
      return PassPhraseDigest(*c.typed);
    });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(asked, c.mode == kChallengeModePassPhrase ? 1 : 0) << c.name;
    if (code == kLinkOk) {
      EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkOk) << c.name;
    } else {
      EXPECT_FALSE(link.IsOpen()) << c.name;
    }
    link.Close();
    bool answered = false;
    for (const PeerPacket& p : board.Received()) answered |= p.subtype == kDbgChallengeAnswer;
    EXPECT_EQ(answered, c.answerSent) << c.name;
  }
}

// The packet trace never holds the answer that proves the pass phrase: its
// frame is traced with the answer's bytes zeroed, while the board gets the
// answer itself (it lets the link open). Other frames are traced as sent.
TEST(TcpConnection, TheTraceHidesTheChallengeAnswer) {
  NetBoard board(kChallengeModePassPhrase, "secret");
  HeadlessHost host;
  TcpConnection link(host);
  link.RegisterCatalogue({});
  link.SetTimeout(5000);
  std::vector<std::vector<u8>> traced;
  link.SetSentTrace([&traced](std::span<const u8> frame) { traced.emplace_back(frame.begin(), frame.end()); });
  ASSERT_EQ(link.OpenWithChallenge(board.Settings(), [] { return std::optional(PassPhraseDigest(std::string("secret"))); }), kLinkOk);
  ASSERT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkOk);
  link.Close();
  std::vector<u8> answer;
  for (const PeerPacket& p : board.Received())
    if (p.subtype == kDbgChallengeAnswer) answer = p.data;
  ASSERT_EQ(answer.size(), kChallengeSize);
  EXPECT_NE(answer, std::vector<u8>(kChallengeSize, 0));
  const std::vector<u8> hidden = TcpFrame(kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(kChallengeSize, 0));
  EXPECT_NE(std::find(traced.begin(), traced.end(), hidden), traced.end());
  EXPECT_EQ(std::find(traced.begin(), traced.end(), TcpFrame(kDebugPacket, kDbgChallengeAnswer, answer)), traced.end());
  EXPECT_NE(std::find(traced.begin(), traced.end(), TcpFrame(kSystemPacket, kSysPoll)), traced.end());
}

TEST(TcpConnection, ConnectFailuresAndABoardThatLeaves) {
  HeadlessHost host;
  TcpConnection link(host);
  link.RegisterCatalogue({});
  link.SetTimeout(5000);
  u16 closedPort = 0;
  {
    LoopbackListener gone;
    closedPort = gone.Port();
  }
  EXPECT_EQ(link.Connect({"127.0.0.1", closedPort, 5000}), kLinkErrConnect);
  EXPECT_EQ(link.Connect({"not an address", 4244, 5000}), kLinkErrConnect);

  LoopbackListener listener;
  std::thread board([&] {
    const int fd = listener.Accept();
    std::array<u8, 64> buffer{};
    (void)!::read(fd, buffer.data(), buffer.size());  // the first request, then leave
    ::close(fd);
  });
  ASSERT_EQ(link.Connect({"127.0.0.1", listener.Port(), 5000}), kLinkOk);
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkErrPeerClosed);
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkErrPeerClosed);
  board.join();
}

// A board that goes while the link is open: whether its end closes the
// stream or resets it (a killed process with unread input), the board has
// closed the connection, which every later request names too.
TEST(TcpConnection, ABoardThatGoesHasClosedTheLink) {
  for (const bool reset : {false, true}) {
    HeadlessHost host;
    TcpConnection link(host);
    link.RegisterCatalogue({});
    link.SetTimeout(5000);
    LoopbackListener listener;
    std::thread board([&] {
      const int fd = listener.Accept();
      pollfd request{fd, POLLIN, 0};
      (void)!poll(&request, 1, 5000);  // the first request has come
      if (reset) {
        // The request left unread and no lingering: the end is reset.
        const linger off{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
      } else {
        std::array<u8, 64> buffer{};
        (void)!::read(fd, buffer.data(), buffer.size());
      }
      ::close(fd);
    });
    ASSERT_EQ(link.Connect({"127.0.0.1", listener.Port(), 5000}), kLinkOk);
    const int first = link.Request(kSystemPacket, kSysPoll, {});
    board.join();
    const int second = link.Request(kSystemPacket, kSysPoll, {});
    EXPECT_EQ(first, kLinkErrPeerClosed) << (reset ? "reset" : "closed");
    EXPECT_EQ(second, kLinkErrPeerClosed) << (reset ? "reset" : "closed");
  }
}

// A peer that sends part of its first frame and closes has closed the link:
// it is not a busy board turning the link away (that one closes before it
// sends anything), so the open ends at once with the closed link, saying so.
TEST(TcpConnection, HalfAFrameAndCloseIsAClosedLink) {
  HeadlessHost host;
  TcpConnection link(host);
  link.RegisterCatalogue({});
  link.SetTimeout(3000);
  LoopbackListener listener;
  std::thread board([&] {
    const int fd = listener.Accept();
    const auto challenge = ChallengeFrame(kChallengeModeOpen);
    (void)!::write(fd, challenge.data(), challenge.size() / 2);
    ::close(fd);
  });
  const auto start = std::chrono::steady_clock::now();
  const int code = link.OpenWithChallenge({"127.0.0.1", listener.Port(), 3000}, {});
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  board.join();
  EXPECT_EQ(code, kLinkErrPeerClosed);
  EXPECT_NE(link.FailureReason().find("in the middle of a frame"), std::string::npos) << link.FailureReason();
  EXPECT_LT(ms.count(), 2000);
}

}  // namespace
