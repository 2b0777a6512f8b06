// The link calls: one current connection (serial or network), opened anew
// only when its settings change, and one call per request the program makes.
// Every call returns kLinkOk or a link code; none throws. Calls nest (a
// handler may call while a call waits); closing during a call only closes the
// connection, which goes away at the next open or close.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "link/id_block.h"
#include "link/serial_connection.h"
#include "link/tcp_connection.h"

struct LinkSettings {
  bool useTcp = false;
  SerialSettings serial;
  bool verifyDsr = false;
  int serialTimeoutMs = 100;
  int serialRetries = 10;
  TcpSettings tcp;
  int ethernetTimeoutMs = 8000;
  int ethernetRetries = 0;
  // How long a raw read waits for its first byte, and for the rest.
  int rawFirstByteMs = 250;
  int rawRestMs = 5000;
};

// The start-up steps' loader options.
struct LoaderTiming {
  bool gentle = false;  // no raised priority; wait pauseMs before the pilot BIOS
  int pauseMs = 0;
};

class TargetLink {
 public:
  explicit TargetLink(LinkHost& host) : host_(host) {}
  ~TargetLink();
  TargetLink(const TargetLink&) = delete;
  TargetLink& operator=(const TargetLink&) = delete;

  LinkHost& Host() { return host_; }
  // Sets up the handler table of each new connection before it receives.
  void SetHandlerSetup(std::function<void(Connection&)> setup) { handlerSetup_ = std::move(setup); }

  int Open(const LinkSettings& settings, LinkMode mode, PassPhraseSource passPhrase = {});
  // Where the last failed call went and why: "HOST:PORT: REASON" or
  // "DEVICE: REASON" (the reason left out when the link knows none).
  std::string FailureDetail() const;
  int Close();
  void Cancel();
  // The connection every call uses; null while there is none.
  Connection* Current() { return current_; }
  SerialConnection* Serial() { return serial_.get(); }
  const LinkSettings& Settings() const { return settings_; }
  bool InCall() const { return depth_ > 0; }

  int SetMode(LinkMode mode);
  int Request(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply = {},
              std::size_t* replyLength = nullptr);
  // A request that goes once, whatever the link's retries.
  int RequestWithoutResends(u8 type, u8 subtype, std::span<const u8> data);
  int WriteRaw(std::span<const u8> bytes);
  int ReadRaw(std::span<u8> buffer);

  // Memory, cut into requests of at most 128 bytes (reads) or one request
  // (writes, at most 16377 bytes).
  int ReadMemory(u32 physical, std::span<u8> buffer);
  int ReadMemoryAt(u8 xpc, u16 logical, std::span<u8> buffer);
  int WriteMemory(u32 physical, std::span<const u8> data);
  int WriteMemoryAt(u8 xpc, u16 logical, std::span<const u8> data);
  int ReadDebugTag(u16& tag, u32 offset);
  int WriteDebugTag(u16 tag, u32 offset);

  // Sends the file's bytes from fileOffset on in write requests of 128 bytes
  // at baseAddress + offset (offset from startOffset to count), those the
  // predicate takes, each waiting for its own answer within the time-out (and
  // resends) of any request. A write not answered, or refused, fails the
  // download with its code; the failure detail names the write.
  using SendPredicate = std::function<bool(u32 offset)>;
  using Progress = std::function<void(const std::string& text)>;
  int DownloadFile(const std::string& path, u32 startOffset, u32 baseAddress, u32 count,
                   const SendPredicate& predicate, u32 fileOffset, const Progress& progress);

  // One request each.
  int SystemPoll();
  int DebugPoll();
  int SetBaudRate(u32 baud);
  int SendBaudValue(u32 baud);
  int ReadBoardInfo(BoardInfoAnswer& info);
  int SendStartMode(u8 value);
  int EraseFlash(u32 endAddress);
  int SingleStep(int a, int b);
  int ResetTarget();
  int StandaloneReset();
  int GetOptions(u8& bits, u8& watchLimit, u8& breakpointLimit);
  int SendBios(const std::string& path, u16 count);

  // Start-up loaders.
  void SetLoaderTiming(LoaderTiming timing) { timing_ = timing; }
  LoaderTiming GetLoaderTiming() const { return timing_; }
  void SetPilotBiosAddress(u32 address) { pilotAddress_ = address; }
  u32 PilotBiosAddress() const { return pilotAddress_; }
  int SendColdLoader(const std::string& path, u32 coldLoadBaud);
  int SendPilotBios(const std::string& path, u32 pilotBaud);
  // Raw loader commands (serial, raw mode).
  int LoaderWriteMemory(u8 xpc, u16 logical, std::span<const u8> data);
  int LoaderReadMemory(u8 xpc, u16 logical, std::span<u8> buffer);
  int LoaderReadWord(u16& word);
  int LoaderReadByte(u8& byte);
  int ReadIdBlock(IdBlock& block);

 private:
  // Every call but the accessors: counts the nesting and clears the cancel flag.
  class CallFrame {
   public:
    explicit CallFrame(TargetLink& link) : link_(link) {
      if (link_.depth_++ == 0) link_.failureContext_.clear();
      if (link_.current_ != nullptr) link_.current_->ClearCancel();
    }
    ~CallFrame() { --link_.depth_; }
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

   private:
    TargetLink& link_;
  };
  bool NeedsNewLink(const LinkSettings& settings, LinkMode mode) const;
  void Destroy();
  int MemoryRead(u8 kind, u32 address, u8 xpc, std::span<u8> buffer);
  int MemoryWrite(u8 kind, u32 address, u8 xpc, std::span<const u8> data);
  int PutRaw(std::span<const u8> bytes);
  int OpenSerialRaw(u32 baud, int dtr, int rts);
  int SendColdLoaderSerial(const std::string& path, u32 baud);
  int SendPilotBiosSerial(const std::string& path, u32 baud);

  LinkHost& host_;
  std::function<void(Connection&)> handlerSetup_;
  std::unique_ptr<SerialConnection> serial_;
  std::unique_ptr<TcpConnection> tcp_;
  Connection* current_ = nullptr;
  LinkSettings settings_;
  bool opened_ = false;
  LinkMode mode_ = LinkMode::kRaw;
  int depth_ = 0;
  LoaderTiming timing_;
  u32 pilotAddress_ = 0x4000;
  // The line the last open tried, and the reason an open failed with.
  std::string endpoint_;
  std::string openReason_;
  // What the last failed call was doing, when more than one request.
  std::string failureContext_;
  // The board has answered a read with the read's count and address first.
  bool readsEchoed_ = false;
};

// "DEVICE" or "HOST:PORT" ("[HOST]:PORT" for an IPv6 address).
std::string LinkEndpoint(const LinkSettings& settings);
