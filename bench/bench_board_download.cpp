// A 256 KB download into the simulated board the way the IDE sends it: every
// (0,3) write of 128 bytes goes out at once, then the answers are counted.
// Over a pseudo-terminal (serial frames) and loopback TCP. The share counter
// compares the throughput with what the serial framing carries at 460800
// baud, 8N1 (10 bits a byte, 17 bytes of frame around 128 of data before
// stuffing).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "bench/served_board.h"
#include "link/frame.h"
#include "link/packets.h"
#include "sim/board_server.h"

namespace {

constexpr std::size_t kImageSize = 256 * 1024;
constexpr std::size_t kChunk = 128;
constexpr double kFramedShare = 460800.0 / 10.0 * kChunk / (kChunk + kMemoryRequestSize + 10);


bool WriteAll(int fd, const std::vector<u8>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until count good frames came; false when the board goes quiet.
bool CountAnswers(int fd, FrameKind kind, std::size_t count) {
  FrameDecoder decoder(kind);
  std::size_t got = 0;
  u8 buffer[16384];
  while (got < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return false;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    decoder.Feed(std::span<const u8>(buffer, static_cast<std::size_t>(n)), [&](FrameEvent event, const DecodedFrame&) {
      if (event == FrameEvent::kGood) ++got;
    });
  }
  return true;
}

// The frames of the whole image, written at physical 80000h.
std::vector<u8> DownloadFrames(FrameKind kind) {
  std::vector<u8> all;
  std::vector<u8> data(kMemoryRequestSize + kChunk);
  std::vector<u8> frame;
  for (std::size_t at = 0; at < kImageSize; at += kChunk) {
    u32 address = static_cast<u32>(0x80000 + at);
    data[0] = kAddressPhysical;
    data[1] = static_cast<u8>(kChunk);
    data[2] = 0;
    for (int i = 0; i < 4; ++i) data[3 + i] = static_cast<u8>(address >> (8 * i));
    for (std::size_t i = 0; i < kChunk; ++i) data[kMemoryRequestSize + i] = static_cast<u8>(at + i * 13);
    BuildFrame(kind, kSystemPacket, kSysWriteMemory, data, frame);
    all.insert(all.end(), frame.begin(), frame.end());
  }
  return all;
}

void Download(benchmark::State& state, int fd, FrameKind kind) {
  const std::vector<u8> frames = DownloadFrames(kind);
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::thread writer([&] { WriteAll(fd, frames); });
    bool ok = CountAnswers(fd, kind, kImageSize / kChunk);
    writer.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
      state.SkipWithError("the board stopped answering");
      return;
    }
  }
  double bytes = static_cast<double>(state.iterations()) * kImageSize;
  state.counters["bytes/s"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
  // How many 460800-baud serial lines the download would fill.
  if (seconds > 0) state.counters["x460800baud"] = bytes / seconds / kFramedShare;
}

void BM_BoardDownloadPty(benchmark::State& state) {
  BoardServerOptions options;
  options.pty = true;
  Served board(options);
  int fd = board.ok() ? open(board.server().PtyPath().c_str(), O_RDWR | O_NOCTTY) : -1;
  if (fd < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  // Cold loader and an empty pilot: the line is framed.
  WriteAll(fd, {0x80, 0x50, 0x40, 0x80, 0x24, 0x80, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x40});
  u8 reply[3];
  std::size_t got = 0;
  while (got < sizeof reply) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    ssize_t n = read(fd, reply + got, sizeof reply - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == sizeof reply) Download(state, fd, FrameKind::kSerial);
  else state.SkipWithError("the pilot was not taken");
  close(fd);
}

void BM_BoardDownloadTcp(benchmark::State& state) {
  BoardServerOptions options;
  options.tcpPort = 0;
  Served board(options);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(board.server().TcpPort());
  if (!board.ok() || connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    state.SkipWithError("no connection");
    close(fd);
    return;
  }
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The challenge, then the answer of mode 0.
  if (!CountAnswers(fd, FrameKind::kTcp, 1)) {
    state.SkipWithError("no challenge");
    close(fd);
    return;
  }
  std::vector<u8> frame;
  BuildFrame(FrameKind::kTcp, kDebugPacket, kDbgChallengeAnswer, std::vector<u8>(16, 0), frame);
  WriteAll(fd, frame);
  Download(state, fd, FrameKind::kTcp);
  close(fd);
}

}  // namespace

BENCHMARK(BM_BoardDownloadPty)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoardDownloadTcp)->Unit(benchmark::kMillisecond)->UseRealTime();
