/*
 * Takes a peer's packets apart, sends the answers to the sink, and gives both monitors their view
 * of the 1 MB store. HandlePacket sorts by type: system packets and loader packets are served in
 * either phase, other debug packets once the BIOS phase is reached. Memory is addressed through
 * BusToStore and LogicalToStore, which follow the phase, so the same bus address names a different
 * byte after EnterBios or ResetToBoot. Packets the board sends by itself wait in held_ until a new
 * peer's first request.
 */
#include "sim/board.h"

#include <algorithm>

#include "link/packets.h"

namespace {

constexpr u32 kStoreMask = kBoardStoreSize - 1;
constexpr u16 kWindowStart = 0xE000;
constexpr u32 kPageSize = 0x1000;
constexpr std::size_t kHeldLimit = 256;

// Low byte first: 34 12 gives 0x1234. The caller checks that the bytes are there.
u16 GetU16(std::span<const u8> d, std::size_t at) { return static_cast<u16>(d[at] | d[at + 1] << 8); }
u32 GetU32(std::span<const u8> d, std::size_t at) {
  return static_cast<u32>(d[at]) | static_cast<u32>(d[at + 1]) << 8 | static_cast<u32>(d[at + 2]) << 16 |
         static_cast<u32>(d[at + 3]) << 24;
}

}  // namespace

Board::Board(const BoardOptions& options) : options_(options), cpu_(options.cpu) {
  // The board reports its processor in the board information.
  if (options_.cpu == CpuKind::Z180 && options_.identity.cpuId == 0) options_.identity.cpuId = kCpuIdZ180;
  IdBlock block = MakeIdBlock(options_.identity);
  cpu_.LoadPhysical(kBoardIdBlockStore, block.data(), block.size());
}

// The pilot mapping swaps the halves by flipping one address bit: bus 0x04000 is store 0x84000 in
// RAM, and bus 0x80000 is store 0, the start of flash. Addresses past 1 MB wrap.
u32 Board::BusToStore(u32 physical) const {
  physical &= kStoreMask;
  return phase_ == BoardPhase::kPilot ? physical ^ kBoardHalf : physical;
}

// In the window the page counts in steps of 4 KB: 0xE010 with page 2 gives bus address 0xE010 +
// 0x2000 = 0x10010. Below the window the page is ignored.
u32 Board::LogicalToStore(u16 logical, u8 page) const {
  if (logical >= kWindowStart) return BusToStore(logical + static_cast<u32>(page) * kPageSize);
  if (phase_ == BoardPhase::kPilot) return BusToStore(logical);
  return cpu_.ToPhysical(logical);
}

void Board::WriteStore(u32 store, u8 value) {
  store &= kStoreMask;
  // A breakpoint on this byte is forgotten first; otherwise removing it later would put its saved
  // byte over the new value.
  DropBreakpointsAt(store, 1);
  cpu_.WritePhysical(store, value);
}

void Board::Answer(u8 type, u8 subtype, std::span<const u8> data) {
  if (sink_) sink_(type, subtype, data);
}

void Board::Refuse(u8 type, u8 subtype, std::span<const u8> data) {
  Answer(type, static_cast<u8>((subtype & kSubtypeNumberMask) | kSubtypeRefused), data);
}

void Board::Nak(u8 reason, u8 type, u8 subtype) {
  const u8 data[] = {reason, type, subtype};
  Answer(kSystemPacket, kSysNak, data);
}

void Board::SendUnasked(u8 type, u8 subtype, std::span<const u8> data) {
  if (peerReady_) {
    Answer(type, subtype, data);
    return;
  }
  // Once 256 packets wait, later ones are dropped and the oldest stay.
  if (held_.size() >= kHeldLimit) return;
  std::vector<u8> packet = {type, subtype};
  packet.insert(packet.end(), data.begin(), data.end());
  held_.push_back(std::move(packet));
}

// An acknowledgement or key still owed by the old peer will not come, so both waits are given up.
// peerReady_ is cleared first, so what the board sends by itself from here on is held for the new
// peer.
void Board::PeerOpened() {
  peerReady_ = false;
  held_.clear();
  stdioAckPending_ = false;
  lastStdio_.clear();
  stdinAsked_ = false;
  blocked_ = false;
  // Output and a stop the last peer did not take go to the new one.
  FlushStdio();
  SendHeldStop();
}

void Board::ResetToBoot() {
  RemoveBreakpoints();
  mode_ = Mode::kIdle;
  started_ = false;
  stopRequested_ = false;
  phase_ = BoardPhase::kPilot;
  cpu_.Reset();
  hooks_ = BiosHooks{};
  stackGuard_.Reset(hooks_);
  stdout_.clear();
  stdin_.clear();
  keysReported_ = 0;
  heldStop_ = HeldStop::kNone;
  // A watch left by a peer before would run its code at every stop of the
  // next program (and print what that code prints).
  watches_.clear();
  sendFlags_ = 0;
  pilotAddress_ = kDefaultPilotAddress;
  // Comes last, when the old output and stop are already cleared: PeerOpened would pass them on to
  // the new peer.
  PeerOpened();
}

void Board::HandlePacket(u8 type, u8 subtype, std::span<const u8> data) {
  bool wasReady = peerReady_;
  peerReady_ = true;
  if (type == kSystemPacket) {
    HandleSystem(subtype & kSubtypeNumberMask, data);
  } else if (type == kDebugPacket) {
    u8 number = subtype & kSubtypeNumberMask;
    if (number >= kDbgNetBaud || number == kDbgPoll) {
      HandleLoader(number, data);
    } else if (phase_ != BoardPhase::kBios) {
      Nak(kBoardNakNotNow, type, subtype);
    } else {
      HandleDebug(subtype, data);
    }
  } else {
    Nak(kBoardNakUnknown, type, subtype);
  }
  // The answer to a new peer's first packet goes out before the packets held for it.
  if (!wasReady) {
    std::vector<std::vector<u8>> held;
    held.swap(held_);
    for (const std::vector<u8>& p : held) Answer(p[0], p[1], std::span<const u8>(p).subspan(2));
    // The repeat time of held output runs from its delivery; counted from when it was queued, Tick
    // could send it again at once.
    stdioSentAt_ = nowMs_;
  }
}

void Board::HandleSystem(u8 subtype, std::span<const u8> data) {
  switch (subtype) {
    case kSysPoll:
      Answer(kSystemPacket, subtype);
      return;
    case kSysReadMemory:
    case kSysWriteMemory:
      MemoryRequest(subtype, data);
      return;
    case kSysBoardInfo: {
      IdBlock block{};
      // Read from the store, so a block the peer has rewritten is reported as it now stands.
      for (std::size_t i = 0; i < block.size(); ++i) block[i] = ReadStore(kBoardIdBlockStore + static_cast<u32>(i));
      auto info = MakeBoardInfo(options_.identity, block);
      Answer(kSystemPacket, subtype, info);
      return;
    }
    case kSysStartMode:
      // No answer: the IDE reopens the line at the BIOS's rate. Both start
      // modes start the BIOS monitor alike.
      EnterBios();
      return;
    case kSysSetBaudRate:
      if (data.size() != 4 || GetU32(data, 0) == 0 || GetU32(data, 0) > options_.maxBaud) {
        Refuse(kSystemPacket, subtype, data);
      } else {
        Answer(kSystemPacket, subtype, data);
      }
      return;
    case kSysEraseFlash:
      EraseFlash(data);
      return;
    default:
      Nak(kBoardNakUnknown, kSystemPacket, subtype);
  }
}

void Board::MemoryRequest(u8 subtype, std::span<const u8> data) {
  if (data.size() < kMemoryRequestSize) {
    Refuse(kSystemPacket, subtype);
    return;
  }
  u8 kind = data[0];
  u16 count = GetU16(data, 1);
  bool read = subtype == kSysReadMemory;
  bool kindKnown = kind == kAddressPhysical || kind == kAddressLogicalXpc || kind == kAddressLogicalRoot;
  // A write must carry exactly count bytes after its header; a read is limited only by its count.
  bool sizeFits = read ? count <= kMaxMemoryReadCount : data.size() - kMemoryRequestSize == count;
  if (!kindKnown || !sizeFits) {
    Refuse(kSystemPacket, subtype);
    return;
  }
  u32 physical = GetU32(data, 3);
  u16 logical = GetU16(data, 3);
  u8 page = kind == kAddressLogicalXpc ? data[5] : 0;
  auto storeOf = [&](u32 i) {
    if (kind == kAddressPhysical) return BusToStore(physical + i);
    // The address wraps at 16 bits: with logical 0xFFFF the second byte is the one at 0x0000.
    return LogicalToStore(static_cast<u16>(logical + i), page);
  };
  if (read) {
    std::vector<u8> answer(data.begin() + 1, data.begin() + 1 + kMemoryReadAnswerSkip);
    for (u32 i = 0; i < count; ++i) answer.push_back(ReadStore(storeOf(i)));
    Answer(kSystemPacket, subtype, answer);
    return;
  }
  for (u32 i = 0; i < count; ++i) WriteStore(storeOf(i), data[kMemoryRequestSize + i]);
  Answer(kSystemPacket, subtype);
}

void Board::EraseFlash(std::span<const u8> data) {
  u32 flashBus = phase_ == BoardPhase::kPilot ? kBoardHalf : 0;
  u32 end = data.size() == 4 ? GetU32(data, 0) : 0;
  // Data of the wrong size leaves end at 0, which is refused here in both phases. In the pilot
  // phase an end of 0x90000 erases store 0 to 0xFFFF.
  if (end <= flashBus || end > flashBus + kBoardHalf) {
    Refuse(kSystemPacket, kSysEraseFlash);
    return;
  }
  // The ID block at the top of flash is never erased.
  u32 count = std::min(end - flashBus, kBoardIdBlockStore);
  DropBreakpointsAt(0, count);
  for (u32 i = 0; i < count; ++i) cpu_.WritePhysical(i, 0xFF);
  Answer(kSystemPacket, kSysEraseFlash);
}

void Board::EnterBios() {
  phase_ = BoardPhase::kBios;
  ResetProgram();
}

void Board::HandleLoader(u8 subtype, std::span<const u8> data) {
  switch (subtype) {
    case kDbgNetPilotHeader:
      // [u32 baud][u16 7][u32 load address][u16 n][sum][1]
      if (data.size() >= 13) pilotAddress_ = GetU32(data, 6);
      Answer(kDebugPacket, subtype);
      return;
    case kDbgNetPilotData: {
      // [u32 baud][u16 n][n bytes]; a shorter packet stores what it carries.
      if (data.size() < 6) {
        Refuse(kDebugPacket, subtype);
        return;
      }
      // A count of 300 in a packet with 200 data bytes stores 200.
      std::size_t n = std::min<std::size_t>(GetU16(data, 4), data.size() - 6);
      for (std::size_t i = 0; i < n; ++i) WriteStore(BusToStore(pilotAddress_ + static_cast<u32>(i)), data[6 + i]);
      Answer(kDebugPacket, subtype);
      return;
    }
    case kDbgNetColdLoader:
      // The network loader resets the board to take the new loaders (sent
      // without waiting: no answer).
      ResetToBoot();
      return;
    case kDbgChallengeAnswer:
      return;  // sent without waiting: no answer
    case kDbgResetCommand:
      Answer(kDebugPacket, subtype);
      if (!data.empty() && data[0] == kResetCommandStandalone) {
        phase_ = BoardPhase::kBios;
        Start(true);
      }
      return;
    case kDbgPoll:
      if (phase_ == BoardPhase::kBios) {
        // Where the program is: a stop the peer may have missed shows here.
        const bool stopped = started_ && mode_ == Mode::kIdle;
        // 0 covers a running program and one not started; held means it has stopped but the report
        // still waits for output to be acknowledged.
        const u8 where = !stopped                       ? u8{0}
                         : heldStop_ == HeldStop::kNone ? kPollStateStopped
                                                        : kPollStateHeld;
        const u8 state[kPollStateSize] = {where,
                                          static_cast<u8>(stopsMade_ & 0xFF), static_cast<u8>(stopsMade_ >> 8)};
        Answer(kDebugPacket, subtype, state);
        return;
      }
      Answer(kDebugPacket, subtype);
      return;
    case kDbgNetBaud:
    case kDbgChallengeCommand:
    case kDbgNetBiosFile:
    case kDbgReserved59:
      Answer(kDebugPacket, subtype);
      return;
    default:
      Nak(kBoardNakUnknown, kDebugPacket, subtype);
  }
}
