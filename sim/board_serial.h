// The board's end of a serial line. After the reset cue (80 50 40 outside a
// frame) the line is raw: the bootstrap takes triplets up to the end triplet
// 80 24 80; the cold loader then takes the pilot BIOS (a 7-byte header whose
// sum it echoes, the payload, and its check word back) and answers the raw
// loader commands A1-A4. After the pilot the line carries frames for the
// pilot and BIOS monitors of the board.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "link/frame.h"
#include "platform/types.h"
#include "sim/board.h"

// Silence inside a raw transfer longer than this abandons it.
constexpr i32 kSerialGapMs = 750;

class BoardSerialLine {
 public:
  using Writer = std::function<void(std::span<const u8>)>;
  enum class State : u8 { kBootstrap, kLoader, kPilotData, kWriteData, kFramed };

  BoardSerialLine(Board& board, Writer writer) : board_(board), writer_(std::move(writer)) {}

  State state() const { return state_; }
  // Bytes from the peer, received at nowMs.
  void Receive(std::span<const u8> bytes, i32 nowMs);
  // Frames a packet of the board.
  void SendPacket(u8 type, u8 subtype, std::span<const u8> data);

 private:
  void Take(u8 byte, i32 nowMs);
  void Bootstrap(u8 byte);
  void Loader(u8 byte);
  void LoaderCommand();
  void PilotData(u8 byte);
  void WriteData(u8 byte);
  void Framed(u8 byte);
  void Reset();
  void Write(std::initializer_list<u8> bytes);
  u8 ReadLogical(u32 offset) const;

  Board& board_;
  Writer writer_;
  State state_ = State::kBootstrap;
  FrameDecoder decoder_{FrameKind::kSerial};
  std::vector<u8> part_;  // the triplet, header or command being received
  u32 cue_ = 0;           // the last bytes received outside frames and transfers
  int cueLength_ = 0;
  i32 lastByteMs_ = 0;
  bool haveLastByte_ = false;
  // The pilot transfer.
  u32 address_ = 0;
  u32 remaining_ = 0;
  u32 offset_ = 0;
  u16 check_ = 0;
  // The loader commands: the address of the last one.
  u16 commandAddress_ = 0;
  u8 commandPage_ = 0;
  u8 writeSum_ = 0;
};
