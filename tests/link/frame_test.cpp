/*
 * Checks the framing layer in both directions, what BuildFrame puts on the wire and what
 * FrameDecoder makes of it, for serial lines and for TCP. The first frame tests tie both to fixed
 * hex frames, so later ones can take their input from Frame. A frame is 02, 00, type, subtype,
 * length (low byte first), header check, data and data check; a serial line puts 7E in front and
 * escapes special bytes. The later tests corrupt, cut, overfill and join such frames, then look at
 * the events DecodeAll collects and at the decoder's own state.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "link/link_codes.h"
#include "link/packets.h"
#include "tests/link/frame_test_util.h"

namespace {

// Bytes as a connection of the kind sends them: flagged and stuffed on a
// serial line, bare over TCP.
std::vector<u8> OnWire(FrameKind kind, const std::vector<u8>& body) {
  if (kind == FrameKind::kTcp) return body;
  // The flag goes in ahead of the stuffing: passed through StuffBytes it would come out as the
  // pair 7D 5E and no longer mark a frame start.
  std::vector<u8> wire = {kFrameFlag};
  StuffBytes(body, wire);
  return wire;
}

// The check word holds two ones'-complement byte sums, where a carry out of eight bits is added
// back in. The high byte sums the data, the low byte sums the successive values of the first sum.
// For "abc" the first runs 61, C3, 27 (126 with its carry folded in) and the second 61, 25, 4C,
// which gives 274C.
TEST(LinkChecksum, KnownValuesAndChaining) {
  const std::vector<u8> abc = {'a', 'b', 'c'};
  EXPECT_EQ(LinkChecksum(abc, 0), 0x274C);
  EXPECT_EQ(LinkChecksum(HexBytes("CC"), 0), 0xCCCC);
  EXPECT_EQ(LinkChecksum(HexBytes("11 22 33"), 0xCCCC), 0x33DD);
  EXPECT_EQ(LinkChecksum(HexBytes("02 00 00 01 00 00"), 0), 0x030F);
  // The same poll header followed by its own check, low byte first. The data check of a frame also
  // runs over the header check, so a poll without data ends in 36 15.
  EXPECT_EQ(LinkChecksum(HexBytes("02 00 00 01 00 00 0F 03"), 0), 0x1536);
  // Ones'-complement sums: 0xFF stays 0xFF.
  EXPECT_EQ(LinkChecksum(HexBytes("FF"), 0), 0xFFFF);
  // A run continues from the result of an earlier one.
  const std::vector<u8> all = HexBytes("02 00 01 0E 01 00 3C 12 7E 99 FF 00 80");
  const std::span<const u8> span(all);
  // Both ends of the range count: at split 0 the first run is empty and must give back its seed of
  // 0, and at the full size the second run is empty and must give back the finished sum.
  for (std::size_t split = 0; split <= all.size(); ++split) {
    EXPECT_EQ(LinkChecksum(span.subspan(split), LinkChecksum(span.first(split), 0)), LinkChecksum(all, 0)) << split;
  }
}

// One packet and its exact bytes on the wire. Both strings are hex text for HexBytes, and data is
// the content before any stuffing.
struct FrameCase {
  FrameKind kind;
  u8 type;
  u8 subtype;
  const char* data;
  const char* wire;
};

// In the stdin frame the data byte 7E travels as 7D 5E, yet the length stays 1 and the check C9 DE
// is taken over the plain 7E. Stuffing is therefore the last step of sending and its removal the
// first of receiving.
const FrameCase kFrames[] = {
    {FrameKind::kSerial, kSystemPacket, kSysPoll, "", "7E 02 00 00 01 00 00 0F 03 36 15"},
    {FrameKind::kTcp, kSystemPacket, kSysPoll, "", "02 00 00 01 00 00 0F 03 36 15"},
    {FrameKind::kSerial, kDebugPacket, kDbgStdin, "7E", "7E 02 00 01 0E 01 00 3C 12 7D 5E C9 DE"},
    {FrameKind::kSerial, kDebugPacket, kDbgStdioAck, "", "7E 02 00 01 95 00 00 D0 98 3C 02"},
    {FrameKind::kSerial, kSystemPacket, kSysSetBaudRate | kSubtypeRefused, "00 08 07 00",
     "7E 02 00 00 46 04 00 E6 4C 00 08 07 00 BD 8E"},
    {FrameKind::kSerial, kSystemPacket, kSysSetBaudRate, "00 C2 01 00",
     "7E 02 00 00 06 04 00 26 0C 00 C2 01 00 D9 02"},
    {FrameKind::kSerial, kSystemPacket, kSysReadMemory, "00 80 00 45 23 01 00",
     "7E 02 00 00 02 07 00 20 0B 00 80 00 45 23 01 00 80 20"},
    {FrameKind::kSerial, kDebugPacket, kDbgToggleBreakpoint, "22 E1 0E 00 02 00 00",
     "7E 02 00 01 02 07 00 24 0C 22 E1 0E 00 02 00 00 BC 50"},
    {FrameKind::kSerial, kDebugPacket, kDbgSingleStep, "09", "7E 02 00 01 01 01 00 15 05 09 76 28"},
    {FrameKind::kSerial, kDebugPacket, kDbgStart, "", "7E 02 00 01 06 00 00 22 09 81 34"},
    {FrameKind::kTcp, kDebugPacket, kDbgChallengeCommand, "03", "02 00 01 38 01 00 BA 3C 03 1B 36"},
    {FrameKind::kTcp, kDebugPacket, kDbgChallenge, "01 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
     "02 00 01 3F 11 00 EF 53 01 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 85 10"},
    {FrameKind::kTcp, kDebugPacket, kDbgChallengeAnswer, "00000000000000000000000000000000",
     "02 00 01 3E 10 00 EA 51 00000000000000000000000000000000 8D 8D"},
};

TEST(Frame, EncodesAndDecodesTheKnownFrames) {
  for (const FrameCase& c : kFrames) {
    const std::vector<u8> data = HexBytes(c.data);
    const std::vector<u8> wire = HexBytes(c.wire);
    // The leftover byte shows that BuildFrame replaces the contents of its output and does not
    // append to them.
    std::vector<u8> built = {0xAA};
    EXPECT_EQ(BuildFrame(c.kind, c.type, c.subtype, data, built), kLinkOk);
    EXPECT_EQ(built, wire) << c.wire;

    FrameDecoder decoder(c.kind);
    for (std::size_t i = 0; i < wire.size(); ++i) {
      const FrameEvent event = decoder.Push(wire[i]);
      // The good event has to come with the very last byte. Earlier would mean the check was not
      // read in full, later would leave a packet waiting for the next one.
      ASSERT_EQ(event, i + 1 == wire.size() ? FrameEvent::kGood : FrameEvent::kNone) << c.wire << " at " << i;
    }
    EXPECT_EQ(decoder.Frame().Type(), c.type);
    EXPECT_EQ(decoder.Frame().Subtype(), c.subtype);
    EXPECT_EQ(decoder.Frame().error, 0);
    EXPECT_EQ(std::vector<u8>(decoder.Frame().data.begin(), decoder.Frame().data.end()), data) << c.wire;
  }
}

TEST(Frame, StuffsHeaderLengthAndKeepsUpperSubtypeBits) {
  // 126 is 0x7E, so the low length byte is itself a flag value and must be stuffed inside the
  // header.
  const std::vector<u8> data(126, 0x41);
  const std::vector<u8> wire = Frame(FrameKind::kSerial, kDebugPacket, kDbgStdio, data);
  // The length 7E 00 shows up as 7D 5E 00. The header check 4C 96 is still the sum over 02 00 01
  // 15 7E 00, the bytes before stuffing.
  const std::vector<u8> start = HexBytes("7E 02 00 01 15 7D 5E 00 4C 96");
  ASSERT_GE(wire.size(), start.size());
  EXPECT_TRUE(std::equal(start.begin(), start.end(), wire.begin()));
  const std::vector<Received> got = DecodeAll(FrameKind::kSerial, wire);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, data);

  FrameDecoder decoder(FrameKind::kSerial);
  DecodeAll(decoder, HexBytes("7E 02 00 01 95 00 00 D0 98 3C 02"));
  // Subtype gives the byte as received, 0x95, while SubtypeNumber takes off the upper bits and
  // leaves 0x15, the number that an acknowledgement shares with its packet.
  EXPECT_EQ(decoder.Frame().Subtype(), 0x95);
  EXPECT_EQ(decoder.Frame().SubtypeNumber(), kDbgStdio);
}

TEST(Frame, SizeLimitsOfSending) {
  std::vector<u8> frame;
  EXPECT_EQ(BuildFrame(FrameKind::kTcp, kSystemPacket, kSysWriteMemory, std::vector<u8>(kMaxSendDataLength, 1), frame),
            kLinkOk);
  // Eight header bytes and two data check bytes come on top of the data; TCP adds neither a flag
  // nor stuffing.
  EXPECT_EQ(frame.size(), kMaxSendDataLength + 10);
  // The worst case for a serial line: every data byte is a flag and takes two bytes on the wire,
  // and the result still has to fit the frame buffer.
  EXPECT_EQ(BuildFrame(FrameKind::kSerial, kSystemPacket, kSysWriteMemory,
                       std::vector<u8>(kMaxSendDataLength, kFrameFlag), frame),
            kLinkOk);
  EXPECT_LE(frame.size(), kFrameBufferSize);
  for (FrameKind kind : {FrameKind::kSerial, FrameKind::kTcp}) {
    // Old contents are put in so that the check below proves a refused frame leaves an empty
    // buffer, not stale bytes that a caller could send.
    frame = {1, 2, 3};
    EXPECT_EQ(BuildFrame(kind, kSystemPacket, kSysWriteMemory, std::vector<u8>(kMaxSendDataLength + 1, 1), frame),
              kLinkErrTooLarge);
    EXPECT_TRUE(frame.empty());
  }
}

// Every byte value as data, alone and beside every other: nothing but the
// first byte of a serial frame is a flag, and each comes back unchanged. The
// check bytes run through the special values on the way.
TEST(Frame, StuffsEverySpecialByteWherever) {
  std::size_t stuffedChecks = 0;
  // One decoder takes all 65536 frames in a row, so state left over from one frame would show up
  // in the next.
  FrameDecoder decoder(FrameKind::kSerial);
  std::vector<u8> wire;
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const std::vector<u8> data = {static_cast<u8>(first), static_cast<u8>(second)};
      ASSERT_EQ(BuildFrame(FrameKind::kSerial, kDebugPacket, kDbgStdio, data, wire), kLinkOk);
      ASSERT_EQ(std::count(wire.begin(), wire.end(), kFrameFlag), 1) << first << "," << second;
      const std::size_t specials = static_cast<std::size_t>(
          std::count_if(data.begin(), data.end(), [](u8 b) { return b == kFrameFlag || b == kFrameEscape; }));
      // Flag, 8 header bytes, 2 data, 2 check, one more byte per stuffed one.
      const std::size_t checkStuffed = wire.size() - 13 - specials;
      stuffedChecks += checkStuffed;
      FrameEvent last = FrameEvent::kNone;
      for (u8 byte : wire) last = decoder.Push(byte);
      ASSERT_EQ(last, FrameEvent::kGood) << first << "," << second;
      ASSERT_TRUE(std::equal(data.begin(), data.end(), decoder.Frame().data.begin(), decoder.Frame().data.end()));
    }
  }
  // Makes sure the loop did meet check bytes that needed stuffing; otherwise that path would go
  // untested without notice.
  EXPECT_GT(stuffedChecks, 0u);
  EXPECT_EQ(decoder.DroppedFrames(), 0u);
}

TEST(Frame, RoundTripsRandomPacketsInAnyPieces) {
  // The fixed seed gives the same packets on each run, so a failure can be repeated.
  std::mt19937 random(20261214);
  for (FrameKind kind : {FrameKind::kSerial, FrameKind::kTcp}) {
    std::vector<u8> stream;
    std::vector<std::vector<u8>> sent;
    std::vector<std::pair<u8, u8>> ids;
    for (int n = 0; n < 60; ++n) {
      // Lengths run from 0 to 299, which covers frames without data and lengths that need the high
      // byte.
      std::size_t length = random() % 300;
      // One frame of the largest size that may be sent goes in the middle of the stream, with
      // others on both sides.
      if (n == 7) length = kMaxSendDataLength;
      std::vector<u8> data(length);
      // About one byte in four is forced to 7D or 7E. Purely random bytes would hit these two only
      // about once in 128.
      for (u8& b : data) b = static_cast<u8>(random() % 4 == 0 ? kFrameEscape + random() % 2 : random());
      const u8 type = static_cast<u8>(random() % 2);
      const u8 subtype = static_cast<u8>(random());
      const std::vector<u8> frame = Frame(kind, type, subtype, data);
      stream.insert(stream.end(), frame.begin(), frame.end());
      sent.push_back(data);
      ids.emplace_back(type, subtype);
    }
    // The piece sizes are cycled, from one byte at a time up to the whole stream at once, so frame
    // borders and escape pairs fall at many places within a piece. The events must be the same for
    // each split.
    for (const std::vector<std::size_t>& pieces :
         std::vector<std::vector<std::size_t>>{{1}, {2, 3}, {7, 1, 64}, {4096}, {stream.size()}}) {
      const std::vector<Received> got = DecodeAll(kind, stream, pieces);
      ASSERT_EQ(got.size(), sent.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].event, FrameEvent::kGood);
        EXPECT_EQ(got[i].type, ids[i].first);
        EXPECT_EQ(got[i].subtype, ids[i].second);
        EXPECT_EQ(got[i].data, sent[i]) << i;
      }
    }
  }
}

// Flips every wire byte to every other value. The data holds no 0x00 or 0xFF
// bytes: the check word's ones'-complement sums cannot tell those two apart.
TEST(FrameDecoder, NoSingleByteCorruptionPassesAsGood) {
  // Besides the flag and the escape, the data has 5E and 5D, the bytes that follow an escape on
  // the wire, so a flip can turn one valid pair into another. Only the data check notices that.
  const std::vector<u8> data = HexBytes("7E 7D 11 5E 5D 20");
  const std::vector<u8> next = Frame(FrameKind::kSerial, kSystemPacket, kSysPoll, {});
  for (FrameKind kind : {FrameKind::kSerial, FrameKind::kTcp}) {
    const std::vector<u8> good = Frame(kind, kDebugPacket, kDbgStdin, data);
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (unsigned flip = 1; flip < 256; ++flip) {
        std::vector<u8> bad = good;
        bad[at] = static_cast<u8>(bad[at] ^ flip);
        FrameDecoder decoder(kind);
        // No event at all is fine too: a damaged first flag, for instance, leaves the decoder
        // waiting. Only a good event would be wrong.
        for (const Received& r : DecodeAll(decoder, bad)) {
          ASSERT_NE(r.event, FrameEvent::kGood) << "byte " << at << " xor " << flip;
        }
        // TCP has no flag to look for, so recovery after damage is asked of the serial line only.
        if (kind == FrameKind::kSerial) {
          // A serial line finds its feet again at the next flag.
          const std::vector<Received> after = DecodeAll(decoder, next);
          ASSERT_FALSE(after.empty());
          EXPECT_EQ(after.back().event, FrameEvent::kGood);
          EXPECT_EQ(after.back().subtype, kSysPoll);
        }
      }
    }
  }
}

TEST(FrameDecoder, DeclaredLengthLimit) {
  for (FrameKind kind : {FrameKind::kSerial, FrameKind::kTcp}) {
    // 32768 declared bytes are accepted, though no request may send that many.
    std::vector<u8> data(kMaxReceiveDataLength, 0x5A);
    const PacketHeader header = MakePacketHeader(kDebugPacket, kDbgWatchResults, 0x8000);
    // The data check goes on from the sum over the whole header, its own check bytes included.
    // Starting again from 0 would give a frame the decoder turns down.
    const u16 check = LinkChecksum(data, LinkChecksum(header, 0));
    std::vector<u8> body(header.begin(), header.end());
    body.reserve(body.size() + data.size() + 2);
    for (u8 b : data) body.push_back(b);  // an insert here trips a false bounds warning of the optimiser
    // Check words travel low byte first: 0x1536 goes out as 36 15.
    body.push_back(static_cast<u8>(check & 0xFF));
    body.push_back(static_cast<u8>(check >> 8));
    // Pieces of 1000 bytes spread the data over more than thirty calls of Feed.
    const std::vector<Received> got = DecodeAll(kind, OnWire(kind, body), {1000});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].event, FrameEvent::kGood);
    EXPECT_EQ(got[0].data.size(), kMaxReceiveDataLength);

    // 32769 fails at the header; the bytes after it never become data.
    const PacketHeader over = MakePacketHeader(kDebugPacket, kDbgWatchResults, 0x8001);
    FrameDecoder decoder(kind);
    // The header alone gives no event, although the frame has already failed. The decoder holds
    // the failure until the next byte shows whether to report or drop it.
    EXPECT_TRUE(DecodeAll(decoder, OnWire(kind, std::vector<u8>(over.begin(), over.end()))).empty());
    EXPECT_TRUE(decoder.BadFramePending());
    // 0x11 is no frame start on either kind of connection, so the first of these bytes brings out
    // the report. There are more of them than the declared length, so a decoder that took them as
    // data would have enough for a frame.
    const std::vector<Received> bad = DecodeAll(decoder, std::vector<u8>(40000, 0x11));
    ASSERT_GE(bad.size(), 1u);
    EXPECT_EQ(bad[0].event, FrameEvent::kBad);
    EXPECT_EQ(bad[0].error, kLinkErrBadFrame);
    // The header itself passed its check and only its length was refused, so type and subtype are
    // still there to tell which packet failed.
    EXPECT_TRUE(bad[0].headerComplete);
    EXPECT_EQ(bad[0].type, kDebugPacket);
    EXPECT_EQ(bad[0].subtype, kDbgWatchResults);
    EXPECT_TRUE(bad[0].data.empty());
    for (const Received& r : bad) EXPECT_NE(r.event, FrameEvent::kGood);
  }
}

// What a failed frame leads to depends on the byte after it: a frame start
// drops it and begins the next frame, anything else reports it.
TEST(FrameDecoder, FailedFrameIsReportedUnlessAFrameStartFollows) {
  // Each row gives the bytes and the count of good events, bad events and dropped frames. A frame
  // start is 7E on a serial line and 02 over TCP. In the first row the wrong header check is
  // complete at 04, but the report comes only with the 36 after it.
  const struct {
    FrameKind kind;
    const char* wire;
    std::size_t goods;
    std::size_t bads;
    std::size_t dropped;
  } cases[] = {
      // Header check wrong, then another byte / then a frame.
      {FrameKind::kSerial, "7E 02 00 00 01 00 00 0F 04 36", 0, 1, 0},
      {FrameKind::kSerial, "7E 02 00 00 01 00 00 0F 04 7E 02 00 00 01 00 00 0F 03 36 15", 1, 0, 1},
      {FrameKind::kTcp, "02 00 00 01 00 00 0F 04 36", 0, 1, 0},
      {FrameKind::kTcp, "02 00 00 01 00 00 0F 04 02 00 00 01 00 00 0F 03 36 15", 1, 0, 1},
      // Data check wrong.
      {FrameKind::kSerial, "7E 02 00 00 01 00 00 0F 03 36 16 00", 0, 1, 0},
      {FrameKind::kTcp, "02 00 00 01 00 00 0F 03 37 15 02 00 00 01 00 00 0F 03 36 15", 1, 0, 1},
      // Start byte and reserved byte are fixed.
      {FrameKind::kTcp, "03 00 00 01 00 00 15 04 00", 0, 1, 0},
      {FrameKind::kSerial, "7E 02 FF 00 01 00 00 0F 03 00", 0, 1, 0},
      // A frame start in the middle cuts off the frame in progress.
      {FrameKind::kSerial, "7E 02 00 00 01 7E 02 00 00 01 00 00 0F 03 36 15", 1, 0, 1},
      // Bytes before the first flag are ignored.
      {FrameKind::kSerial, "00 FF 7D 02 5E 7E 02 00 00 01 00 00 0F 03 36 15", 1, 0, 0},
      // A pending escape does not survive a frame start.
      {FrameKind::kSerial, "7E 02 7D 7E 02 00 00 01 00 00 0F 03 36 15", 1, 0, 1},
  };
  // The two fixed-byte rows carry checks that match their headers, so the sums alone would let
  // them through. 15 04 is right for 03 00 00 01 00 00, and FF in place of the reserved 00 leaves
  // 0F 03 unchanged, because FF counts as zero in a ones'-complement sum.
  for (const auto& c : cases) {
    FrameDecoder decoder(c.kind);
    const std::vector<Received> got = DecodeAll(decoder, HexBytes(c.wire));
    std::size_t goods = 0, bads = 0;
    for (const Received& r : got) {
      if (r.event == FrameEvent::kGood) ++goods;
      if (r.event == FrameEvent::kBad) {
        ++bads;
        EXPECT_EQ(r.error, kLinkErrBadFrame);
        EXPECT_TRUE(r.data.empty());
      }
    }
    EXPECT_EQ(goods, c.goods) << c.wire;
    EXPECT_EQ(bads, c.bads) << c.wire;
    // A dropped frame raises no event, so this counter is the only trace of it.
    EXPECT_EQ(decoder.DroppedFrames(), c.dropped) << c.wire;
  }
}

TEST(FrameDecoder, TruncatedFrameYieldsNothing) {
  for (FrameKind kind : {FrameKind::kSerial, FrameKind::kTcp}) {
    const std::vector<u8> whole = Frame(kind, kDebugPacket, kDbgStdio, HexBytes("41 42 43"));
    // Starts at 1 because before the first byte no frame is in progress. On a serial line the flag
    // alone is enough to be in one.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      FrameDecoder decoder(kind);
      EXPECT_TRUE(DecodeAll(decoder, std::vector<u8>(whole.begin(), whole.begin() + static_cast<long>(cut))).empty());
      EXPECT_TRUE(decoder.InFrame()) << cut;
      // The rest completes it.
      const std::vector<Received> rest =
          DecodeAll(decoder, std::vector<u8>(whole.begin() + static_cast<long>(cut), whole.end()));
      ASSERT_EQ(rest.size(), 1u);
      EXPECT_EQ(rest[0].event, FrameEvent::kGood);
      EXPECT_EQ(rest[0].data, HexBytes("41 42 43"));
    }
  }
}

TEST(FrameDecoder, ResetForgetsAFrameInProgress) {
  FrameDecoder decoder(FrameKind::kSerial);
  // Stops right after an escape, so Reset has both a partial header and a pending escape to
  // forget.
  DecodeAll(decoder, HexBytes("7E 02 00 01 7D"));
  decoder.Reset();
  EXPECT_FALSE(decoder.InFrame());
  // This is a complete poll without its flag. After Reset a serial decoder must skip it, as it
  // skips anything ahead of the first flag.
  EXPECT_TRUE(DecodeAll(decoder, HexBytes("02 00 00 01 00 00 0F 03 36 15")).empty());
  const std::vector<Received> got = DecodeAll(decoder, HexBytes("7E 02 00 00 01 00 00 0F 03 36 15"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].event, FrameEvent::kGood);
}

}  // namespace
