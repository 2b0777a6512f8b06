// A link over a serial device (termios): framed, with a reader thread, or raw
// for the loaders, which write and read bytes themselves. A pseudo-terminal
// works like a port, without modem lines.
#pragma once

#include <string>

#include "link/connection.h"

struct SerialSettings {
  std::string device;  // path of the port, e.g. /dev/ttyUSB0
  u32 baud = 115200;
  int dtrControl = 0;  // 0 off, 1 on, 2 handshake (taken as on)
  int rtsControl = 0;  // 0 off, 1 on, 2 handshake, 3 toggle (taken as on)
  int stopBits = 0;    // 0 one, 1 one and a half (taken as two), 2 two
};

enum class LinkMode { kRaw = 0, kFramed = 1 };

class SerialConnection : public Connection {
 public:
  explicit SerialConnection(LinkHost& host);
  ~SerialConnection() override;

  // Opens the port when it is not open, applies the settings, then the mode.
  int Open(const SerialSettings& settings, LinkMode mode);
  int SetMode(LinkMode mode);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Raw mode only (else kLinkErrNotRaw).
  int WriteRaw(std::span<const u8> bytes);
  // Reads exactly buffer.size() bytes: 2002 when the first does not come
  // within the first-byte wait, or the rest not within the rest wait.
  int ReadRaw(std::span<u8> buffer);
  void SetRawWaits(int firstByteMs, int restMs) {
    firstByteMs_ = firstByteMs;
    restMs_ = restMs;
  }

  void Delay(int ms);
  void PurgeInput();
  // Waits (bounded) until the output queue has gone.
  void WaitOutputEmpty();
  // The modem status bits (DSR 0x20), or -1 when the device has none.
  int ModemStatus();

 protected:
  int WriteBytes(std::span<const u8> bytes) override;
  int ReadSome(std::span<u8> buffer, std::size_t& got) override;
  void WakeReader() override;

 private:
  int Configure(const SerialSettings& settings);
  // A setting the port refused: the line's settings, or the device gone.
  int SettingsFailure();
  int WriteAll(std::span<const u8> bytes, int failCode);

  int fd_ = -1;
  int wake_[2] = {-1, -1};
  LinkMode mode_ = LinkMode::kRaw;
  bool modeSet_ = false;
  int firstByteMs_ = 30;
  int restMs_ = 5000;
};

// The numbered code of a system error number: 10000 plus the socket error
// numbers the link's codes name, kept apart from the link's own ranges.
int LinkCodeFromErrno(int error);
