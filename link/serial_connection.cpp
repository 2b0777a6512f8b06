/*
 * Moves bytes over a non-blocking serial device in one of two ways: framed, where the base class's
 * reader takes input through ReadSome, or raw, where the caller uses ReadRaw and WriteRaw itself.
 * Both kinds of write end in WriteAll. As the descriptor never blocks, waiting is done with poll,
 * against a steady clock for writes and raw reads, and without limit for the reader until input or
 * a byte in the wake pipe ends it. The reader must have stopped before the descriptor is closed.
 */
#include "link/serial_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>

#include "link/link_codes.h"

namespace {

// A write that cannot go on for this long has failed (a pty whose peer does not
// read, a port held by flow control).
constexpr int kWriteStallMs = 5000;
constexpr int kDrainLimitMs = 5000;

// A rate outside the table leaves speed untouched and gives false, so Configure refuses 14400, for
// example, before it touches the port.
bool SpeedFor(u32 baud, speed_t& speed) {
  static const struct {
    u32 baud;
    speed_t speed;
  } kSpeeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                 {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                 {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& s : kSpeeds) {
    if (s.baud == baud) {
      speed = s.speed;
      return true;
    }
  }
  return false;
}

void SetLine(int fd, int bit, bool on) {
  // A pseudo-terminal has no modem lines; that is not an error.
  (void)ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit);
}

// The device's far side has gone (a pseudo-terminal's master closed, an
// adapter pulled): the link went away, whatever the call was doing.
bool DeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

i64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// ECONNREFUSED gives 10061 from the table; ENOENT, which is 2 and not listed, gives 11002.
int LinkCodeFromErrno(int error) {
  static const struct {
    int error;
    int code;
  } kCodes[] = {{EWOULDBLOCK, 10035}, {EINPROGRESS, 10036}, {EADDRINUSE, 10048}, {EADDRNOTAVAIL, 10049},
                {ENETDOWN, 10050},    {ENETUNREACH, 10051}, {ECONNABORTED, 10053}, {ECONNRESET, 10054},
                {ENOBUFS, 10055},     {ENOTCONN, 10057},    {EPIPE, 10058},      {ETIMEDOUT, 10060},
                {ECONNREFUSED, 10061}, {EHOSTUNREACH, 10065}};
  for (const auto& c : kCodes) {
    if (c.error == error) return c.code;
  }
  // Others: a range of their own above the socket numbers.
  return 11000 + error;
}

SerialConnection::SerialConnection(LinkHost& host) : Connection(host, FrameKind::kSerial) {
  // Both ends must be non-blocking: ReadSome drains the pipe until a read finds it empty, and
  // WakeReader must not hang on a full one. After a failure -1 stands for an absent end, which
  // poll ignores.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

SerialConnection::~SerialConnection() {
  // ReadSome and WakeReader are overrides of this class, so the reader has to end here; the base
  // destructor would be too late for it.
  StopReader();
  if (fd_ >= 0) ::close(fd_);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

int SerialConnection::Open(const SerialSettings& settings, LinkMode mode) {
  if (fd_ < 0) {
    // O_NONBLOCK also keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    fd_ = ::open(settings.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      SetFailureReason(std::strerror(error));
      return DeviceGone(error) ? kLinkErrReadFailed : kLinkErrPortOpen;
    }
    // Not shared: a port another program (or link) holds is in use.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || (ioctl(fd_, TIOCEXCL) != 0 && errno != ENOTTY)) {
      // ENOTTY from TIOCEXCL is let pass, for a device that does not know the request; the flock
      // alone then guards it.
      SetFailureReason("another program uses the port");
      ::close(fd_);
      fd_ = -1;
      return kLinkErrPortOpen;
    }
  }
  // A port already open comes straight here: new settings and mode are applied, but
  // settings.device is not looked at again.
  if (const int code = Configure(settings)) return code;
  return SetMode(mode);
}

int SerialConnection::Configure(const SerialSettings& settings) {
  termios tio{};
  speed_t speed{};
  if (!SpeedFor(settings.baud, speed)) {
    SetFailureReason("the port cannot run at " + std::to_string(settings.baud) + " baud");
    return kLinkErrPortSettings;
  }
  if (tcgetattr(fd_, &tio) != 0) return SettingsFailure();
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CSTOPB | CRTSCTS);
  // Values 1 and 2 both give two stop bits.
  if ((settings.stopBits & 3) != 0) tio.c_cflag |= CSTOPB;
  // Only 2 hands RTS to the driver's flow control; 1 and 3 just raise the line below.
  if ((settings.rtsControl & 3) == 2) tio.c_cflag |= CRTSCTS;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With both at zero a read returns at once, possibly with 0 bytes. ReadRaw takes 0 as nothing
  // yet, while ReadSome, which reads after poll reported the port, takes it as the device gone.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 || tcsetattr(fd_, TCSANOW, &tio) != 0) {
    return SettingsFailure();
  }
  SetLine(fd_, TIOCM_DTR, (settings.dtrControl & 3) != 0);
  SetLine(fd_, TIOCM_RTS, (settings.rtsControl & 3) != 0);
  return kLinkOk;
}

int SerialConnection::SettingsFailure() {
  // Saved first, because the calls below may change errno.
  const int error = errno;
  SetFailureReason(std::strerror(error));
  return DeviceGone(error) ? kLinkErrReadFailed : kLinkErrPortSettings;
}

int SerialConnection::SetMode(LinkMode mode) {
  // A repeated framed request is skipped only while the reader runs; if it has ended, it is
  // started again.
  if (modeSet_ && mode == mode_ && (mode == LinkMode::kRaw || Running())) return kLinkOk;
  modeSet_ = true;
  mode_ = mode;
  if (mode == LinkMode::kFramed) return StartReader(true);
  // A running reader would take the bytes that ReadRaw waits for.
  StopReader();
  MarkClosed();
  return kLinkOk;
}

void SerialConnection::Close() {
  MarkClosed();
  StopReader();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  modeSet_ = false;
}

// The limit is on a stall, not on the whole write: a port that takes 1000 bytes every 4 seconds
// gets 10000 bytes through, since each accepted part restarts the 5 seconds.
int SerialConnection::WriteAll(std::span<const u8> bytes, int failCode) {
  if (fd_ < 0) return failCode;
  std::size_t at = 0;
  i64 stallStart = SteadyMs();
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
      stallStart = SteadyMs();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return failCode;
    const i64 left = kWriteStallMs - (SteadyMs() - stallStart);
    if (left <= 0) return kLinkErrWriteWait;
    pollfd p{fd_, POLLOUT, 0};
    (void)poll(&p, 1, static_cast<int>(left));
  }
  return kLinkOk;
}

int SerialConnection::WriteBytes(std::span<const u8> bytes) { return WriteAll(bytes, kLinkErrWriteFailed); }

int SerialConnection::WriteRaw(std::span<const u8> bytes) {
  if (mode_ != LinkMode::kRaw || !modeSet_) return kLinkErrNotRaw;
  return WriteAll(bytes, kLinkErrWriteFailed);
}

// The deadline is moved once, at the first bytes: by default 30 ms for those, then 5000 ms for all
// the rest together. An empty buffer succeeds at once. After a failure the buffer may hold part of
// the answer.
int SerialConnection::ReadRaw(std::span<u8> buffer) {
  if (mode_ != LinkMode::kRaw || !modeSet_) return kLinkErrNotRaw;
  if (fd_ < 0) return kLinkErrReadFailed;
  std::size_t got = 0;
  i64 limit = SteadyMs() + firstByteMs_;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd_, buffer.data() + got, buffer.size() - got);
    if (n > 0) {
      if (got == 0) limit = SteadyMs() + restMs_;
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return kLinkErrReadFailed;
    const i64 left = limit - SteadyMs();
    if (left <= 0) return kLinkErrReadFailed;
    pollfd p{fd_, POLLIN, 0};
    (void)poll(&p, 1, static_cast<int>(left));
  }
  return kLinkOk;
}

int SerialConnection::ReadSome(std::span<u8> buffer, std::size_t& got) {
  got = 0;
  pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  if (poll(p, 2, -1) < 0) return errno == EINTR ? kLinkOk : kLinkErrEventWait;
  // The wake is looked at before the data, so steady input cannot hide it; unread bytes stay in
  // the port for the next call. The caller sees success with got at 0.
  if (p[1].revents != 0) {
    u8 drain[64];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    return kLinkOk;
  }
  const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
  if (n > 0) {
    got = static_cast<std::size_t>(n);
    return kLinkOk;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return kLinkOk;
  // The device has gone (the far side of a pty closed, an adapter pulled).
  return kLinkErrReadFailed;
}

void SerialConnection::WakeReader() {
  const u8 byte = 1;
  // A failed write to a full pipe can be ignored, as the bytes in it already wake the reader.
  if (wake_[1] >= 0) (void)!::write(wake_[1], &byte, 1);
}

void SerialConnection::Delay(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SerialConnection::PurgeInput() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

void SerialConnection::WaitOutputEmpty() {
  const i64 limit = SteadyMs() + kDrainLimitMs;
  int queued = 0;
  while (fd_ >= 0 && ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && SteadyMs() < limit) Delay(1);
}

int SerialConnection::ModemStatus() {
  int bits = 0;
  if (fd_ < 0 || ioctl(fd_, TIOCMGET, &bits) != 0) return -1;
  return (bits & TIOCM_DSR) != 0 ? 0x20 : 0;
}
