// A connection whose far end is a script in the test, on a headless host with
// the test clock: what the link writes is decoded into packets for the script,
// and the script answers with bytes that arrive at the times it chooses.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "frame_test_util.h"
#include "link/connection.h"
#include "link/headless_host.h"
#include "link/link_codes.h"

struct SentPacket {
  u8 type;
  u8 subtype;
  std::vector<u8> data;
  i64 atMs;
};

class ScriptedConnection : public Connection {
 public:
  using Script = std::function<void(ScriptedConnection& link, const SentPacket& packet)>;

  ScriptedConnection(HeadlessHost& host, FrameKind kind = FrameKind::kSerial)
      : Connection(host, kind), host_(host), peer_(kind) {}
  ~ScriptedConnection() override { StopReader(); }

  int Start() { return StartReader(false); }
  void Close() {
    MarkClosed();
    StopReader();
  }
  void EndWith(int code) { End(code); }

  void SetScript(Script script) { script_ = std::move(script); }
  // Bytes from the peer, arriving after delayMs.
  void Arrive(std::vector<u8> bytes, i64 delayMs = 0) {
    host_.PostAt(this, host_.NowMs() + delayMs, [this, bytes] { ReceiveBytes(bytes); });
  }
  void Answer(u8 type, u8 subtype, const std::vector<u8>& data = {}, i64 delayMs = 0) {
    Arrive(Frame(Kind(), type, subtype, data), delayMs);
  }

  std::vector<SentPacket> sent;
  std::vector<u8> wire;  // every byte written

 protected:
  int WriteBytes(std::span<const u8> bytes) override {
    wire.insert(wire.end(), bytes.begin(), bytes.end());
    peer_.Feed(bytes, [&](FrameEvent event, const DecodedFrame& frame) {
      if (event != FrameEvent::kGood) return;
      sent.push_back({frame.Type(), frame.Subtype(), std::vector<u8>(frame.data.begin(), frame.data.end()),
                      host_.NowMs()});
      if (script_) script_(*this, sent.back());
    });
    return kLinkOk;
  }
  int ReadSome(std::span<u8>, std::size_t& got) override {
    got = 0;
    return kLinkOk;
  }
  void WakeReader() override {}

 private:
  HeadlessHost& host_;
  FrameDecoder peer_;
  Script script_;
};
