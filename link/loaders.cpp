// The start-up loaders of TargetLink: the cold loader and the pilot BIOS, sent
// raw over a serial line or as packets over TCP, and the raw loader commands
// that read the ID block.
#include <algorithm>

#include "link/link_codes.h"
#include "link/packets.h"
#include "link/target_link.h"
#include "platform/file_read.h"

namespace {

constexpr u8 kLoaderAck = 0x06;
constexpr u8 kLoaderWrite = 0xA1;
constexpr u8 kLoaderRead = 0xA2;
constexpr u8 kLoaderReadByte = 0xA3;
constexpr u8 kLoaderReadWord = 0xA4;
constexpr int kLoaderTries = 3;
constexpr int kLoaderRetryMs = 100;
constexpr std::size_t kMaxTriplets = 16384;
constexpr u8 kPilotPayloadStart = 0xCC;
constexpr u16 kPilotCheckSeed = 0xCCCC;
// Four address bytes, two length bytes and one sum byte, as PilotHeader builds them.
constexpr std::size_t kPilotHeaderSize = 7;
constexpr u8 kDsrBit = 0x20;

const std::array<u8, 3> kResetTriplet{0x80, 0x50, 0x40};
const std::array<u8, 3> kUploadStart{0x80, 0x0E, 0x20};
const std::array<u8, 3> kUploadEnd{0x80, 0x0E, 0x30};
const std::array<u8, 3> kEndTriplet{0x80, 0x24, 0x80};

// Adds the bytes modulo 256: 0xF0 and 0x20 give 0x110, kept as 0x10.
u8 Sum8(std::span<const u8> bytes) {
  unsigned sum = 0;
  for (u8 b : bytes) sum += b;
  return static_cast<u8>(sum);
}

// A view, not a copy: the string must outlive the span and stay unchanged while it is used.
std::span<const u8> Bytes(const std::string& text) {
  return std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size());
}

// Appends the low bytes of value, lowest first. Higher bytes are dropped silently (0x12345 in two
// bytes becomes 45 23), so callers check lengths beforehand.
void PutLe(std::vector<u8>& out, u32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<u8>((value >> (8 * i)) & 0xFF));
}

// The pilot BIOS header: load address, payload length and their sum.
std::vector<u8> PilotHeader(u32 address, std::size_t length) {
  std::vector<u8> header;
  PutLe(header, address, 4);
  PutLe(header, static_cast<u32>(length), 2);
  // The sum covers the six bytes before it: address 0x4000 and length 0x1234 give 00 40 00 00 34
  // 12, then 86.
  header.push_back(Sum8(header));
  return header;
}

// The payload of a pilot BIOS file: from its first 0xCC to the end.
bool PilotPayload(const std::string& file, std::span<const u8>& payload) {
  const std::size_t at = file.find(static_cast<char>(kPilotPayloadStart));
  if (at == std::string::npos) return false;
  // The payload points into file, so the caller keeps file alive until the payload is sent.
  payload = Bytes(file).subspan(at);
  return true;
}

// Builds the six-byte command frame, closed by the sum of the first five. Reading 16 bytes at xpc
// 0xF1, logical 0xEFF0 gives A2 10 F0 EF F1 82.
std::vector<u8> LoaderCommand(u8 command, u8 count, u16 logical, u8 xpc) {
  std::vector<u8> bytes{command, count, static_cast<u8>(logical & 0xFF), static_cast<u8>(logical >> 8), xpc};
  bytes.push_back(Sum8(bytes));
  return bytes;
}

}  // namespace

// Raw bytes go out only while the serial link is the current one; over any other link the caller
// gets kLinkErrNotRaw.
int TargetLink::PutRaw(std::span<const u8> bytes) {
  if (serial_ == nullptr || current_ != serial_.get()) return kLinkErrNotRaw;
  return serial_->WriteRaw(bytes);
}

int TargetLink::OpenSerialRaw(u32 baud, int dtr, int rts) {
  if (serial_ == nullptr || current_ != serial_.get()) return kLinkErrNotRunning;
  // Works on a copy, so the baud rate and line states used for loading do not replace the
  // configured ones.
  SerialSettings settings = settings_.serial;
  settings.baud = baud;
  settings.dtrControl = dtr;
  settings.rtsControl = rts;
  settings.stopBits = 0;
  return serial_->Open(settings, LinkMode::kRaw);
}

int TargetLink::RequestWithoutResends(u8 type, u8 subtype, std::span<const u8> data) {
  CallFrame frame(*this);
  // With no current link nothing is sent, yet the result is kLinkOk; the loader calls below answer
  // the same way.
  if (current_ == nullptr) return kLinkOk;
  return current_->RequestOnce(type, subtype, data);
}

int TargetLink::SendColdLoader(const std::string& path, u32 coldLoadBaud) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  if (!settings_.useTcp) return SendColdLoaderSerial(path, coldLoadBaud);
  std::string file;
  if (ReadRegularFile(path, &file) != FileReadStatus::kRead) return kLinkErrFileOpen;
  // The length travels in two bytes, so a larger file would be announced with a truncated size.
  if (file.size() > 0xFFFF) return kLinkErrTooLarge;
  std::vector<u8> data;
  PutLe(data, static_cast<u32>(file.size()), 2);
  data.insert(data.end(), file.begin(), file.end());
  return RequestWithoutResends(kDebugPacket, kDbgNetColdLoader, data);
}

int TargetLink::SendColdLoaderSerial(const std::string& path, u32 baud) {
  std::string file;
  if (ReadRegularFile(path, &file) != FileReadStatus::kRead) return kLinkErrColdLoaderFile;
  // The file must hold its end triplet; nothing is sent otherwise.
  const std::span<const u8> bytes = Bytes(file);
  // Advances a triplet at a time, so the end triplet counts only at a multiple of three. On a
  // match, end is also the number of bytes before it: found as the third triplet, it leaves 6
  // bytes to send.
  std::size_t end = 0;
  bool found = false;
  for (std::size_t t = 0; t < kMaxTriplets && end + 3 <= bytes.size(); ++t, end += 3) {
    if (std::equal(kEndTriplet.begin(), kEndTriplet.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end))) {
      found = true;
      break;
    }
  }
  if (!found) return kLinkErrColdLoaderNoEnd;

  // The reset pulse on DTR, then the reset cue.
  if (const int code = OpenSerialRaw(baud, 1, 1)) return code;
  serial_->Delay(500);
  // Only DTR changes between the two opens; RTS stays at 1.
  if (const int code = OpenSerialRaw(baud, 0, 1)) return code;
  serial_->Delay(500);
  if (const int code = PutRaw(kResetTriplet)) return code;
  serial_->PurgeInput();
  if (const int code = PutRaw(kUploadStart)) return code;
  serial_->Delay(30);
  // DSR is sampled before the body and again after the upload-end triplet; the comparison below
  // needs both readings.
  const int dsrBefore = serial_->ModemStatus();
  // The file's end triplet is held back here and sent last, after kUploadEnd. Anything behind it
  // in the file is not sent.
  if (const int code = PutRaw(bytes.first(end))) return code;
  if (const int code = PutRaw(kUploadEnd)) return code;
  serial_->Delay(100);
  const int dsrAfter = serial_->ModemStatus();
  if (const int code = PutRaw(kEndTriplet)) return code;
  serial_->Delay(250);
  serial_->WaitOutputEmpty();
  // Only the DSR bit is compared, and only if the settings ask for it. By now the whole sequence
  // has gone out, so this error reports a missing change and does not stop the upload.
  if (settings_.verifyDsr && (dsrBefore & kDsrBit) == (dsrAfter & kDsrBit)) return kLinkErrNoDsrChange;
  return kLinkOk;
}

int TargetLink::SendPilotBios(const std::string& path, u32 pilotBaud) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  if (!settings_.useTcp) return SendPilotBiosSerial(path, pilotBaud);
  std::string file;
  if (ReadRegularFile(path, &file) != FileReadStatus::kRead) return kLinkErrFileOpen;
  std::span<const u8> payload;
  if (!PilotPayload(file, payload)) return kLinkErrPilotFile;
  // The 6 bytes are the baud rate and length that precede the payload in the data packet.
  if (payload.size() > kMaxSendDataLength - 6) return kLinkErrTooLarge;
  std::vector<u8> header;
  PutLe(header, pilotBaud, 4);
  // This length describes the pilot header that follows, not the payload. The packet is 14 bytes:
  // 4 of baud, 2 of length, the 7 header bytes and a closing zero.
  PutLe(header, kPilotHeaderSize, 2);
  const std::vector<u8> pilot = PilotHeader(pilotAddress_, payload.size());
  header.insert(header.end(), pilot.begin(), pilot.end());
  header.push_back(0);
  if (const int code = RequestWithoutResends(kDebugPacket, kDbgNetPilotHeader, header)) return code;
  // The data packet carries all its fields: baud, length and the whole payload.
  std::vector<u8> data;
  PutLe(data, pilotBaud, 4);
  PutLe(data, static_cast<u32>(payload.size()), 2);
  data.insert(data.end(), payload.begin(), payload.end());
  return RequestWithoutResends(kDebugPacket, kDbgNetPilotData, data);
}

int TargetLink::SendPilotBiosSerial(const std::string& path, u32 baud) {
  if (timing_.gentle && timing_.pauseMs > 0) serial_->Delay(timing_.pauseMs);
  // The port is reopened before the file is read, so a file error returns with the port already in
  // raw mode.
  if (const int code = OpenSerialRaw(baud, 0, 1)) return code;
  std::string file;
  std::span<const u8> payload;
  if (ReadRegularFile(path, &file) != FileReadStatus::kRead || !PilotPayload(file, payload)) {
    return kLinkErrPilotFile;
  }
  if (payload.size() > 0xFFFF) return kLinkErrPilotFile;
  const std::vector<u8> header = PilotHeader(pilotAddress_, payload.size());
  serial_->PurgeInput();
  std::array<u8, 2> check{};
  bool answered = true;
  // Notes in answered whether the latest read succeeded, so that a failed read can be told from a
  // wrong echo after the chain below has stopped.
  auto read = [&](std::span<u8> into) { return answered = serial_->ReadRaw(into) == kLinkOk; };
  // Each step runs only if the one before succeeded: the payload is held until the target echoes
  // the header's sum. check is then reused for the two-byte answer to the payload.
  const bool sent = PutRaw(header) == kLinkOk && read(std::span<u8>(check.data(), 1)) && check[0] == header.back() &&
                    PutRaw(payload) == kLinkOk && read(check);
  serial_->WaitOutputEmpty();
  // Silence is no answer; an echo that differs is an answer come damaged.
  if (!answered) return kLinkErrNoAnswer;
  if (!sent) return kLinkErrPilotEcho;
  // The leading 0xCC is left out of the sum. PilotPayload guarantees that byte, so subspan(1) is
  // valid even for a one-byte payload.
  const u16 want = LinkChecksum(payload.subspan(1), kPilotCheckSeed);
  if (check[0] != (want & 0xFF) || check[1] != (want >> 8)) return kLinkErrPilotEcho;
  return kLinkOk;
}

// Writes in two acknowledged stages, command then data with its sum. A failure in either restarts
// from the command, up to three times; the error code tells which stage failed on the last
// attempt.
int TargetLink::LoaderWriteMemory(u8 xpc, u16 logical, std::span<const u8> data) {
  CallFrame frame(*this);
  if (current_ == nullptr || settings_.useTcp) return kLinkOk;
  // The command holds the count in one byte, which limits a write to 1 to 255 bytes.
  if (data.empty() || data.size() > 0xFF) return kLinkErrTooLarge;
  const std::vector<u8> command = LoaderCommand(kLoaderWrite, static_cast<u8>(data.size()), logical, xpc);
  std::vector<u8> body(data.begin(), data.end());
  body.push_back(Sum8(data));
  for (int attempt = 1; attempt <= kLoaderTries; ++attempt) {
    // Discards leftovers of an earlier attempt, which could otherwise be taken for this one's
    // acknowledgement.
    serial_->PurgeInput();
    u8 ack = 0;
    if (PutRaw(command) != kLinkOk || serial_->ReadRaw(std::span<u8>(&ack, 1)) != kLinkOk || ack != kLoaderAck) {
      if (attempt == kLoaderTries) return kLinkErrLoaderCommand;
      continue;
    }
    if (PutRaw(body) == kLinkOk && serial_->ReadRaw(std::span<u8>(&ack, 1)) == kLinkOk && ack == kLoaderAck) {
      return kLinkOk;
    }
  }
  return kLinkErrLoaderWrite;
}

int TargetLink::LoaderReadMemory(u8 xpc, u16 logical, std::span<u8> buffer) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  if (serial_ == nullptr || current_ != serial_.get()) return kLinkErrNotRaw;
  if (buffer.empty() || buffer.size() > 0xFF) return kLinkErrTooLarge;
  const std::vector<u8> command = LoaderCommand(kLoaderRead, static_cast<u8>(buffer.size()), logical, xpc);
  // One byte more than asked for, to hold the sum that follows the data.
  std::vector<u8> answer(buffer.size() + 1);
  for (int attempt = 1; attempt <= kLoaderTries; ++attempt) {
    serial_->PurgeInput();
    u8 ack = 0;
    if (PutRaw(command) != kLinkOk || serial_->ReadRaw(std::span<u8>(&ack, 1)) != kLinkOk || ack != kLoaderAck) {
      if (attempt == kLoaderTries) return kLinkErrLoaderCommand;
      serial_->Delay(kLoaderRetryMs);
      continue;
    }
    // The caller's buffer is filled only once the sum matches, so a failed read leaves it
    // untouched.
    if (serial_->ReadRaw(answer) == kLinkOk && Sum8(std::span<const u8>(answer).first(buffer.size())) == answer.back()) {
      std::copy_n(answer.begin(), buffer.size(), buffer.begin());
      return kLinkOk;
    }
  }
  return kLinkErrLoaderReadSum;
}

int TargetLink::LoaderReadWord(u16& word) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  if (serial_ == nullptr || current_ != serial_.get()) return kLinkErrNotRaw;
  const u8 command = kLoaderReadWord;
  for (int attempt = 1; attempt <= kLoaderTries; ++attempt) {
    if (attempt > 1) {
      serial_->Delay(kLoaderRetryMs);
      serial_->PurgeInput();
    }
    std::array<u8, 3> answer{};
    if (PutRaw(std::span<const u8>(&command, 1)) != kLinkOk) continue;
    serial_->WaitOutputEmpty();
    // The third byte is the inverted low byte of the sum of the first two: 34 12 adds up to 46 and
    // needs B9, giving the word 0x1234.
    if (serial_->ReadRaw(answer) == kLinkOk && static_cast<u8>(~(answer[0] + answer[1])) == answer[2]) {
      word = static_cast<u16>(answer[0] | (answer[1] << 8));
      return kLinkOk;
    }
  }
  return kLinkErrLoaderWord;
}

int TargetLink::LoaderReadByte(u8& byte) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  if (serial_ == nullptr || current_ != serial_.get()) return kLinkErrNotRaw;
  const u8 command = kLoaderReadByte;
  for (int attempt = 1; attempt <= kLoaderTries; ++attempt) {
    if (attempt > 1) {
      serial_->Delay(kLoaderRetryMs);
      serial_->PurgeInput();
    }
    std::array<u8, 2> answer{};
    if (PutRaw(std::span<const u8>(&command, 1)) != kLinkOk) continue;
    serial_->WaitOutputEmpty();
    // The second byte must be the complement of the first: 5A is accepted only with A5.
    if (serial_->ReadRaw(answer) == kLinkOk && static_cast<u8>(~answer[0]) == answer[1]) {
      byte = answer[0];
      return kLinkOk;
    }
  }
  return kLinkErrLoaderByte;
}

int TargetLink::ReadIdBlock(IdBlock& block) {
  block.fill(0);
  // The top 16 bytes of memory: the block's size, CRC and markers.
  constexpr std::size_t kTop = 16;
  // Address 0xEFF0 with xpc 0xF1 is 0xF1000 + 0xEFF0 = 0xFFFF0, 16 bytes below the 1 MB top.
  if (const int code = LoaderReadMemory(0xF1, 0xEFF0, std::span<u8>(block.data() + kIdBlockSizeAt, kTop))) {
    return code;
  }
  if (!std::equal(kIdBlockMarkers.begin(), kIdBlockMarkers.end(), block.begin() + kIdBlockMarkersAt)) return kLinkErrNoIdBlock;
  const u32 size = static_cast<u32>(block[kIdBlockSizeAt] | (block[kIdBlockSizeAt + 1] << 8) |
                                    (block[kIdBlockSizeAt + 2] << 16) | (static_cast<u32>(block[kIdBlockSizeAt + 3]) << 24));
  // The block holds 132 bytes, the top 16 of which are read already.
  if (size <= kTop || size > kIdBlockSize) return kLinkErrIdBlockSize;
  // Splits the block's start, size bytes below 0x100000, into xpc and an offset in the window at
  // 0xE000; the 14 is that window's own page number. For 132 bytes the start is 0xFFF7C: 0xFF - 14
  // = 0xF1, and logical is 0xEF7C. Together they give 0xF1000 + 0xEF7C = 0xFFF7C again.
  const u8 xpc = static_cast<u8>(((0x100000 - size) >> 12) - 14);
  const u16 logical = static_cast<u16>(0xE000 | ((0u - size) & 0xFFF));
  if (const int code = LoaderReadMemory(xpc, logical, std::span<u8>(block.data(), size))) return code;
  return CheckIdBlock(block) ? kLinkOk : kLinkErrIdBlockCrc;
}
