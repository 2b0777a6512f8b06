// A board that drops, corrupts, repeats and delays its answers, sends packets
// nobody registered, or stops in the middle of a download. Whatever it does,
// each read either returns the board's memory or fails with a link code, and
// no request waits past its time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "board_peer.h"
#include "link/packets.h"
#include "link/target_link.h"
#include "pty_peer.h"
#include "scripted_link.h"
#include "tests/platform/temp_dir.h"

namespace {

enum Fault : unsigned {
  kDrop = 1,
  kCorrupt = 2,
  kDuplicate = 4,
  kDelay = 8,
  kStray = 16,  // a packet of a kind nobody registered
};

constexpr int kTimeoutMs = 100;
constexpr int kRetries = 3;

class FaultyBoard {
 public:
  FaultyBoard(unsigned faults, unsigned seed) : faults_(faults), random_(seed) {
    for (std::size_t i = 0; i < memory_.size(); ++i) memory_[i] = static_cast<u8>(random_());
  }

  void Attach(ScriptedConnection& link) {
    link.SetScript([this](ScriptedConnection& peer, const SentPacket& p) { Respond(peer, p); });
  }
  u8 At(u32 address) const { return memory_[address % memory_.size()]; }

 private:
  bool Chance(int percent) { return static_cast<int>(random_() % 100) < percent; }

  void Respond(ScriptedConnection& peer, const SentPacket& p) {
    if (p.subtype != kSysReadMemory) return;
    const std::size_t count = p.data[1] | (p.data[2] << 8);
    const u32 address = p.data[3] | (p.data[4] << 8) | (p.data[5] << 16);
    std::vector<u8> answer(p.data.begin() + 1, p.data.begin() + 7);
    for (std::size_t i = 0; i < count; ++i) answer.push_back(At(address + static_cast<u32>(i)));
    if ((faults_ & kDrop) && Chance(25)) return;
    auto bytes = Frame(FrameKind::kSerial, p.type, p.subtype, answer);
    if ((faults_ & kCorrupt) && Chance(25)) bytes[1 + random_() % (bytes.size() - 1)] ^= static_cast<u8>(1 + random_() % 255);
    if ((faults_ & kStray) && Chance(5)) peer.Answer(kDebugPacket, 4, {}, 1);
    // Late answers come up to one and a half time-outs after their request.
    const i64 delay = (faults_ & kDelay) ? static_cast<i64>(random_() % (kTimeoutMs * 3 / 2)) : 5;
    // A repeated answer comes in the same burst: the link has no sequence
    // numbers, so a copy that came much later could not be told from the
    // next answer.
    if ((faults_ & kDuplicate) && Chance(25)) {
      const std::vector<u8> once = bytes;
      bytes.insert(bytes.end(), once.begin(), once.end());
    }
    peer.Arrive(bytes, delay);
  }

  unsigned faults_;
  std::mt19937 random_;
  std::array<u8, 4096> memory_{};
};

TEST(FaultInjection, ReadsAreRightOrFailWithACode) {
  const std::set<int> allowed{kLinkErrNoAnswer, kLinkErrBadFrame, kLinkErrUnregistered};
  const unsigned faultSets[] = {kDrop, kCorrupt, kDuplicate, kDelay, kStray, kDrop | kDelay | kDuplicate,
                                kDrop | kCorrupt | kDuplicate | kDelay | kStray};
  for (unsigned faults : faultSets) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      HeadlessHost host{HeadlessHost::Clock::kTest};
      FaultyBoard board(faults, seed * 7919 + faults);
      auto link = std::make_unique<ScriptedConnection>(host);
      auto open = [&] {
        link = std::make_unique<ScriptedConnection>(host);
        link->RegisterCatalogue({});
        link->SetTimeout(kTimeoutMs);
        link->SetRetries(kRetries);
        board.Attach(*link);
        ASSERT_EQ(link->Start(), kLinkOk);
      };
      open();
      std::mt19937 pick(seed);
      int good = 0;
      for (int round = 0; round < 40; ++round) {
        const u32 address = pick() % 4000;
        const u8 count = static_cast<u8>(1 + pick() % 64);
        const std::vector<u8> request{0, count, 0, static_cast<u8>(address & 0xFF), static_cast<u8>(address >> 8), 0, 0};
        std::array<u8, 7 + 64> reply{};
        std::size_t length = 0;
        const i64 start = host.NowMs();
        const int code = link->Request(kSystemPacket, kSysReadMemory, request,
                                       std::span<u8>(reply.data(), 7u + count), &length);
        EXPECT_LE(host.NowMs() - start, kTimeoutMs * (kRetries + 1)) << faults << "/" << seed;
        if (code == kLinkOk) {
          ++good;
          ASSERT_EQ(length, 6u + count) << faults << "/" << seed << " round " << round;
          for (u8 i = 0; i < count; ++i) {
            ASSERT_EQ(reply[6 + i], board.At(address + i)) << faults << "/" << seed << " round " << round;
          }
        } else {
          EXPECT_TRUE(allowed.contains(code)) << code << " " << faults << "/" << seed << " round " << round;
          // A link that ended stays ended; the program opens it again.
          if (!link->Running()) open();
        }
      }
      if (faults == kDuplicate || faults == kDelay) {
        EXPECT_EQ(good, 40) << faults << "/" << seed;
      }
    }
  }
}

// A download over a pseudo-terminal to a board that misbehaves at one of its
// writes: it completes with every byte in the board's memory, or fails with
// its code.
TEST(FaultInjection, DownloadsCompleteWithTheirBytesOrFailWithACode) {
  enum class Misdeed { kLate, kLost, kCorrupted, kStray, kResetAfter };
  struct Case {
    const char* name;
    Misdeed misdeed;
    std::set<int> outcomes;  // kLinkOk among them: the download must be whole
  };
  const Case cases[] = {
      {"every answer late", Misdeed::kLate, {kLinkOk}},
      {"one answer lost", Misdeed::kLost, {kLinkErrNoAnswer}},
      {"one answer corrupted", Misdeed::kCorrupted, {kLinkErrBadFrame, kLinkErrNoAnswer}},
      {"an unregistered packet", Misdeed::kStray, {kLinkErrUnregistered}},
      {"a reset in the middle", Misdeed::kResetAfter, {kLinkErrNoAnswer}},
  };
  constexpr std::size_t kSize = 4 * kMaxMemoryReadCount;
  constexpr int kFaultyWrite = 2;
  TempDir dir;
  std::string image(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i) image[i] = static_cast<char>(i * 37 + 5);
  WriteBytes(dir / "image.bin", image);

  for (const Case& c : cases) {
    PtyPair pty;
    HeadlessHost host;
    TargetLink link(host);
    LinkSettings settings;
    settings.serial.device = pty.Path();
    settings.serialTimeoutMs = 300;
    settings.ethernetTimeoutMs = 300;
    settings.serialRetries = 0;  // as the build's transfer sends: once
    ASSERT_EQ(link.Open(settings, LinkMode::kFramed), kLinkOk) << c.name;
    std::vector<u8> memory(kSize, 0);
    int writes = 0;
    bool reset = false;
    BoardPeer board(pty.Board(), FrameKind::kSerial, [&](const PeerPacket& p) -> std::vector<u8> {
      if (p.type != kSystemPacket || p.subtype != kSysWriteMemory || reset) return {};
      ++writes;
      const u32 address = p.data[3] | (p.data[4] << 8) | (p.data[5] << 16);
      for (std::size_t i = kMemoryRequestSize; i < p.data.size(); ++i) {
        memory.at(address + i - kMemoryRequestSize) = p.data[i];
      }
      std::vector<u8> answer = Frame(FrameKind::kSerial, p.type, p.subtype, {});
      const bool faulty = writes == kFaultyWrite;
      switch (c.misdeed) {
        case Misdeed::kLate:
          std::this_thread::sleep_for(std::chrono::milliseconds(40));
          break;
        case Misdeed::kLost:
          if (faulty) answer.clear();
          break;
        case Misdeed::kCorrupted:
          if (faulty) answer.back() ^= 0x55;
          break;
        case Misdeed::kStray:
          if (faulty) answer = Frame(FrameKind::kSerial, kDebugPacket, 4, {});
          break;
        case Misdeed::kResetAfter:
          // The board starts afresh: it neither keeps nor answers what follows.
          if (faulty) {
            reset = true;
            answer.clear();
          }
          break;
      }
      return answer;
    });
    const int code = link.DownloadFile(dir / "image.bin", 0, 0, kSize, {}, 0, {});
    EXPECT_TRUE(c.outcomes.contains(code)) << c.name << ": " << code;
    if (code == kLinkOk) {
      EXPECT_EQ(std::string(memory.begin(), memory.end()), image) << c.name;
    }
    board.Stop();
    link.Close();
  }
}

}  // namespace

