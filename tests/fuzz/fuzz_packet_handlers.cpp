// Whatever a board sends while a request waits: the frames reach the program's
// packet handlers and the waiting request; nothing may crash, an answer never
// lands past its request's buffer, and the wait ends within its time-outs.
// The datagram and challenge decoders get the same bytes.
#include <cstdlib>
#include <span>
#include <vector>

#include "link/challenge.h"
#include "link/connection.h"
#include "link/discovery.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/packets.h"
#include "link/target_comm.h"
#include "platform/ui_facade.h"

namespace {

class FuzzConnection : public Connection {
 public:
  FuzzConnection(HeadlessHost& host, FrameKind kind) : Connection(host, kind) { StartReader(false); }
  ~FuzzConnection() override { StopReader(); }

 protected:
  int WriteBytes(std::span<const u8>) override { return kLinkOk; }
  int ReadSome(std::span<u8>, std::size_t& got) override {
    got = 0;
    return kLinkOk;
  }
  void WakeReader() override {}
};

constexpr u8 kRequests[][2] = {{kSystemPacket, kSysReadMemory}, {kSystemPacket, kSysBoardInfo},
                               {kDebugPacket, kDbgOptions},     {kDebugPacket, kDbgReadRegisters},
                               {kDebugPacket, kDbgStart},       {kSystemPacket, kSysPoll}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  static RecordingUi ui;
  SetUi(&ui);
  ui.boxes.clear();
  const std::span<const u8> bytes(data + 2, size - 2);

  BoardReply reply;
  (void)ParseDiscoveryReply(bytes, reply);
  Md5Digest answer{};
  const Md5Digest pass{};
  (void)AnswerChallengeData(bytes, &pass, answer);

  HeadlessHost host(HeadlessHost::Clock::kTest);
  TargetLink link(host);
  TargetComm comm(link);
  FuzzConnection connection(host, (data[0] & 1) != 0 ? FrameKind::kSerial : FrameKind::kTcp);
  connection.RegisterCatalogue({});
  comm.RegisterPacketHandlers(connection);
  connection.SetTimeout(100);
  connection.SetRetries(data[0] >> 6);
  // The bytes arrive in two pieces while the request waits.
  const std::size_t half = bytes.size() / 2;
  host.PostAt(nullptr, 10, [&] { connection.ReceiveBytes(bytes.first(half)); });
  host.PostAt(nullptr, 60, [&] { connection.ReceiveBytes(bytes.subspan(half)); });

  const auto& request = kRequests[data[1] % std::size(kRequests)];
  const std::size_t capacity = data[1] / 8;
  std::vector<u8> buffer(capacity + 1, 0xA5);
  std::size_t length = 0;
  const i64 start = host.NowMs();
  const int code = connection.Request(request[0], request[1], std::vector<u8>(7, 0),
                                      std::span<u8>(buffer.data(), capacity), &length);
  if (host.NowMs() - start > 100 * ((data[0] >> 6) + 1)) std::abort();
  if (length > capacity || buffer[capacity] != 0xA5) std::abort();
  if (code != kLinkOk && length != 0) std::abort();
  host.RunPending();
  SetUi(nullptr);
  return 0;
}
