// The simulated board under any bytes: a serial line in every phase and
// packets straight to the monitors, with programs the bytes write and start.
// Nothing may crash or hang, and no packet the board sends may be larger than
// a frame carries.
#include <cstdlib>
#include <span>
#include <vector>

#include "link/frame.h"
#include "platform/types.h"
#include "sim/board.h"
#include "sim/board_serial.h"

namespace {

BoardOptions SmallBudgets(CpuKind cpu) {
  BoardOptions options;
  options.cpu = cpu;
  options.startBudget = 2000;
  options.stopBudget = 500;
  options.watchBudget = 500;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  const bool serial = (data[0] & 1) != 0;
  const CpuKind cpu = (data[0] & 2) != 0 ? CpuKind::Z180 : CpuKind::Quendle;
  Board board(SmallBudgets(cpu));
  std::size_t sent = 0;
  auto check = [&sent](std::span<const u8> bytes) {
    sent += bytes.size();
    if (bytes.size() > kFrameBufferSize) std::abort();
  };
  BoardSerialLine line(board, check);
  board.SetSink([&](u8 type, u8 subtype, std::span<const u8> bytes) {
    if (bytes.size() > kMaxSendDataLength) std::abort();
    line.SendPacket(type, subtype, bytes);
  });
  std::span<const u8> rest(data + 1, size - 1);
  if (serial) {
    // Pieces of the stream with a clock that moves by the piece's first byte.
    i32 now = 0;
    while (!rest.empty()) {
      std::size_t piece = 1 + rest[0] % 32;
      now += rest[0];
      piece = std::min(piece, rest.size());
      line.Receive(rest.first(piece), now);
      board.Tick(now);
      board.Run(200);
      rest = rest.subspan(piece);
    }
    return 0;
  }
  // Packets: [type][subtype][length][data].
  while (rest.size() >= 3) {
    u8 type = rest[0] & 1;
    u8 subtype = rest[1];
    std::size_t length = std::min<std::size_t>(rest[2], rest.size() - 3);
    board.HandlePacket(type, subtype, rest.subspan(3, length));
    board.Run(200);
    rest = rest.subspan(3 + length);
  }
  return 0;
}
