// A 256 KB image downloaded by the link into the simulated board, as a build
// sends it (every 128-byte write at once, then the answers counted): over a
// pseudo-terminal, over a serial line of 460800 baud 8N1 (a relay between two
// pseudo-terminals that lets each direction carry no more than the line), and
// over loopback TCP.
// Counters: payload bytes per second; line_share, the part of the line's
// capacity the link kept busy (wire bytes per second over baud / 10), which
// is the share of what the framing allows that the download reaches (over
// the plain pseudo-terminal: how many such lines the download would fill).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "bench/served_board.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/target_link.h"
#include "sim/board_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr u32 kImageSize = 256 * 1024;
constexpr u32 kLineBaud = 460800;
constexpr double kLineBytesPerSecond = kLineBaud / 10.0;
// The flash half of the boot mapping.
constexpr u32 kTargetAddress = 0x80000;

std::string ImageFile() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / ("vek-bench-line-" + std::to_string(getpid()));
    std::ofstream out(file, std::ios::binary);
    for (u32 i = 0; i < kImageSize; ++i) out.put(static_cast<char>(i * 31 + (i >> 9)));
    return file.string();
  }();
  return path;
}

void MakeRaw(int fd) {
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
}


// Copies bytes both ways between two descriptors; with a rate, each direction
// carries at most that many bytes a second, as a UART does. Counts the bytes
// from a to b.
class Relay {
 public:
  Relay(int a, int b, double bytesPerSecond) : a_(a), b_(b), rate_(bytesPerSecond) {
    if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) stop_[0] = stop_[1] = -1;
    forward_ = std::thread([this] { Copy(a_, b_, &forwardBytes_); });
    back_ = std::thread([this] { Copy(b_, a_, nullptr); });
  }
  ~Relay() {
    const u8 byte = 1;
    (void)!::write(stop_[1], &byte, 1);
    forward_.join();
    back_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  u64 ForwardBytes() const { return forwardBytes_; }

 private:
  void Copy(int from, int to, std::atomic<u64>* count) {
    constexpr std::size_t kPiece = 16;
    u8 buffer[4096];
    auto lineFree = Clock::now();
    for (;;) {
      pollfd p[2] = {{from, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(p, 2, -1) <= 0 || p[1].revents != 0) return;
      const ssize_t n = ::read(from, buffer, sizeof buffer);
      if (n <= 0) return;
      if (count != nullptr) *count += static_cast<u64>(n);
      // The line cannot start on bytes before they came; a late wake-up does
      // not delay the bytes after it.
      lineFree = std::max(lineFree, Clock::now());
      for (std::size_t at = 0; at < static_cast<std::size_t>(n); at += kPiece) {
        const std::size_t piece = std::min(kPiece, static_cast<std::size_t>(n) - at);
        if (rate_ > 0) {
          lineFree += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(piece / rate_));
          std::this_thread::sleep_until(lineFree);
        }
        std::size_t done = 0;
        while (done < piece) {
          const ssize_t w = ::write(to, buffer + at + done, piece - done);
          if (w <= 0 && errno != EINTR && errno != EAGAIN) return;
          if (w > 0) done += static_cast<std::size_t>(w);
        }
      }
    }
  }

  int a_;
  int b_;
  double rate_;
  int stop_[2] = {-1, -1};
  std::atomic<u64> forwardBytes_{0};
  std::thread forward_;
  std::thread back_;
};

// The board's line after its reset cue: the bootstrap's end triplet and an
// empty pilot, whose header sum and check word the board sends back; then the
// pilot monitor speaks frames.
bool PilotMonitor(TargetLink& link, const LinkSettings& settings) {
  if (link.Open(settings, LinkMode::kRaw) != kLinkOk) return false;
  const std::vector<u8> bootstrap = {0x80, 0x50, 0x40, 0x80, 0x24, 0x80, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x40};
  if (link.WriteRaw(bootstrap) != kLinkOk) return false;
  std::array<u8, 3> answer{};
  if (link.ReadRaw(answer) != kLinkOk) return false;
  return link.Open(settings, LinkMode::kFramed) == kLinkOk && link.SystemPoll() == kLinkOk;
}

void Download(benchmark::State& state, TargetLink& link, const std::function<u64()>& wireBytes) {
  const std::string image = ImageFile();
  u64 downloads = 0;
  double seconds = 0;
  const u64 before = wireBytes ? wireBytes() : 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (link.DownloadFile(image, 0, kTargetAddress, kImageSize, {}, 0, {}) != kLinkOk) {
      state.SkipWithError("download failed");
      return;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++downloads;
  }
  state.SetBytesProcessed(static_cast<int64_t>(downloads * kImageSize));
  if (wireBytes && seconds > 0) {
    const double perSecond = static_cast<double>(wireBytes() - before) / seconds;
    state.counters["line_share"] = perSecond / kLineBytesPerSecond;
  }
}

// The link on one pseudo-terminal, the board on another, the relay between.
void SerialDownload(benchmark::State& state, double rate) {
  BoardServerOptions options;
  options.pty = true;
  Served board(options);
  int master = -1;
  int slave = -1;
  char name[256] = {};
  const int boardLine = board.ok() ? ::open(board.server().PtyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (boardLine < 0 || openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    if (boardLine >= 0) ::close(boardLine);
    return;
  }
  MakeRaw(master);
  MakeRaw(boardLine);
  {
    Relay relay(master, boardLine, rate);
    HeadlessHost host;
    TargetLink link(host);
    LinkSettings settings;
    settings.serial.device = name;
    settings.serial.baud = kLineBaud;
    settings.serialTimeoutMs = 2000;
    if (!PilotMonitor(link, settings)) {
      state.SkipWithError("the board did not come up");
    } else {
      Download(state, link, [&relay] { return relay.ForwardBytes(); });
    }
    link.Close();
  }
  ::close(slave);
  ::close(master);
  ::close(boardLine);
}

void BM_LinkToBoardOverPty(benchmark::State& state) { SerialDownload(state, 0); }
BENCHMARK(BM_LinkToBoardOverPty)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinkToBoardOverSerialLine(benchmark::State& state) { SerialDownload(state, kLineBytesPerSecond); }
BENCHMARK(BM_LinkToBoardOverSerialLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LinkToBoardOverLoopbackTcp(benchmark::State& state) {
  BoardServerOptions options;
  options.tcpPort = 0;
  Served board(options);
  HeadlessHost host;
  TargetLink link(host);
  LinkSettings settings;
  settings.useTcp = true;
  settings.tcp = {"127.0.0.1", board.server().TcpPort(), 5000};
  if (!board.ok() || link.Open(settings, LinkMode::kFramed) != kLinkOk) {
    state.SkipWithError("no connection");
    return;
  }
  Download(state, link, {});
  link.Close();
}
BENCHMARK(BM_LinkToBoardOverLoopbackTcp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
