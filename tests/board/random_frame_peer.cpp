/*
 * Plays a repeatable list of packets to a simulated board over TCP. RandomFrames has a Shaper draw
 * the whole list from a seed before any connection exists. SendFrames then connects, waits for the
 * challenge, answers it and writes the packets one by one, calling Drain in between to decode what
 * the board sends back. Drain records into the PeerSession that SendFrames returns, and its
 * challenged flag is what lets the sending start.
 */
#include "tests/board/random_frame_peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "link/packets.h"

namespace {

// The numbers the board knows, so that most frames reach a handler.
constexpr u8 kSystemNumbers[] = {kSysNak,      kSysPoll,        kSysReadMemory, kSysWriteMemory,
                                 kSysBoardInfo, kSysStartMode, kSysSetBaudRate, kSysEraseFlash, kSysTargetText};
constexpr u8 kDebugNumbers[] = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                22, 23, 24, 25, 26, 27, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The choices share one generator in call order, so adding, removing or reordering a draw changes
// the packets that follow for the same seed.
class Shaper {
 public:
  explicit Shaper(u32 seed) : random_(seed) {}

  Packet Next() {
    Packet p;
    p.type = Chance(40) ? kSystemPacket : kDebugPacket;
    u8 number = static_cast<u8>(Below(64));
    if (!Chance(10)) number = p.type == kSystemPacket ? Pick(kSystemNumbers) : Pick(kDebugNumbers);
    p.subtype = number;
    // The flags go into the subtype alone; number stays plain, so Shaped still finds the payload
    // that belongs to it.
    if (Chance(8)) p.subtype |= kSubtypeAcknowledge;
    if (Chance(4)) p.subtype |= kSubtypeRefused;
    p.data = Chance(15) ? Bytes(Below(40)) : Shaped(p.type, number);
    return p;
  }

 private:
  bool Chance(u32 percent) { return Below(100) < percent; }
  // Gives 0 to n - 1; n must not be 0, since the remainder would then divide by zero.
  u32 Below(u32 n) { return static_cast<u32>(random_() % n); }
  template <std::size_t N>
  u8 Pick(const u8 (&from)[N]) {
    return from[Below(N)];
  }
  std::vector<u8> Bytes(u32 n) {
    std::vector<u8> bytes(n);
    for (u8& b : bytes) b = static_cast<u8>(random_());
    return bytes;
  }
  // An address of the program's root code, of RAM, or anywhere.
  u32 Address() {
    switch (Below(3)) {
      case 0: return Below(0x2000);
      case 1: return 0x80000 + Below(0x80000);
      default: return static_cast<u32>(random_());
    }
  }
  std::vector<u8> Shaped(u8 type, u8 number) {
    if (type == kSystemPacket && (number == kSysReadMemory || number == kSysWriteMemory)) {
      const u8 kinds[] = {kAddressPhysical, kAddressLogicalXpc, kAddressLogicalRoot, static_cast<u8>(random_())};
      // The + 1 lets the limit itself occur; one count in ten is drawn from the full 16-bit range
      // instead.
      const u16 count = static_cast<u16>(Chance(90) ? Below(kMaxMemoryReadCount + 1) : Below(0x10000));
      std::vector<u8> d = Cat({kinds[Below(4)]}, U16(count));
      d = Cat(d, U32(Address()));
      // Nine writes in ten carry as many bytes as they declare; the others carry 0 to 63 whatever
      // the count says.
      if (number == kSysWriteMemory) d = Cat(d, Bytes(Chance(90) ? count : Below(64)));
      return d;
    }
    if (type == kSystemPacket) {
      const bool word = number == kSysSetBaudRate || number == kSysEraseFlash;
      return word ? U32(static_cast<u32>(random_())) : Bytes(Below(4));
    }
    switch (number) {
      case kDbgToggleBreakpoint: {
        const u8 ops[] = {kBreakpointSet, kBreakpointSetSecondKind, kBreakpointRemove};
        return Cat(U32(Address()), {Pick(ops)});
      }
      case kDbgAddWatch:
        return Cat(U32(Address()), {static_cast<u8>(Below(11))});
      case kDbgDeleteWatch:
        return U16(static_cast<u16>(Below(10)));
      case kDbgSingleStep:
      case kDbgSendFlags:
      case kDbgStdinCount:
      case kDbgStdin:
        return {static_cast<u8>(random_())};
      case kDbgResetCommand:
        return {static_cast<u8>(Chance(50) ? kResetCommandStandalone : random_())};
      case kDbgWriteRegisters:
        return Bytes(kRegisterBlockSize);
      case kDbgNetPilotHeader:
        return Bytes(13);
      case kDbgNetPilotData:
        // The count of 16 agrees with the 16 bytes behind it, 22 bytes in all.
        return Cat(U32(static_cast<u32>(random_())), Cat(U16(16), Bytes(16)));
      default:
        return Bytes(Below(8));
    }
  }

  std::mt19937 random_;
};

// Takes whatever the board has sent; false once it has closed.
bool Drain(int fd, FrameDecoder& decoder, PeerSession& session, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, waitMs) > 0) {
    u8 buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero means the board closed the connection; an error is treated the same way.
    if (n <= 0) return false;
    const std::span<const u8> bytes(buffer, static_cast<std::size_t>(n));
    decoder.Feed(bytes, [&](FrameEvent event, const DecodedFrame& f) {
      if (event != FrameEvent::kGood) return;
      ++session.received;
      if (f.Type() == kDebugPacket && f.SubtypeNumber() == kDbgChallenge) session.challenged = true;
    });
    // The wait applies to the first read; after that the loop takes what has already arrived and
    // returns.
    waitMs = 0;
  }
  return true;
}

}  // namespace

std::vector<Packet> RandomFrames(u32 seed, int count) {
  Shaper shaper(seed);
  std::vector<Packet> frames;
  for (int i = 0; i < count; ++i) frames.push_back(shaper.Next());
  return frames;
}

PeerSession SendFrames(u16 port, const std::vector<Packet>& frames, int limitMs) {
  PeerSession session;
  std::unique_ptr<BoardPeer> peer = BoardPeer::ConnectTcp(port);
  if (peer == nullptr) return session;
  const int fd = peer->Descriptor();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  FrameDecoder decoder(FrameKind::kTcp);
  // Waiting in slices of 100 ms lets the loop look at the clock again while the board is silent.
  while (!session.challenged && std::chrono::steady_clock::now() < end) {
    if (!Drain(fd, decoder, session, 100)) return session;
  }
  if (!session.challenged) return session;
  std::vector<u8> frame;
  BuildFrame(FrameKind::kTcp, kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(kChallengeAnswerSize), frame);
  // The challenge answer is entry 0, which is why the count of sent frames skips i == 0.
  std::vector<std::vector<u8>> wire{frame};
  for (const Packet& p : frames) {
    BuildFrame(FrameKind::kTcp, p.type, p.subtype, p.data, frame);
    wire.push_back(frame);
  }
  for (std::size_t i = 0; i < wire.size() && std::chrono::steady_clock::now() < end; ++i) {
    // MSG_NOSIGNAL turns a closed connection into an error return; SIGPIPE would end the test
    // program.
    if (send(fd, wire[i].data(), wire[i].size(), MSG_NOSIGNAL) != static_cast<ssize_t>(wire[i].size())) break;
    if (i > 0) ++session.sent;
    // Taking the answers after each frame keeps them from filling the socket buffers and stalling
    // both sides.
    if (!Drain(fd, decoder, session, 0)) break;
  }
  // What the last frames started is taken before the peer leaves.
  Drain(fd, decoder, session, 200);
  return session;
}
