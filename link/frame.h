// Frames of the target link. Every packet travels with an 8-byte header and a
// 16-bit check word; on a serial line the frame starts with a flag byte and is
// byte-stuffed, over TCP it is sent bare. Encoding and decoding only: no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/types.h"

constexpr u8 kFrameFlag = 0x7E;
constexpr u8 kFrameEscape = 0x7D;
constexpr u8 kFrameEscapeXor = 0x20;
constexpr u8 kHeaderStartByte = 0x02;
constexpr std::size_t kPacketHeaderSize = 8;
constexpr std::size_t kFrameCheckSize = 2;
// The largest data a request may carry, and the largest declared length a
// receiver accepts.
constexpr std::size_t kMaxSendDataLength = 16384;
constexpr std::size_t kMaxReceiveDataLength = 32768;
// Enough for the largest stuffed frame.
constexpr std::size_t kFrameBufferSize = 65584;
constexpr u16 kFrameCheckSeed = 0;
// The subtype byte: handler number, refusal bit and acknowledgement bit.
constexpr u8 kSubtypeNumberMask = 0x3F;
constexpr u8 kSubtypeRefused = 0x40;
constexpr u8 kSubtypeAcknowledge = 0x80;

enum class FrameKind { kSerial, kTcp };

using PacketHeader = std::array<u8, kPacketHeaderSize>;

// The check word: two ones'-complement running sums (A high, B low) started
// from seed, or from the result of an earlier run. Sent low byte first.
u16 LinkChecksum(const u8* bytes, std::size_t count, u16 seed);
inline u16 LinkChecksum(std::span<const u8> bytes, u16 seed) {
  return LinkChecksum(bytes.data(), bytes.size(), seed);
}

// The header of a packet with dataLength bytes, its header check filled in.
PacketHeader MakePacketHeader(u8 type, u8 subtype, u16 dataLength);
// True when bytes 6-7 hold the check word of bytes 0-5.
bool HeaderCheckMatches(const PacketHeader& header);
u16 HeaderDataLength(const PacketHeader& header);

// Appends bytes to out with 0x7E and 0x7D sent as 0x7D, byte XOR 0x20.
void StuffBytes(std::span<const u8> bytes, std::vector<u8>& out);

// Replaces frame with the frame of the packet (type, subtype, data). More than
// kMaxSendDataLength data bytes: kLinkErrTooLarge and frame left empty.
int BuildFrame(FrameKind kind, u8 type, u8 subtype, std::span<const u8> data, std::vector<u8>& frame);

// What one received byte completed.
enum class FrameEvent {
  kNone,  // nothing yet
  kGood,  // a frame whose header and data checks hold
  kBad,   // a frame that failed: a start or reserved byte, the declared length
          // or a check word is wrong
};

// A frame as the decoder holds it after a kGood or kBad event, valid until the
// next byte is pushed. For a bad frame the header fields are valid only when
// headerComplete is set, and the data never is.
struct DecodedFrame {
  PacketHeader header{};
  bool headerComplete = false;
  std::span<const u8> data;
  int error = 0;  // kLinkErrBadFrame for a bad frame

  u8 Type() const { return header[2]; }
  u8 Subtype() const { return header[3]; }
  u8 SubtypeNumber() const { return header[3] & kSubtypeNumberMask; }
};

// Incremental receiver of one byte stream. Serial: bytes before a flag are
// ignored, a flag anywhere starts a new frame (and clears a pending escape).
// TCP: any byte while idle starts a frame. A failed frame is held until the
// next byte: when that byte starts a frame the failed one is dropped (counted
// in DroppedFrames), otherwise the byte is consumed and kBad is reported.
// A declared length above kMaxReceiveDataLength fails at the header, so the
// decoder never holds more than that many data bytes.
class FrameDecoder {
 public:
  explicit FrameDecoder(FrameKind kind) : kind_(kind) {}

  FrameEvent Push(u8 byte);
  // Pushes bytes in order and calls onFrame(event, frame) for each good or bad
  // frame.
  template <typename OnFrame>
  void Feed(std::span<const u8> bytes, OnFrame&& onFrame) {
    for (u8 byte : bytes) {
      FrameEvent event = Push(byte);
      if (event != FrameEvent::kNone) onFrame(event, frame_);
    }
  }

  const DecodedFrame& Frame() const { return frame_; }
  // A failed frame waits for the next byte to decide whether it is reported.
  bool BadFramePending() const { return state_ == State::kBad; }
  // True while a frame has started and is not complete.
  bool InFrame() const { return state_ == State::kHeader || state_ == State::kData || state_ == State::kCheck; }
  // Frames cut off by a new frame start, and failed frames dropped that way.
  std::size_t DroppedFrames() const { return dropped_; }
  void Reset();

 private:
  enum class State { kHunt, kHeader, kData, kCheck, kBad };

  bool StartsFrame(u8 byte) const;
  void StartFrame(u8 byte);
  FrameEvent Take(u8 byte);
  FrameEvent Fail();

  FrameKind kind_;
  State state_ = State::kHunt;
  bool escaped_ = false;
  std::size_t got_ = 0;
  std::size_t expected_ = 0;
  std::array<u8, kFrameCheckSize> check_{};
  std::vector<u8> data_;
  DecodedFrame frame_;
  std::size_t dropped_ = 0;
};
