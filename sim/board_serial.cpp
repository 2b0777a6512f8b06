/*
 * Plays the board's end of the serial line, one byte at a time, as a state machine. Triplets are
 * swallowed until the end triplet opens the loader, which takes memory commands or a pilot header.
 * The pilot's data goes to the store, and from then on the line carries framed packets for the
 * board. The reset cue leads back to the start from the states that watch for it, and a long
 * silence drops whatever was half received.
 */
#include "sim/board_serial.h"

#include <algorithm>

namespace {

constexpr u32 kResetCue = 0x805040;
constexpr u8 kEndTriplet[] = {0x80, 0x24, 0x80};
constexpr std::size_t kPilotHeaderSize = 7;
constexpr std::size_t kCommandSize = 6;
constexpr u8 kAck = 0x06;
constexpr u8 kNak = 0x15;
constexpr u8 kWriteMemory = 0xA1, kReadMemory = 0xA2, kReadByte = 0xA3, kReadWord = 0xA4;

u8 Sum8(const u8* bytes, std::size_t count) {
  u8 sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<u8>(sum + bytes[i]);
  return sum;
}

}  // namespace

void BoardSerialLine::Receive(std::span<const u8> bytes, i32 nowMs) {
  for (u8 byte : bytes) Take(byte, nowMs);
}

void BoardSerialLine::SendPacket(u8 type, u8 subtype, std::span<const u8> data) {
  std::vector<u8> frame;
  // A frame that cannot be built is not sent; 0 means success.
  if (BuildFrame(FrameKind::kSerial, type, subtype, data, frame) == 0) writer_(frame);
}

void BoardSerialLine::Write(std::initializer_list<u8> bytes) {
  writer_(std::span<const u8>(bytes.begin(), bytes.size()));
}

void BoardSerialLine::Reset() {
  state_ = State::kBootstrap;
  part_.clear();
  decoder_.Reset();
  // cue_ keeps its old bytes, but with the count at 0 three new ones are needed for a match.
  cueLength_ = 0;
}

void BoardSerialLine::Take(u8 byte, i32 nowMs) {
  // A transfer that went silent is abandoned; a header or command cut off
  // starts again.
  bool gap = haveLastByte_ && nowMs - lastByteMs_ > kSerialGapMs;
  lastByteMs_ = nowMs;
  haveLastByte_ = true;
  // The late byte itself is not lost: it becomes the first of a new triplet.
  if (gap && (state_ == State::kPilotData || state_ == State::kWriteData)) Reset();
  if (gap && state_ == State::kLoader) part_.clear();
  if (gap && state_ == State::kFramed) decoder_.Reset();

  // Inside pilot or write data, or within a frame, the cue's bytes may be plain content, so they
  // are not looked for there.
  bool watched = state_ == State::kBootstrap || state_ == State::kLoader ||
                 (state_ == State::kFramed && !decoder_.InFrame() && !decoder_.BadFramePending() &&
                  byte != kFrameFlag);
  if (watched) {
    cue_ = (cue_ << 8 | byte) & 0xFFFFFF;
    ++cueLength_;
    if (cueLength_ >= 3 && cue_ == kResetCue) {
      board_.ResetToBoot();
      Reset();
      return;
    }
  } else {
    cueLength_ = 0;
  }
  switch (state_) {
    case State::kBootstrap: Bootstrap(byte); return;
    case State::kLoader: Loader(byte); return;
    case State::kPilotData: PilotData(byte); return;
    case State::kWriteData: WriteData(byte); return;
    case State::kFramed: Framed(byte); return;
  }
}

void BoardSerialLine::Bootstrap(u8 byte) {
  // Bytes are grouped strictly in threes, so the end triplet counts only when it is aligned with
  // the groups.
  part_.push_back(byte);
  if (part_.size() < 3) return;
  bool end = std::equal(part_.begin(), part_.end(), std::begin(kEndTriplet));
  part_.clear();
  if (end) {
    state_ = State::kLoader;
    cueLength_ = 0;
  }
}

void BoardSerialLine::Loader(u8 byte) {
  part_.push_back(byte);
  u8 first = part_[0];
  // The first byte decides the length: the two short reads are one byte, the other commands six,
  // and anything else is a seven-byte pilot header.
  if (first == kReadByte || first == kReadWord) {
    LoaderCommand();
    return;
  }
  bool command = first == kWriteMemory || first == kReadMemory;
  if (part_.size() < (command ? kCommandSize : kPilotHeaderSize)) return;
  if (command) {
    LoaderCommand();
    return;
  }
  u8 sum = Sum8(part_.data(), 6);
  // The sum goes back even when it is wrong, so the sender can see the mismatch; the loader then
  // waits for a new header.
  Write({sum});
  if (sum != part_[6]) {
    part_.clear();
    return;
  }
  // Low byte first: 00 00 08 00 gives 0x00080000.
  address_ = static_cast<u32>(part_[0]) | static_cast<u32>(part_[1]) << 8 | static_cast<u32>(part_[2]) << 16 |
             static_cast<u32>(part_[3]) << 24;
  remaining_ = static_cast<u32>(part_[4] | part_[5] << 8);
  offset_ = 0;
  check_ = kFrameCheckSeed;
  part_.clear();
  state_ = State::kPilotData;
  // An empty pilot has no data byte to trigger the answer, so the check is sent at once.
  if (remaining_ == 0) PilotData(0);
}

void BoardSerialLine::PilotData(u8 byte) {
  if (remaining_ > 0) {
    board_.WriteStore(board_.BusToStore(address_ + offset_), byte);
    // The check runs on from byte to byte, starting at the seed set with the header.
    check_ = LinkChecksum(&byte, 1, check_);
    ++offset_;
    --remaining_;
  }
  if (remaining_ > 0) return;
  Write({static_cast<u8>(check_), static_cast<u8>(check_ >> 8)});
  state_ = State::kFramed;
  decoder_.Reset();
  cueLength_ = 0;
}

// The one-byte reads carry no address: they use the one left by the last long command.
u8 BoardSerialLine::ReadLogical(u32 offset) const {
  return board_.ReadStore(board_.LogicalToStore(static_cast<u16>(commandAddress_ + offset), commandPage_));
}

void BoardSerialLine::LoaderCommand() {
  std::vector<u8> command;
  // Leaves part_ empty for the next command or for the data of a write.
  command.swap(part_);
  if (command[0] == kReadByte) {
    u8 v = ReadLogical(0);
    Write({v, static_cast<u8>(~v)});
    return;
  }
  if (command[0] == kReadWord) {
    u8 lo = ReadLogical(0), hi = ReadLogical(1);
    // Bytes 12 34 are followed by B9, the complement of their sum 46.
    Write({lo, hi, static_cast<u8>(~(lo + hi))});
    return;
  }
  if (Sum8(command.data(), 5) != command[5]) {
    Write({kNak});
    return;
  }
  commandAddress_ = static_cast<u16>(command[2] | command[3] << 8);
  commandPage_ = command[4];
  remaining_ = command[1];
  Write({kAck});
  if (command[0] == kReadMemory) {
    std::vector<u8> data;
    for (u32 i = 0; i < remaining_; ++i) data.push_back(ReadLogical(i));
    data.push_back(Sum8(data.data(), data.size()));
    writer_(data);
    return;
  }
  offset_ = 0;
  writeSum_ = 0;
  state_ = State::kWriteData;
}

// Bytes are held in part_ until the one after the last, the sum, agrees; a damaged block thus
// changes no memory. With a count of 0 the first byte is already the sum.
void BoardSerialLine::WriteData(u8 byte) {
  if (offset_ < remaining_) {
    part_.push_back(byte);
    writeSum_ = static_cast<u8>(writeSum_ + byte);
    ++offset_;
    return;
  }
  if (byte == writeSum_) {
    for (u32 i = 0; i < part_.size(); ++i)
      board_.WriteStore(board_.LogicalToStore(static_cast<u16>(commandAddress_ + i), commandPage_), part_[i]);
  }
  Write({byte == writeSum_ ? kAck : kNak});
  part_.clear();
  state_ = State::kLoader;
}

void BoardSerialLine::Framed(u8 byte) {
  if (decoder_.Push(byte) != FrameEvent::kGood) return;  // a bad frame is dropped: the peer asks again
  const DecodedFrame& frame = decoder_.Frame();
  std::vector<u8> data(frame.data.begin(), frame.data.end());
  board_.HandlePacket(frame.Type(), frame.Subtype(), data);
}
