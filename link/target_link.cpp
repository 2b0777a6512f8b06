/*
 * Turns each link call into request packets on the one current connection and owns that
 * connection's life. Open builds a serial or network connection only when NeedsNewLink says so,
 * and Destroy is the one place that drops it. Calls that use the connection count themselves in
 * depth_ through a CallFrame, and Open and Close read that count so they don't free a connection
 * under a waiting call. With no connection most calls do nothing and still return kLinkOk, so that
 * code alone doesn't prove that anything was sent. Numbers go out with their low byte first.
 */
#include "link/target_link.h"

#include <algorithm>
#include <cstdio>

#include "link/link_codes.h"
#include "link/packets.h"
#include "platform/file_read.h"

namespace {

// Tags are addressed downwards from this physical address: offset 1 puts the two bytes at 0xFFFFE
// and 0xFFFFF.
constexpr u32 kDebugTagTop = 0xFFFFF;

// Bits above the low 16 are dropped; 0x1234 goes out as 34 12.
void PutLe16(std::vector<u8>& out, u32 value) {
  out.push_back(static_cast<u8>(value & 0xFF));
  out.push_back(static_cast<u8>((value >> 8) & 0xFF));
}

void PutLe32(std::vector<u8>& out, u32 value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

}  // namespace

TargetLink::~TargetLink() { Destroy(); }

// current_ points into serial_ or tcp_, so it goes first. Whether reads are echoed is learnt per
// connection and is forgotten here. endpoint_ and openReason_ stay, because FailureDetail needs
// them after a failed open.
void TargetLink::Destroy() {
  readsEchoed_ = false;
  current_ = nullptr;
  serial_.reset();
  tcp_.reset();
  opened_ = false;
}

// Time-outs, retries and raw waits are left out of the comparison, since Open applies them to a
// live connection. The mode counts for serial only. A connection that is no longer open needs
// replacing even when the settings are equal.
bool TargetLink::NeedsNewLink(const LinkSettings& settings, LinkMode mode) const {
  if (!opened_ || current_ == nullptr) return true;
  if (settings.useTcp != settings_.useTcp) return true;
  if (settings.useTcp) {
    if (settings.tcp.address != settings_.tcp.address || settings.tcp.port != settings_.tcp.port) return true;
    return tcp_ == nullptr || !tcp_->IsOpen();
  }
  const SerialSettings& a = settings.serial;
  const SerialSettings& b = settings_.serial;
  if (a.device != b.device || a.baud != b.baud || a.dtrControl != b.dtrControl || a.rtsControl != b.rtsControl ||
      a.stopBits != b.stopBits || mode != mode_) {
    return true;
  }
  return serial_ == nullptr || !serial_->IsOpen();
}

int TargetLink::Open(const LinkSettings& settings, LinkMode mode, PassPhraseSource passPhrase) {
  // A connection a call still uses cannot be replaced under it.
  if (depth_ > 0 && NeedsNewLink(settings, mode)) return kLinkErrBusy;
  // Taken only after the busy check: the frame raises depth_ itself, and the check would then see
  // this very call as one in progress.
  CallFrame frame(*this);
  const bool tcp = settings.useTcp;
  auto applyTimes = [&](Connection& c) {
    c.SetTimeout(tcp ? settings.ethernetTimeoutMs : settings.serialTimeoutMs);
    c.SetRetries(tcp ? settings.ethernetRetries : settings.serialRetries);
  };
  if (!NeedsNewLink(settings, mode)) {
    // Time-outs and other settings change without a new connection; over TCP
    // the mode is only noted (there is no raw mode there).
    applyTimes(*current_);
    if (serial_ != nullptr) serial_->SetRawWaits(settings.rawFirstByteMs, settings.rawRestMs);
    settings_ = settings;
    mode_ = mode;
    return kLinkOk;
  }
  // One connection at a time: the other kind goes too.
  Destroy();
  // Noted before the attempt, because settings_ changes only on success and would name the
  // previous line in a failure message.
  endpoint_ = LinkEndpoint(settings);
  openReason_.clear();
  int code = kLinkOk;
  if (tcp) {
    tcp_ = std::make_unique<TcpConnection>(host_);
    tcp_->RegisterCatalogue({});
    if (handlerSetup_) handlerSetup_(*tcp_);
    // Must come before the open: OpenWithChallenge works out how long to retry a busy board from
    // these values. With 8000 ms and no retries that is 8000 * (0 + 1) = 8000 ms.
    applyTimes(*tcp_);
    // Set before the open, which can wait a long time: Cancel reaches the connection through
    // current_.
    current_ = tcp_.get();
    code = tcp_->OpenWithChallenge(settings.tcp, std::move(passPhrase));
  } else {
    serial_ = std::make_unique<SerialConnection>(host_);
    serial_->RegisterCatalogue({});
    if (handlerSetup_) handlerSetup_(*serial_);
    applyTimes(*serial_);
    serial_->SetRawWaits(settings.rawFirstByteMs, settings.rawRestMs);
    current_ = serial_.get();
    code = serial_->Open(settings.serial, mode);
  }
  if (code != kLinkOk) {
    // Copied now, since Destroy frees the connection that holds the reason.
    openReason_ = current_->FailureReason();
    Destroy();
    return code;
  }
  settings_ = settings;
  mode_ = mode;
  opened_ = true;
  return kLinkOk;
}

std::string LinkEndpoint(const LinkSettings& settings) {
  if (!settings.useTcp) return settings.serial.device;
  const std::string& host = settings.tcp.address;
  // A colon in the host is taken as the sign of an IPv6 address; without brackets its last group
  // would run into the port.
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(settings.tcp.port);
}

// Builds "where: context: reason", leaving out the empty parts. A current connection supplies its
// own reason and line; after a failed open the saved ones are used.
std::string TargetLink::FailureDetail() const {
  std::string reason = current_ != nullptr ? current_->FailureReason() : openReason_;
  if (!failureContext_.empty()) reason = reason.empty() ? failureContext_ : failureContext_ + ": " + reason;
  const std::string& where = current_ != nullptr ? LinkEndpoint(settings_) : endpoint_;
  if (where.empty()) return reason;
  return reason.empty() ? where : where + ": " + reason;
}

// kLinkErrBusy does not mean refused here: the connection is closed, and only its object is kept
// for the calls still using it.
int TargetLink::Close() {
  if (current_ == nullptr) return kLinkOk;
  if (depth_ > 0) {
    // A call still uses the connection: close it, keep the object.
    if (serial_ != nullptr) serial_->Close();
    if (tcp_ != nullptr) tcp_->Close();
    // Makes NeedsNewLink true, so the next Open outside a call replaces the kept object even for
    // equal settings.
    opened_ = false;
    return kLinkErrBusy;
  }
  Destroy();
  return kLinkOk;
}

// Outside a call there is nothing to stop, and the next CallFrame would clear the flag anyway.
void TargetLink::Cancel() {
  if (current_ != nullptr && depth_ > 0) current_->Cancel();
}

int TargetLink::SetMode(LinkMode mode) {
  CallFrame frame(*this);
  if (serial_ != nullptr && current_ == serial_.get()) {
    if (const int code = serial_->SetMode(mode)) return code;
  }
  // Noted only once the serial connection has accepted the mode; NeedsNewLink compares later
  // settings with it.
  mode_ = mode;
  return kLinkOk;
}

// Without a connection reply and replyLength are left untouched, so callers that read an answer
// check current_ again afterwards.
int TargetLink::Request(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply,
                        std::size_t* replyLength) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  return current_->Request(type, subtype, data, reply, replyLength);
}

int TargetLink::WriteRaw(std::span<const u8> bytes) {
  CallFrame frame(*this);
  // Must come before the serial check: with no connection at all, current_ and serial_.get() are
  // both null and compare equal, and serial_ would be dereferenced.
  if (current_ == nullptr) return kLinkOk;
  if (current_ != serial_.get()) return kLinkErrNotRaw;
  return serial_->WriteRaw(bytes);
}

int TargetLink::ReadRaw(std::span<u8> buffer) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  if (current_ != serial_.get()) return kLinkErrNotRaw;
  return serial_->ReadRaw(buffer);
}

// Reads chunk by chunk, so 300 bytes take requests of 128, 128 and 44. When a later chunk fails,
// the earlier ones are already in buffer.
int TargetLink::MemoryRead(u8 kind, u32 address, u8 xpc, std::span<u8> buffer) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  std::array<u8, kMemoryRequestSize + kMaxMemoryReadCount> answer{};
  for (std::size_t offset = 0; offset < buffer.size(); offset += kMaxMemoryReadCount) {
    const std::size_t chunk = std::min(kMaxMemoryReadCount, buffer.size() - offset);
    std::vector<u8> request{kind};
    PutLe16(request, static_cast<u32>(chunk));
    if (kind == kAddressPhysical) {
      PutLe32(request, address + static_cast<u32>(offset));
    } else {
      // The logical form fills the same four bytes as a physical address: two of address, then the
      // XPC twice. Count and address thus sit at the same places in both forms.
      PutLe16(request, address);
      request.push_back(xpc);
      request.push_back(xpc);
    }
    std::size_t length = 0;
    // A board that repeats the request's count and address at the head of
    // its answer tells whose answer it is: one of another read (late, or
    // sent twice) is not taken for this one.
    auto own = [this, &request](std::span<const u8> a) {
      // Too short to hold an echo: accepted as this read's answer, so that the length check below
      // reports it.
      if (a.size() < kMemoryReadAnswerSkip) return true;
      // The comparison starts after the kind byte, which the echo does not contain.
      const bool echoed = std::equal(a.begin(), a.begin() + kMemoryReadAnswerSkip, request.begin() + 1);
      if (echoed) readsEchoed_ = true;
      // Until a first echo is seen, an answer without one is accepted, as the board may not repeat
      // the header. From then on a mismatch means another read's answer.
      return echoed || !readsEchoed_;
    };
    const int code = current_->RequestMatching(kSystemPacket, kSysReadMemory, request,
                                               std::span<u8>(answer.data(), kMemoryRequestSize + chunk), &length, own);
    if (code != kLinkOk) return code;
    // An answer without all the bytes asked for is no answer to this read.
    if (length < kMemoryReadAnswerSkip + chunk) return kLinkErrAnswerShort;
    std::copy_n(answer.begin() + kMemoryReadAnswerSkip, chunk, buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    if (kind != kAddressPhysical) {
      // Past the end of the 4 KB window the read goes on in the next bank.
      address += kMaxMemoryReadCount;
      // From XPC 5, address 0xEF80, the next chunk would start at 0xF000; the mask turns that into
      // 0xE000 and the XPC becomes 6. An XPC of zero stays zero, as the request kind was chosen
      // for it.
      if (address >= 0xF000) {
        address &= 0xEFFF;
        if (xpc != 0) ++xpc;
      }
    }
  }
  return kLinkOk;
}

int TargetLink::ReadMemory(u32 physical, std::span<u8> buffer) {
  return MemoryRead(kAddressPhysical, physical, 0, buffer);
}

int TargetLink::ReadMemoryAt(u8 xpc, u16 logical, std::span<u8> buffer) {
  return MemoryRead(xpc != 0 ? kAddressLogicalXpc : kAddressLogicalRoot, logical, xpc, buffer);
}

// Nothing is cut here and the count has only 16 bits, so callers keep to the declared limit: 7
// bytes of kind, count and address plus 16377 of data make 16384.
int TargetLink::MemoryWrite(u8 kind, u32 address, u8 xpc, std::span<const u8> data) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  std::vector<u8> request{kind};
  PutLe16(request, static_cast<u32>(data.size()));
  if (kind == kAddressPhysical) {
    PutLe32(request, address);
  } else {
    PutLe16(request, address);
    request.push_back(xpc);
    request.push_back(xpc);
  }
  request.insert(request.end(), data.begin(), data.end());
  return current_->Request(kSystemPacket, kSysWriteMemory, request);
}

int TargetLink::WriteMemory(u32 physical, std::span<const u8> data) {
  return MemoryWrite(kAddressPhysical, physical, 0, data);
}

int TargetLink::WriteMemoryAt(u8 xpc, u16 logical, std::span<const u8> data) {
  return MemoryWrite(xpc != 0 ? kAddressLogicalXpc : kAddressLogicalRoot, logical, xpc, data);
}

// The low byte comes first: 34 12 gives 0x1234. On a failure tag keeps its old value.
int TargetLink::ReadDebugTag(u16& tag, u32 offset) {
  std::array<u8, 2> bytes{};
  const int code = ReadMemory(kDebugTagTop - offset, bytes);
  if (code == kLinkOk) tag = static_cast<u16>(bytes[0] | (bytes[1] << 8));
  return code;
}

int TargetLink::WriteDebugTag(u16 tag, u32 offset) {
  const std::array<u8, 2> bytes{static_cast<u8>(tag & 0xFF), static_cast<u8>(tag >> 8)};
  return WriteMemory(kDebugTagTop - offset, bytes);
}

// count is the end offset, not a length. With startOffset 0x80 and count 0x150 there are two
// writes, 128 bytes at offset 0x80 and 80 at 0x100, and the file byte at fileOffset lands at
// baseAddress + 0x80.
int TargetLink::DownloadFile(const std::string& path, u32 startOffset, u32 baseAddress, u32 count,
                             const SendPredicate& predicate, u32 fileOffset, const Progress& progress) {
  // Keeps depth_ above zero, so a Close made from the predicate, the progress call or a handler
  // leaves the connection object alive for the loop.
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  std::string file;
  if (ReadRegularFile(path, &file) != FileReadStatus::kRead) return kLinkErrFileOpen;
  // fileOffset is tested against the size first, because the unsigned subtraction would wrap. The
  // whole range is checked before the first write, so a file that is too short changes nothing on
  // the board.
  if (count > startOffset && (fileOffset > file.size() || file.size() - fileOffset < count - startOffset)) {
    return kLinkErrFileOpen;
  }
  // The predicate runs over all offsets beforehand, so that the total in the progress and failure
  // texts counts only the writes to be sent.
  std::vector<u32> offsets;
  for (u32 offset = startOffset; offset < count; offset += kMaxMemoryReadCount) {
    if (!predicate || predicate(offset)) offsets.push_back(offset);
  }
  // Each write waits for its own answer within its own time-out: an answer
  // is never counted for another write, and a lost one is named.
  Connection& link = *current_;
  std::vector<u8> packet;
  int acknowledged = 0;
  const int total = static_cast<int>(offsets.size());
  for (const u32 offset : offsets) {
    const u32 chunk = std::min<u32>(kMaxMemoryReadCount, count - offset);
    packet.assign({kAddressPhysical});
    PutLe16(packet, chunk);
    PutLe32(packet, baseAddress + offset);
    const char* from = file.data() + fileOffset + (offset - startOffset);
    packet.insert(packet.end(), from, from + chunk);
    // The first failure ends the download; blocks already acknowledged stay written.
    if (const int code = link.Request(kSystemPacket, kSysWriteMemory, packet)) {
      char what[80];
      std::snprintf(what, sizeof what, "write %d of %d (%u bytes at %05X)", acknowledged + 1, total, chunk,
                    baseAddress + offset);
      // FailureDetail puts this before the connection's reason. The next outermost call clears it.
      failureContext_ = what;
      return code;
    }
    ++acknowledged;
    if (progress) {
      char text[64];
      std::snprintf(text, sizeof text, "%d of %d packets acknowledged", acknowledged, total);
      progress(text);
    }
  }
  return kLinkOk;
}

int TargetLink::SystemPoll() { return Request(kSystemPacket, kSysPoll, {}); }

int TargetLink::DebugPoll() { return Request(kDebugPacket, kDbgPoll, {}); }

int TargetLink::SetBaudRate(u32 baud) {
  std::vector<u8> data;
  // 38400 is 0x9600 and goes out as 00 96 00 00.
  PutLe32(data, baud);
  return Request(kSystemPacket, kSysSetBaudRate, data);
}

int TargetLink::SendBaudValue(u32 baud) {
  std::vector<u8> data;
  PutLe32(data, baud);
  return Request(kDebugPacket, kDbgNetBaud, data);
}

int TargetLink::ReadBoardInfo(BoardInfoAnswer& info) {
  std::array<u8, kBoardInfoAnswerSize> answer{};
  std::size_t length = 0;
  if (const int code = Request(kSystemPacket, kSysBoardInfo, {}, answer, &length)) return code;
  // Request returns kLinkOk without a connection; the empty answer would otherwise be reported as
  // too short.
  if (current_ == nullptr) return kLinkOk;
  return ParseBoardInfo(std::span<const u8>(answer.data(), length), info) ? kLinkOk : kLinkErrAnswerShort;
}

int TargetLink::SendStartMode(u8 value) { return Request(kSystemPacket, kSysStartMode, std::span<const u8>(&value, 1)); }

int TargetLink::EraseFlash(u32 endAddress) {
  std::vector<u8> data;
  PutLe32(data, endAddress);
  return Request(kSystemPacket, kSysEraseFlash, data);
}

// a and b are bit numbers from 0 to 7: 0 and 2 give 1 | 4 = 5, and equal numbers set a single bit.
int TargetLink::SingleStep(int a, int b) {
  const u8 bits = static_cast<u8>((1u << a) | (1u << b));
  return Request(kDebugPacket, kDbgSingleStep, std::span<const u8>(&bits, 1));
}

int TargetLink::ResetTarget() {
  // Unlike the other requests this one reports a missing connection, so a reset that was not sent
  // does not pass for one that was.
  if (current_ == nullptr) return kLinkErrNoLink;
  return Request(kDebugPacket, kDbgResetProgram, {});
}

int TargetLink::StandaloneReset() {
  const u8 command = kResetCommandStandalone;
  return Request(kDebugPacket, kDbgResetCommand, std::span<const u8>(&command, 1));
}

int TargetLink::GetOptions(u8& bits, u8& watchLimit, u8& breakpointLimit) {
  const std::array<u8, kOptionsSize> request{};
  std::array<u8, kOptionsSize> answer{};
  std::size_t length = 0;
  if (const int code = Request(kDebugPacket, kDbgOptions, request, answer, &length)) return code;
  if (current_ == nullptr) return kLinkOk;
  // Checked before the outputs are set, so a short answer leaves the caller's values as they were.
  if (length < kOptionsSize) return kLinkErrAnswerShort;
  bits = answer[0];
  watchLimit = answer[1];
  breakpointLimit = answer[2];
  return kLinkOk;
}

// Sends the 16-bit count and then that many bytes from the start of the file. A longer file is cut
// to count; a shorter one is refused before anything goes out.
int TargetLink::SendBios(const std::string& path, u16 count) {
  CallFrame frame(*this);
  if (current_ == nullptr) return kLinkOk;
  std::string file;
  if (ReadRegularFile(path, &file) != FileReadStatus::kRead || file.size() < count) return kLinkErrFileOpen;
  std::vector<u8> data;
  PutLe16(data, count);
  data.insert(data.end(), file.begin(), file.begin() + count);
  return current_->Request(kDebugPacket, kDbgNetBiosFile, data);
}
