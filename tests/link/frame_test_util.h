// Helpers of the frame tests: hex byte strings and a decoder that collects
// what it reports.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "link/frame.h"

// Turns hex text into bytes. Blanks are skipped wherever they stand and both letter cases work;
// another character or an odd number of digits aborts the run, so a mistyped test frame cannot
// pass for data.
inline std::vector<u8> HexBytes(std::string_view text) {
  std::vector<u8> out;
  std::string_view digits = "0123456789ABCDEF";
  // -1 means that no first digit is waiting for its partner.
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    const auto at = digits.find(static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c));
    if (at == std::string_view::npos) std::abort();
    if (high < 0) {
      high = static_cast<int>(at);
    } else {
      // The position in digits is the digit's value: "7E" gives 7 * 16 + 14 = 126.
      out.push_back(static_cast<u8>(high * 16 + static_cast<int>(at)));
      high = -1;
    }
  }
  if (high >= 0) std::abort();
  return out;
}

// A copy of one decoder event. It owns its data, so it outlives the decoder it came from.
struct Received {
  FrameEvent event;
  u8 type;
  u8 subtype;
  bool headerComplete;
  int error;
  std::vector<u8> data;
};

// Feeds bytes in pieces of the given sizes (cycled) and collects each event.
inline std::vector<Received> DecodeAll(FrameDecoder& decoder, const std::vector<u8>& bytes,
                                       const std::vector<std::size_t>& pieces = {1}) {
  std::vector<Received> out;
  std::size_t at = 0;
  // pieces must not be empty and needs a size above zero, or the loop would not move on.
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    // The last piece is cut to what remains: 12 bytes with sizes 7, 1, 64 go in as 7, 1 and 4.
    const std::size_t n = std::min(pieces[i % pieces.size()], bytes.size() - at);
    decoder.Feed(std::span<const u8>(bytes.data() + at, n), [&](FrameEvent event, const DecodedFrame& frame) {
      out.push_back({event, frame.Type(), frame.Subtype(), frame.headerComplete, frame.error,
                     std::vector<u8>(frame.data.begin(), frame.data.end())});
    });
    at += n;
  }
  return out;
}

// Uses a new decoder, so a frame left unfinished at the end is lost. Tests that go on with more
// bytes use the overload above.
inline std::vector<Received> DecodeAll(FrameKind kind, const std::vector<u8>& bytes,
                                       const std::vector<std::size_t>& pieces = {1}) {
  FrameDecoder decoder(kind);
  return DecodeAll(decoder, bytes, pieces);
}

// Aborts if BuildFrame refuses the packet, so callers must stay within the send limit.
inline std::vector<u8> Frame(FrameKind kind, u8 type, u8 subtype, const std::vector<u8>& data) {
  std::vector<u8> frame;
  if (BuildFrame(kind, type, subtype, data, frame) != 0) std::abort();
  return frame;
}
