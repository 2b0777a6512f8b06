#include "link/connection.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "link/packets.h"
#include "scripted_link.h"

namespace {

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.RegisterCatalogue([this](u8 type, u8 subtype) -> PacketCallback {
      const PacketEntry* entry = FindPacketEntry(type, subtype);
      if (!entry->callback) return {};
      return [this, type](std::span<const u8> data, u8 sub) {
        callbacks.push_back({type, sub, std::vector<u8>(data.begin(), data.end()), host.NowMs()});
      };
    });
    link.SetTimeout(500);
    link.SetRetries(0);
    ASSERT_EQ(link.Start(), kLinkOk);
  }

  HeadlessHost host{HeadlessHost::Clock::kTest};
  ScriptedConnection link{host};
  std::vector<SentPacket> callbacks;
};

TEST_F(ConnectionTest, SilentBoardTimesOutAfterEachResend) {
  const struct {
    int retries;
    i64 failAt;
  } cases[] = {{0, 500}, {2, 1500}};
  for (const auto& c : cases) {
    link.sent.clear();
    link.SetRetries(c.retries);
    const i64 start = host.NowMs();
    EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkErrNoAnswer);
    EXPECT_EQ(host.NowMs() - start, c.failAt);
    ASSERT_EQ(link.sent.size(), std::size_t(c.retries + 1));
    for (int i = 0; i <= c.retries; ++i) EXPECT_EQ(link.sent[i].atMs - start, 500 * i);
  }
}

TEST_F(ConnectionTest, AnswerBetweenTheTimeOutsIsTakenAfterTheResend) {
  link.SetRetries(1);
  link.SetScript([](ScriptedConnection& peer, const SentPacket& p) {
    if (peer.sent.size() == 1) peer.Answer(p.type, p.subtype, {1, 2, 3, 4}, 700);
  });
  std::array<u8, 4> reply{};
  std::size_t length = 0;
  const std::array<u8, 4> baud{0x00, 0xC2, 0x01, 0x00};
  EXPECT_EQ(link.Request(kSystemPacket, kSysSetBaudRate, baud, reply, &length), kLinkOk);
  EXPECT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(host.NowMs(), 700);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(reply, (std::array<u8, 4>{1, 2, 3, 4}));
}

TEST_F(ConnectionTest, LateAnswerTouchesNothing) {
  link.SetScript([](ScriptedConnection& peer, const SentPacket& p) {
    if (p.subtype == kSysReadMemory) peer.Answer(p.type, p.subtype, std::vector<u8>(8, 0xAB), 600);
  });
  std::array<u8, 8> reply{};
  reply.fill(0x11);
  EXPECT_EQ(link.Request(kSystemPacket, kSysReadMemory, std::vector<u8>(7, 0), reply), kLinkErrNoAnswer);
  // The answer comes at 600 ms, while the next request waits for a poll answer.
  link.SetScript([](ScriptedConnection& peer, const SentPacket& p) {
    if (p.subtype == kSysPoll) peer.Answer(p.type, p.subtype, {}, 300);
  });
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkOk);
  EXPECT_EQ(reply, (std::array<u8, 8>{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}));
  EXPECT_TRUE(link.Running());
}

TEST_F(ConnectionTest, AnswerOutcomes) {
  const struct {
    const char* name;
    u8 answerSubtype;
    std::vector<u8> answer;
    int code;
    std::size_t length;
  } cases[] = {
      {"fits", kSysSetBaudRate, {9, 8, 7, 6}, kLinkOk, 4},
      {"shorter", kSysSetBaudRate, {9}, kLinkOk, 1},
      {"refused", kSysSetBaudRate | kSubtypeRefused, {0, 8, 7, 0}, kLinkErrRefused, 0},
      {"longer than the request can take", kSysSetBaudRate, {1, 2, 3, 4, 5}, kLinkErrAnswerTooLong, 0},
  };
  for (const auto& c : cases) {
    link.SetScript([&c](ScriptedConnection& peer, const SentPacket& p) {
      peer.Answer(p.type, c.answerSubtype, c.answer, 10);
    });
    std::array<u8, 6> buffer{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    std::size_t length = 99;
    const std::array<u8, 4> baud{0, 8, 7, 0};
    EXPECT_EQ(link.Request(kSystemPacket, kSysSetBaudRate, baud, std::span<u8>(buffer.data(), 4), &length), c.code)
        << c.name;
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(buffer[4], 0xEE) << c.name;
    if (c.code != kLinkOk) {
      EXPECT_EQ(buffer[0], 0xEE) << c.name;
    }
    // The refusal was this request's: nothing stale is left for the next one.
    EXPECT_FALSE(link.TakeLinkError().valid) << c.name;
  }
  EXPECT_TRUE(link.Running());
}

TEST_F(ConnectionTest, LimitsOfTheRequest) {
  EXPECT_EQ(link.Request(kSystemPacket, kSysWriteMemory, std::vector<u8>(kMaxSendDataLength + 1)), kLinkErrTooLarge);
  EXPECT_EQ(link.Request(kDebugPacket, 4, {}), kLinkErrUnregistered);
  EXPECT_TRUE(link.wire.empty());
  // The largest request goes out (start mode entries do not wait).
  link.SetHandler(kSystemPacket, kSysStartMode, {}, false, true);
  EXPECT_EQ(link.Request(kSystemPacket, kSysStartMode, std::vector<u8>(kMaxSendDataLength)), kLinkOk);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].data.size(), kMaxSendDataLength);
}

TEST_F(ConnectionTest, PacketsThatEndTheLink) {
  const struct {
    const char* name;
    std::vector<u8> bytes;
    int code;
    LinkErrorKind kind;
  } cases[] = {
      {"unregistered", Frame(FrameKind::kSerial, kDebugPacket, 4, {}), kLinkErrUnregistered,
       LinkErrorKind::kUnregistered},
      {"unknown type", Frame(FrameKind::kSerial, 2, 1, {}), kLinkErrUnregistered, LinkErrorKind::kUnregistered},
      {"bad check then a byte", [] {
         auto f = Frame(FrameKind::kSerial, kSystemPacket, kSysPoll, {1});
         f.back() ^= 1;
         f.push_back(0x00);
         return f;
       }(),
       kLinkErrBadFrame, LinkErrorKind::kBadFrame},
  };
  for (const auto& c : cases) {
    HeadlessHost h{HeadlessHost::Clock::kTest};
    ScriptedConnection l{h};
    l.RegisterCatalogue({});
    l.SetTimeout(500);
    ASSERT_EQ(l.Start(), kLinkOk);
    l.SetScript([&c](ScriptedConnection& peer, const SentPacket&) { peer.Arrive(c.bytes, 5); });
    EXPECT_EQ(l.Request(kSystemPacket, kSysPoll, {}), c.code) << c.name;
    EXPECT_EQ(h.NowMs(), 5) << c.name;
    EXPECT_FALSE(l.Running());
    const LinkErrorRecord record = l.TakeLinkError();
    EXPECT_TRUE(record.valid) << c.name;
    EXPECT_EQ(record.kind, c.kind) << c.name;
    // Every later request fails at once with the same code and sends nothing.
    l.wire.clear();
    EXPECT_EQ(l.Request(kSystemPacket, kSysPoll, {}), c.code) << c.name;
    EXPECT_TRUE(l.wire.empty()) << c.name;
  }
}

// Over TCP a damaged frame is a peer out of step: the link ends when it has
// come, without waiting for a byte after it (the peer waits for a request).
TEST_F(ConnectionTest, DamagedTcpFrameEndsTheWaitAtOnce) {
  const struct {
    const char* name;
    std::size_t at;  // the byte turned wrong
  } cases[] = {
      {"header check", 6},
      {"declared length", 5},
      {"data", 9},
      {"check word", 11},
  };
  for (const auto& c : cases) {
    HeadlessHost h{HeadlessHost::Clock::kTest};
    ScriptedConnection l{h, FrameKind::kTcp};
    l.RegisterCatalogue({});
    l.SetTimeout(500);
    l.SetRetries(2);
    ASSERT_EQ(l.Start(), kLinkOk);
    l.SetScript([&c](ScriptedConnection& peer, const SentPacket& p) {
      auto bytes = Frame(FrameKind::kTcp, p.type, p.subtype, {1, 2});
      bytes[c.at] ^= 0x80;
      peer.Arrive(bytes, 5);
    });
    EXPECT_EQ(l.Request(kSystemPacket, kSysPoll, {}), kLinkErrBadFrame) << c.name;
    EXPECT_EQ(h.NowMs(), 5) << c.name;
    EXPECT_EQ(l.sent.size(), 1u) << c.name;
    const LinkErrorRecord record = l.TakeLinkError();
    EXPECT_TRUE(record.valid) << c.name;
    EXPECT_EQ(record.kind, LinkErrorKind::kBadFrame) << c.name;
  }
}

// A serial board that misses the first copy of one write (the request or its
// answer lost or damaged on the line) and answers every other copy at once.
// Once a resend has been answered, the writes after go once each again.
TEST_F(ConnectionTest, OneLostFrameCostsOneResendNotOneForEveryLaterWrite) {
  enum class Fault { kRequestLost, kAnswerDamaged, kAnswerSlow };
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"request lost", Fault::kRequestLost},
      {"answer damaged", Fault::kAnswerDamaged},
      // The board answers the first copy after the time-out, then the resend:
      // the second answer is not taken for the next write.
      {"answer slow", Fault::kAnswerSlow},
  };
  constexpr int kWrites = 12;
  constexpr int kTimeoutMs = 100;
  for (const auto& c : cases) {
    HeadlessHost h{HeadlessHost::Clock::kTest};
    ScriptedConnection l{h};
    l.RegisterCatalogue({});
    l.SetTimeout(kTimeoutMs);
    l.SetRetries(10);
    ASSERT_EQ(l.Start(), kLinkOk);
    std::vector<int> copies(kWrites, 0);
    int copy = 0;
    l.SetScript([&](ScriptedConnection& peer, const SentPacket& p) {
      const int write = p.data.at(0);
      ++copies.at(static_cast<std::size_t>(write));
      // Writes 0 and 1 go once: the third copy is write 2's first.
      const bool spoilt = ++copy == 3;
      if (!spoilt) {
        // In order behind a slow answer still to come.
        const bool behind = c.fault == Fault::kAnswerSlow && copies[2] == 2 && write == 2;
        peer.Answer(p.type, p.subtype, {}, behind ? kTimeoutMs / 2 + 5 : 5);
      } else if (c.fault == Fault::kAnswerDamaged) {
        auto bytes = Frame(FrameKind::kSerial, p.type, p.subtype, {});
        bytes.back() ^= 0x01;
        peer.Arrive(bytes, 5);
      } else if (c.fault == Fault::kAnswerSlow) {
        peer.Answer(p.type, p.subtype, {}, kTimeoutMs + kTimeoutMs / 2);
      }
    });
    for (int w = 0; w < kWrites; ++w) {
      EXPECT_EQ(l.Request(kSystemPacket, kSysWriteMemory, std::vector<u8>{static_cast<u8>(w)}), kLinkOk)
          << c.name << ", write " << w;
    }
    EXPECT_EQ(copies[2], 2) << c.name;
    // The write after the resent one may go again while its answers can be
    // late ones of the write before (for two time-outs); every later write
    // goes once.
    EXPECT_LE(copies[3], 3) << c.name;
    for (int w = 4; w < kWrites; ++w) EXPECT_EQ(copies[static_cast<std::size_t>(w)], 1) << c.name << ", write " << w;
    EXPECT_TRUE(l.Running()) << c.name;
  }
}

TEST_F(ConnectionTest, BadFrameFollowedByAFrameStartIsDropped) {
  link.SetScript([](ScriptedConnection& peer, const SentPacket& p) {
    auto bytes = Frame(FrameKind::kSerial, p.type, p.subtype, {1});
    bytes.back() ^= 1;
    const auto good = Frame(FrameKind::kSerial, p.type, p.subtype, {2});
    bytes.insert(bytes.end(), good.begin(), good.end());
    peer.Arrive(bytes, 5);
  });
  std::array<u8, 1> reply{};
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}, reply), kLinkOk);
  EXPECT_EQ(reply[0], 2);
}

// A stop notification arrives while a memory read waits; its handler reads
// memory too. Each request gets its own answer, in the order they were sent.
TEST_F(ConnectionTest, NestedRequestOfTheSameKindGetsItsOwnAnswer) {
  int answered = 0;
  link.SetScript([&answered](ScriptedConnection& peer, const SentPacket& p) {
    if (p.subtype != kSysReadMemory) return;
    const u8 tag = p.data[0];
    if (++answered == 1) peer.Answer(kDebugPacket, kDbgStopped, {}, 10);
    peer.Answer(p.type, p.subtype, {tag, tag}, 50);
  });
  std::array<u8, 2> inner{};
  int innerCode = -1;
  link.SetHandler(kDebugPacket, kDbgStopped, [&](std::span<const u8>, u8) {
    innerCode = link.Request(kSystemPacket, kSysReadMemory, std::vector<u8>{0xB}, inner);
  }, false, false);
  std::array<u8, 2> outer{};
  EXPECT_EQ(link.Request(kSystemPacket, kSysReadMemory, std::vector<u8>{0xA}, outer), kLinkOk);
  EXPECT_EQ(innerCode, kLinkOk);
  EXPECT_EQ(outer, (std::array<u8, 2>{0xA, 0xA}));
  EXPECT_EQ(inner, (std::array<u8, 2>{0xB, 0xB}));
}

// A request that goes once (a run or step, whose loss the debug poll tells)
// is not sent again; a request that a frame's handler makes while it waits (a
// stop report's register read) is, as the link's retries say.
TEST_F(ConnectionTest, OnlyTheRequestSentOnceGoesOnce) {
  link.SetRetries(2);
  int reads = 0;
  link.SetScript([&reads](ScriptedConnection& peer, const SentPacket& p) {
    if (p.subtype == kSysPoll) peer.Answer(kDebugPacket, kDbgStopped, {}, 10);
    // The first read is lost on its way.
    if (p.subtype == kSysReadMemory && ++reads == 2) peer.Answer(p.type, p.subtype, {0xB, 0xB}, 20);
  });
  std::array<u8, 2> inner{};
  int innerCode = -1;
  link.SetHandler(kDebugPacket, kDbgStopped, [&](std::span<const u8>, u8) {
    innerCode = link.Request(kSystemPacket, kSysReadMemory, std::vector<u8>{0xB}, inner);
  }, false, false);
  EXPECT_EQ(link.RequestOnce(kSystemPacket, kSysPoll, {}), kLinkErrNoAnswer);
  EXPECT_EQ(innerCode, kLinkOk);
  EXPECT_EQ(inner, (std::array<u8, 2>{0xB, 0xB}));
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(std::count_if(link.sent.begin(), link.sent.end(), [](const SentPacket& p) { return p.subtype == kSysPoll; }),
            1);
  // The next request resends as before.
  link.sent.clear();
  link.SetScript({});
  EXPECT_EQ(link.Request(kSystemPacket, kSysPoll, {}), kLinkErrNoAnswer);
  EXPECT_EQ(link.sent.size(), 3u);
}

TEST_F(ConnectionTest, CallbackEntriesEndTheirRequest) {
  // The start request waits for its answer, which goes to the callback.
  link.SetScript([](ScriptedConnection& peer, const SentPacket& p) {
    if (p.subtype == kDbgStart) {
      peer.Answer(kDebugPacket, kDbgReadRegisters, std::vector<u8>(kRegisterBlockSize), 5);
      peer.Answer(kDebugPacket, kDbgStart, {}, 20);
    }
  });
  EXPECT_EQ(link.Request(kDebugPacket, kDbgStart, {}), kLinkOk);
  ASSERT_EQ(callbacks.size(), 2u);
  EXPECT_EQ(callbacks[0].subtype, kDbgReadRegisters);
  EXPECT_EQ(callbacks[1].subtype, kDbgStart);
  EXPECT_EQ(host.NowMs(), 20);
  // Listening sends nothing and waits for the packet.
  link.sent.clear();
  link.Answer(kDebugPacket, kDbgChallenge, std::vector<u8>(17), 30);
  EXPECT_EQ(link.Listen(kDebugPacket, kDbgChallenge), kLinkOk);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(callbacks.back().subtype, kDbgChallenge);
}

TEST_F(ConnectionTest, WaitsEndOnCancelCloseAndQuit) {
  // Cancel and close come from the main thread while the request waits (a
  // handler, a timer); quit from the host.
  const struct {
    const char* name;
    std::function<void(HeadlessHost&, ScriptedConnection&)> interrupt;
    int code;
  } cases[] = {
      {"cancel", [](HeadlessHost&, ScriptedConnection& l) { l.Cancel(); }, kLinkErrCancelled},
      {"close", [](HeadlessHost&, ScriptedConnection& l) { l.Close(); }, kLinkErrClosed},
      {"reader ended", [](HeadlessHost&, ScriptedConnection& l) { l.EndWith(3007); }, 3007},
      {"quit", [](HeadlessHost& h, ScriptedConnection&) { h.RequestQuit(); }, kLinkErrQuit},
  };
  for (const auto& c : cases) {
    HeadlessHost h{HeadlessHost::Clock::kTest};
    ScriptedConnection l{h};
    l.RegisterCatalogue({});
    l.SetTimeout(500);
    l.SetRetries(5);
    ASSERT_EQ(l.Start(), kLinkOk);
    h.PostAt(nullptr, 120, [&] { c.interrupt(h, l); });
    EXPECT_EQ(l.Request(kSystemPacket, kSysPoll, {}), c.code) << c.name;
    EXPECT_EQ(h.NowMs(), 120) << c.name;
    // After a close the link is not running: a request says so and sends nothing.
    if (c.code == kLinkErrClosed) {
      l.wire.clear();
      EXPECT_EQ(l.Request(kSystemPacket, kSysPoll, {}), kLinkErrNotRunning);
      EXPECT_TRUE(l.wire.empty());
    }
    // A quit stays requested: the next wait ends at once.
    if (c.code == kLinkErrQuit) {
      EXPECT_EQ(l.Request(kSystemPacket, kSysPoll, {}), kLinkErrQuit);
    }
  }
}

TEST_F(ConnectionTest, RefusalNobodyWaitsForIsKeptForThePoll) {
  link.Answer(kDebugPacket, kDbgStopped | kSubtypeRefused, {}, 0);
  host.RunPending();
  const LinkErrorRecord record = link.TakeLinkError();
  ASSERT_TRUE(record.valid);
  EXPECT_EQ(record.kind, LinkErrorKind::kRefused);
  EXPECT_EQ(record.subtype, kDbgStopped | kSubtypeRefused);
  EXPECT_FALSE(link.TakeLinkError().valid);
  EXPECT_EQ(callbacks.size(), 1u);
}

// A request sent twice on its way (the line doubled it): the board answers
// the first copy and refuses the second (a watch slot deleted already). The
// request has its answer; the refusal that comes when nobody waits for a
// request of the kind is the copy's and leaves no error for the poll (which
// would end the session).
TEST_F(ConnectionTest, ARefusedCopyOfAnAnsweredRequestLeavesNoError) {
  link.SetScript([](ScriptedConnection& peer, const SentPacket& p) {
    peer.Answer(p.type, p.subtype, {}, 10);
    peer.Answer(p.type, static_cast<u8>(p.subtype | kSubtypeRefused), {}, 20);
  });
  const std::array<u8, 2> slot{1, 0};
  EXPECT_EQ(link.Request(kDebugPacket, kDbgDeleteWatch, slot), kLinkOk);
  host.Pump(host.NowMs() + 100);
  host.RunPending();
  EXPECT_FALSE(link.TakeLinkError().valid);
  EXPECT_TRUE(link.Running());
}

}  // namespace
