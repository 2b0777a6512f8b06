/*
 * Turns a packet into the bytes of one frame, and received bytes back into packets. BuildFrame
 * puts a checked header, the data and a check word over both in a row; on a serial link it adds a
 * leading flag and escapes the bytes that could be mistaken for control bytes. FrameDecoder goes
 * the other way one byte at a time: Push finds frame starts and undoes the escapes, then Take
 * fills header, data and check word in turn. Its state lasts between calls, so a frame may arrive
 * in pieces of any size.
 */
#include "link/frame.h"

#include "link/link_codes.h"

// Keeps two running sums, a of the bytes and b of the values of a, and returns a in the high byte.
// Since the seed is split the same way, the result for one block can seed the next: header, then
// data, gives the same word as both in one run.
u16 LinkChecksum(const u8* bytes, std::size_t count, u16 seed) {
  unsigned a = seed >> 8;
  unsigned b = seed & 0xFF;
  for (std::size_t i = 0; i < count; ++i) {
    a += bytes[i];
    // Adds the carry back in, which takes off 255: 80h + 90h = 110h becomes 11h. A byte FFh thus
    // leaves a nonzero sum as it was, just as 00h does.
    if (a > 0xFF) a = (a + 1) & 0xFF;
    b += a;
    if (b > 0xFF) b = (b + 1) & 0xFF;
  }
  return static_cast<u16>((a << 8) | b);
}

namespace {

void PutWord(u8* at, u16 value) {
  at[0] = static_cast<u8>(value & 0xFF);
  at[1] = static_cast<u8>(value >> 8);
}

u16 GetWord(const u8* at) { return static_cast<u16>(at[0] | (at[1] << 8)); }

}  // namespace

PacketHeader MakePacketHeader(u8 type, u8 subtype, u16 dataLength) {
  PacketHeader header{kHeaderStartByte, 0, type, subtype};
  PutWord(&header[4], dataLength);
  // Comes last because the check covers the six bytes before it, the length included.
  PutWord(&header[6], LinkChecksum(header.data(), 6, kFrameCheckSeed));
  return header;
}

bool HeaderCheckMatches(const PacketHeader& header) {
  return GetWord(&header[6]) == LinkChecksum(header.data(), 6, kFrameCheckSeed);
}

u16 HeaderDataLength(const PacketHeader& header) { return GetWord(&header[4]); }

// Appends to out without clearing it, so BuildFrame can add the parts one after another.
void StuffBytes(std::span<const u8> bytes, std::vector<u8>& out) {
  for (u8 byte : bytes) {
    if (byte == kFrameFlag || byte == kFrameEscape) {
      out.push_back(kFrameEscape);
      out.push_back(static_cast<u8>(byte ^ kFrameEscapeXor));
    } else {
      out.push_back(byte);
    }
  }
}

// On kLinkErrTooLarge the frame is left empty. Both checks are computed over the plain bytes,
// before any escaping, so the decoder must undo the escapes before it compares.
int BuildFrame(FrameKind kind, u8 type, u8 subtype, std::span<const u8> data, std::vector<u8>& frame) {
  frame.clear();
  if (data.size() > kMaxSendDataLength) return kLinkErrTooLarge;
  const PacketHeader header = MakePacketHeader(type, subtype, static_cast<u16>(data.size()));
  u8 check[kFrameCheckSize];
  PutWord(check, LinkChecksum(data, LinkChecksum(header, kFrameCheckSeed)));
  if (kind == FrameKind::kSerial) {
    // The worst case: the flag, then every other byte escaped into two.
    frame.reserve(1 + 2 * (kPacketHeaderSize + data.size() + kFrameCheckSize));
    frame.push_back(kFrameFlag);
    StuffBytes(header, frame);
    StuffBytes(data, frame);
    StuffBytes(check, frame);
  } else {
    // Sized first and filled in place (an insert of the small header trips a
    // false bounds warning of the optimiser).
    frame.resize(kPacketHeaderSize + data.size() + kFrameCheckSize);
    u8* out = frame.data();
    for (u8 b : header) *out++ = b;
    for (u8 b : data) *out++ = b;
    for (u8 b : check) *out++ = b;
  }
  return kLinkOk;
}

// Also clears the count of dropped frames, which StartFrame leaves alone so that it adds up from
// frame to frame.
void FrameDecoder::Reset() {
  state_ = State::kHunt;
  escaped_ = false;
  got_ = 0;
  expected_ = 0;
  data_.clear();
  frame_ = DecodedFrame{};
  dropped_ = 0;
}

bool FrameDecoder::StartsFrame(u8 byte) const {
  return kind_ == FrameKind::kSerial ? byte == kFrameFlag : byte == kHeaderStartByte;
}

// A serial frame starts with its flag, which is not part of the header; a TCP
// frame starts with its first header byte.
void FrameDecoder::StartFrame(u8 byte) {
  escaped_ = false;
  got_ = 0;
  expected_ = 0;
  data_.clear();
  frame_ = DecodedFrame{};
  state_ = State::kHeader;
  if (kind_ == FrameKind::kTcp) frame_.header[got_++] = byte;
}

// The failure is not reported yet: Push returns kBad with the next byte, unless that byte starts a
// new frame, in which case the bad one only adds to dropped_. The header is kept for the receiver
// of the event.
FrameEvent FrameDecoder::Fail() {
  frame_.error = kLinkErrBadFrame;
  frame_.data = {};
  data_.clear();
  state_ = State::kBad;
  return FrameEvent::kNone;
}

// A completed frame must be read before the next call. Bytes that reach Take have their escapes
// undone, so its counts are of plain bytes.
FrameEvent FrameDecoder::Push(u8 byte) {
  // The bytes of a completed frame are given up once the next byte arrives.
  frame_.data = {};
  // Tested before the state and the escape, so a flag restarts the decoder even in the middle of a
  // frame. The unfinished frame is counted as dropped; after a good one the state is kHunt and
  // nothing is counted.
  if (kind_ == FrameKind::kSerial && byte == kFrameFlag) {
    if (state_ != State::kHunt) ++dropped_;
    StartFrame(byte);
    return FrameEvent::kNone;
  }
  if (state_ == State::kBad) {
    // True here for TCP only, as a serial flag has already been handled above.
    if (StartsFrame(byte)) {
      ++dropped_;
      StartFrame(byte);
      return FrameEvent::kNone;
    }
    state_ = State::kHunt;
    return FrameEvent::kBad;
  }
  if (state_ == State::kHunt) {
    // TCP has no flag, so any byte opens a header here; a wrong first byte is found once the
    // header is full.
    if (kind_ == FrameKind::kTcp) StartFrame(byte);
    return FrameEvent::kNone;
  }
  if (kind_ == FrameKind::kSerial) {
    if (escaped_) {
      escaped_ = false;
      byte = static_cast<u8>(byte ^ kFrameEscapeXor);
    } else if (byte == kFrameEscape) {
      escaped_ = true;
      return FrameEvent::kNone;
    }
  }
  return Take(byte);
}

FrameEvent FrameDecoder::Take(u8 byte) {
  switch (state_) {
    case State::kHeader:
      frame_.header[got_++] = byte;
      if (got_ < kPacketHeaderSize) return FrameEvent::kNone;
      frame_.headerComplete = true;
      expected_ = HeaderDataLength(frame_.header);
      // The start and reserved bytes are fixed; checking them also covers the
      // check word's blind spot, a byte turned from 0x00 into 0xFF.
      if (frame_.header[0] != kHeaderStartByte || frame_.header[1] != 0 || expected_ > kMaxReceiveDataLength ||
          !HeaderCheckMatches(frame_.header)) {
        return Fail();
      }
      // Reached only after the length has passed its limit and the header its check, so a damaged
      // length cannot ask for a huge buffer.
      data_.reserve(expected_);
      // The check word reuses this counter as its index. A packet without data goes straight to
      // kCheck, as kData would take a byte before comparing lengths.
      got_ = 0;
      state_ = expected_ > 0 ? State::kData : State::kCheck;
      return FrameEvent::kNone;
    case State::kData:
      data_.push_back(byte);
      if (data_.size() == expected_) state_ = State::kCheck;
      return FrameEvent::kNone;
    case State::kCheck: {
      check_[got_++] = byte;
      if (got_ < kFrameCheckSize) return FrameEvent::kNone;
      const u16 want = LinkChecksum(data_, LinkChecksum(frame_.header, kFrameCheckSeed));
      if (GetWord(check_.data()) != want) return Fail();
      state_ = State::kHunt;
      frame_.data = data_;
      return FrameEvent::kGood;
    }
    case State::kHunt:
    case State::kBad:
      break;
  }
  return FrameEvent::kNone;
}
