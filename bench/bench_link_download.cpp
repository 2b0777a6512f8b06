// Download throughput of a 256 KB image through the link, over a pseudo-
// terminal and over loopback TCP, against a board thread that acknowledges each
// write. Counters: payload bytes per second, and the share of the wire bytes
// that are payload (the most a serial line can carry at a given baud is that
// share of baud / 10 bytes per second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/frame.h"
#include "link/headless_host.h"
#include "link/link_codes.h"
#include "link/packets.h"
#include "link/target_link.h"

namespace {

constexpr u32 kImageSize = 256 * 1024;

// The file is written on the first call only, and the stream is closed before the path is handed
// out. Its bytes are the low eight bits of i * 31, so i = 9 gives 279 - 256 = 23, and the pattern
// repeats every 256 bytes.
std::string ImageFile() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / ("vek-bench-image-" + std::to_string(getpid()));
    std::ofstream out(file, std::ios::binary);
    for (u32 i = 0; i < kImageSize; ++i) out.put(static_cast<char>(i * 31));
    return file.string();
  }();
  return path;
}

// Answers every packet on fd with an empty packet of the same kind; counts the
// bytes that came in.
class AckBoard {
 public:
  // The descriptor is borrowed: the caller closes it, and only after this object is gone. The
  // thread starts last, when the members it uses are set.
  AckBoard(int fd, FrameKind kind, bool challenge) : fd_(fd), kind_(kind) {
    if (pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this, challenge] { Run(challenge); });
  }
  // The thread waits in poll without a timeout, so a byte in the stop pipe is what wakes it.
  ~AckBoard() {
    const u8 byte = 1;
    (void)!::write(stop_[1], &byte, 1);
    // The join comes before the closes, so the thread never polls a pipe end that is already
    // closed.
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  // Called from the benchmark's thread while the board's thread is adding, which is why the
  // counter is atomic.
  u64 WireBytes() const { return wire_; }

 private:
  void Send(u8 type, u8 subtype, std::span<const u8> data) {
    std::vector<u8> frame;
    BuildFrame(kind_, type, subtype, data, frame);
    std::size_t at = 0;
    // A write may take only part of the frame, so the loop goes on from where it stopped. EAGAIN
    // and EINTR are tried again; another error drops the rest of the frame.
    while (at < frame.size()) {
      const ssize_t n = ::write(fd_, frame.data() + at, frame.size() - at);
      if (n > 0) at += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    }
  }
  void Run(bool challenge) {
    // With a challenge the board speaks first, before it reads anything from the link.
    if (challenge) {
      const std::array<u8, 17> open{};
      Send(kDebugPacket, kDbgChallenge, open);
    }
    // One decoder serves all reads, since a frame may be split between two of them or share one
    // with others.
    FrameDecoder decoder(kind_);
    std::vector<u8> buffer(65536);
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      // A stop request wins over waiting data: bytes not yet read are then neither counted nor
      // answered.
      if (poll(p, 2, -1) <= 0 || p[1].revents != 0) return;
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n <= 0) return;
      // Counted before decoding, so the framing and any damaged frames are part of the wire bytes.
      wire_ += static_cast<u64>(n);
      decoder.Feed(std::span<const u8>(buffer.data(), static_cast<std::size_t>(n)),
                   [&](FrameEvent event, const DecodedFrame& frame) {
                     // Only good frames are acknowledged. The challenge answer is itself a reply
                     // and gets none.
                     if (event == FrameEvent::kGood && frame.Subtype() != kDbgChallengeAnswer) {
                       Send(frame.Type(), frame.Subtype(), {});
                     }
                   });
    }
  }

  int fd_;
  FrameKind kind_;
  int stop_[2] = {-1, -1};
  std::atomic<u64> wire_{0};
  std::thread thread_;
};

void Download(benchmark::State& state, TargetLink& link, AckBoard& board) {
  const std::string image = ImageFile();
  // The counter may already hold bytes from opening the link, so the share is worked out from the
  // difference.
  const u64 before = board.WireBytes();
  u64 downloads = 0;
  for (auto _ : state) {
    if (link.DownloadFile(image, 0, 0x80000, kImageSize, {}, 0, {}) != kLinkOk) {
      state.SkipWithError("download failed");
      return;
    }
    ++downloads;
  }
  state.SetBytesProcessed(static_cast<int64_t>(downloads * kImageSize));
  const double wire = static_cast<double>(board.WireBytes() - before);
  // If 262,144 payload bytes took 300,000 bytes on the wire, the share would be about 0.87.
  if (wire > 0) state.counters["payload_share"] = static_cast<double>(downloads * kImageSize) / wire;
}

void BM_DownloadOverPty(benchmark::State& state) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("no pty");
    return;
  }
  termios tio{};
  tcgetattr(master, &tio);
  // Raw mode stops the terminal layer from echoing, translating line ends or acting on control
  // characters, which would alter binary frames.
  cfmakeraw(&tio);
  tcsetattr(master, TCSANOW, &tio);
  HeadlessHost host;
  TargetLink link(host);
  LinkSettings settings;
  settings.serial.device = name;
  settings.serial.baud = 460800;
  // No board thread runs yet, so this open has to succeed without an answer from the other side.
  if (link.Open(settings, LinkMode::kFramed) != kLinkOk) {
    state.SkipWithError("open failed");
    return;
  }
  {
    // The inner scope ends the board's thread before the master descriptor it reads is closed.
    AckBoard board(master, FrameKind::kSerial, false);
    Download(state, link, board);
    link.Close();
  }
  ::close(slave);
  ::close(master);
}
// Real time is used because much of the work is done in the board's thread, which the main
// thread's processor time leaves out.
BENCHMARK(BM_DownloadOverPty)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadOverLoopbackTcp(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener, 1);
  // The port was left at 0 for bind, so the system picked a free one; this call writes it back
  // into the address for the link to use.
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size);
  HeadlessHost host;
  TargetLink link(host);
  std::unique_ptr<AckBoard> board;
  int accepted = -1;
  // Accepting in a thread of its own lets the board come up and send its challenge while this
  // thread is inside Open.
  std::thread acceptor([&] {
    accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    board = std::make_unique<AckBoard>(accepted, FrameKind::kTcp, true);
  });
  LinkSettings settings;
  settings.useTcp = true;
  settings.tcp = {"127.0.0.1", ntohs(a.sin_port), 5000};
  const int code = link.Open(settings, LinkMode::kFramed);
  // After the join, board and accepted can be read here without a lock.
  acceptor.join();
  if (code != kLinkOk) {
    state.SkipWithError("open failed");
  } else {
    Download(state, link, *board);
  }
  link.Close();
  // The board goes first, as its thread still uses the accepted socket.
  board.reset();
  ::close(accepted);
  ::close(listener);
}
BENCHMARK(BM_DownloadOverLoopbackTcp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
