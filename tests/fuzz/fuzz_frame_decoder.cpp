// The frame decoder over any bytes in any pieces, serial and TCP: nothing may
// crash, a good frame must hold its checks and encode back to the same packet,
// and a bad one must carry the bad-frame code and no data.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "link/frame.h"
#include "link/link_codes.h"

namespace {

void Check(FrameKind kind, FrameEvent event, const DecodedFrame& frame) {
  if (event == FrameEvent::kBad) {
    if (frame.error != kLinkErrBadFrame || !frame.data.empty()) std::abort();
    return;
  }
  if (!frame.headerComplete || !HeaderCheckMatches(frame.header) || frame.error != 0) std::abort();
  if (frame.data.size() != HeaderDataLength(frame.header) || frame.data.size() > kMaxReceiveDataLength) std::abort();
  if (frame.data.size() > kMaxSendDataLength) return;
  std::vector<u8> wire;
  if (BuildFrame(kind, frame.Type(), frame.Subtype(), frame.data, wire) != kLinkOk) std::abort();
  FrameDecoder again(kind);
  FrameEvent last = FrameEvent::kNone;
  for (u8 byte : wire) last = again.Push(byte);
  if (last != FrameEvent::kGood || again.Frame().header != frame.header ||
      !std::equal(frame.data.begin(), frame.data.end(), again.Frame().data.begin(), again.Frame().data.end())) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::span<const u8> bytes(data + 1, size - 1);
  for (FrameKind kind : {FrameKind::kSerial, FrameKind::kTcp}) {
    FrameDecoder decoder(kind);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      decoder.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)),
                   [kind](FrameEvent event, const DecodedFrame& frame) { Check(kind, event, frame); });
    }
  }
  return 0;
}
