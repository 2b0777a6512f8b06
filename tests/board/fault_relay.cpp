/*
 * Sits between a loader and the board on a pseudo-terminal or a loopback TCP connection, passes
 * the bytes both ways, and spoils the frame its plan names. OverPty or OverTcp opens the loader's
 * end and starts a thread in Serve, which polls both ends and hands what arrives to Pass. Pass has
 * a Stream cut the bytes into frames, counts them, applies the fault and sends the result through
 * Forward, while ReleaseHeld later sends what was kept back. The thread alone touches the held
 * bytes; the lists of frame times and kinds are read by other threads, so a mutex guards them.
 */
#include "tests/board/fault_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "link/frame.h"

namespace {

// The loader's first framed system poll: serial frames are counted after it.
constexpr u8 kFirstPoll[] = {0x7E, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0x03, 0x36, 0x15};
// The reset cue a loader sends outside a frame: the raw exchange begins again.
constexpr u8 kResetCue[] = {0x80, 0x50, 0x40};

// Returns once everything is written or write fails for good, in which case the rest is dropped. A
// full or interrupted descriptor is waited for, up to 100 ms at a time, and tried again.
void WriteAll(int fd, const std::vector<u8>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 100);
    }
  }
}

// Raw mode keeps the terminal driver from echoing, translating or line-buffering the binary
// frames. Returns -1 when the path cannot be opened.
int RawTerminal(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (fd >= 0 && tcgetattr(fd, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
  }
  return fd;
}

// Deadlines use the steady clock, so setting the system time neither shortens nor stretches a
// delay.
i64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int ConnectLoopback(u16 port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

const char* RelayFaultName(RelayFault fault) {
  switch (fault) {
    case RelayFault::kDrop: return "drop";
    case RelayFault::kDouble: return "double";
    case RelayFault::kCorrupt: return "corrupt";
    case RelayFault::kDelay: return "delay";
    case RelayFault::kReorder: return "reorder";
  }
  return "?";
}

// Turns the k-th frame of a recorded session (counted from 1) into "the n-th frame of this kind",
// which still finds it when a later session has more or fewer frames of other kinds before it.
// With kinds A, B, A and k = 3 the plan becomes kind A, frame 2. A k outside the list stays a
// plain frame number without a kind.
RelayPlan PlanForKindOf(RelayFault fault, RelayDirection direction, const std::vector<std::pair<u8, u8>>& kinds,
                        int k, int delayMs) {
  RelayPlan plan{fault, direction, k, delayMs};
  if (k < 1 || k > static_cast<int>(kinds.size())) return plan;
  const std::pair<u8, u8> kind = kinds[static_cast<std::size_t>(k - 1)];
  plan.kind = kind;
  plan.frame = static_cast<int>(std::count(kinds.begin(), kinds.begin() + k, kind));
  return plan;
}

// One direction's bytes cut into frames: bytes outside a frame pass at once,
// a frame once it is whole.
class FaultRelay::Stream {
 public:
  // The descriptor is borrowed: Serve opens and closes it, and a Stream must not be used after
  // that.
  Stream(int fd, bool serial) : fd_(fd), serial_(serial) {}
  int fd() const { return fd_; }
  // Takes what there is to read; false at the end of the stream.
  bool Read(std::vector<u8>& bytes) {
    u8 buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.assign(buffer, buffer + n);
      return true;
    }
    // Empty bytes with a true result mean "nothing now", which Pass answers with a short sleep.
    // Over TCP a failed or empty read ends the stream.
    bytes.clear();
    // A terminal whose other end nobody holds reads nothing until it is opened again.
    return serial_ && (n < 0 && (errno == EIO || errno == EAGAIN || errno == EINTR));
  }
  // Feeds one byte: passes it on in out, or keeps it for its frame; a frame
  // made whole goes to frames.
  // The type and subtype of the frame made whole last.
  std::pair<u8, u8> Kind() const { return {header_[2], header_[3]}; }
  bool InFrame() const { return open_; }
  // Over TCP a frame begins at the header's start byte, on a serial line at the flag. At most one
  // frame is completed per call, so Kind() still describes it when Pass asks directly afterwards.
  void Take(u8 byte, std::vector<u8>& out, std::vector<std::vector<u8>>& frames) {
    if (serial_ && byte == kFrameFlag) {
      // A flag ends whatever frame was open and starts the next.
      out.insert(out.end(), raw_.begin(), raw_.end());
      // The flag goes into raw_ but is not counted in plain_, so on a serial line header_[0] is
      // the byte after the flag.
      Start();
      raw_.push_back(byte);
      return;
    }
    if (!open_) {
      if (serial_ || byte != kHeaderStartByte) {
        out.push_back(byte);
        return;
      }
      Start();
    }
    // raw_ keeps the bytes as they came, escapes included, so an unspoilt frame is forwarded
    // exactly as received. Only the header and the count use the unescaped value.
    raw_.push_back(byte);
    u8 plain = byte;
    if (serial_ && escaped_) {
      plain = static_cast<u8>(byte ^ kFrameEscapeXor);
      escaped_ = false;
    } else if (serial_ && byte == kFrameEscape) {
      escaped_ = true;
      return;
    }
    if (plain_ < kPacketHeaderSize) header_[plain_] = plain;
    if (++plain_ < kPacketHeaderSize) return;
    // The data length is little-endian: header bytes 0x34, 0x02 give 0x0234, or 564.
    const std::size_t length = header_[4] | (header_[5] << 8);
    // A length no packet can have means this was not a real frame start. The bytes gathered so far
    // pass on unspoilt and the search for a frame begins again, instead of waiting for data that
    // may not come.
    if (length > kMaxReceiveDataLength) {
      out.insert(out.end(), raw_.begin(), raw_.end());
      raw_.clear();
      open_ = false;
    } else if (plain_ == kPacketHeaderSize + length + kFrameCheckSize) {
      frames.push_back(std::exchange(raw_, {}));
      open_ = false;
    }
  }

 private:
  // header_ needs no clearing: with plain_ at 0 each of its bytes is overwritten before the length
  // is read.
  void Start() {
    raw_.clear();
    open_ = true;
    escaped_ = false;
    plain_ = 0;
  }

  int fd_;
  bool serial_;
  std::vector<u8> raw_;
  bool open_ = false;
  bool escaped_ = false;
  // Unescaped bytes of the open frame so far, header, data and check bytes together.
  std::size_t plain_ = 0;
  u8 header_[kPacketHeaderSize] = {};
};

std::unique_ptr<FaultRelay> FaultRelay::OverPty(const std::string& boardPty, RelayPlan plan) {
  std::unique_ptr<FaultRelay> relay(new FaultRelay(plan, true));
  relay->boardPty_ = boardPty;
  relay->loaderFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (relay->loaderFd_ < 0 || grantpt(relay->loaderFd_) != 0 || unlockpt(relay->loaderFd_) != 0 ||
      ptsname_r(relay->loaderFd_, name, sizeof name) != 0) {
    return nullptr;
  }
  relay->loaderEnd_ = name;
  // The pipe must exist before the thread starts, since Serve polls its read end from the first
  // round.
  if (pipe2(relay->wake_, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  relay->thread_ = std::thread([r = relay.get()] { r->Serve(); });
  return relay;
}

std::unique_ptr<FaultRelay> FaultRelay::OverTcp(u16 boardPort, RelayPlan plan) {
  std::unique_ptr<FaultRelay> relay(new FaultRelay(plan, false));
  relay->boardPort_ = boardPort;
  relay->loaderFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the system picks a free one; getsockname reads it back for loaderEnd_.
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  if (relay->loaderFd_ < 0 || bind(relay->loaderFd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(relay->loaderFd_, 4) != 0 || getsockname(relay->loaderFd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    return nullptr;
  }
  relay->loaderEnd_ = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
  // TCP has no raw exchange to wait for, so frames count from the first byte.
  relay->counting_ = true;
  if (pipe2(relay->wake_, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  relay->thread_ = std::thread([r = relay.get()] { r->Serve(); });
  return relay;
}

std::vector<i64> FaultRelay::Times(RelayDirection direction) const {
  std::lock_guard lock(timesMutex_);
  return times_[static_cast<int>(direction)];
}

// Returns a copy, since the relay thread may append at any moment. Entry i is frame i + 1; over
// TCP the list starts afresh with each loader connection.
std::vector<std::pair<u8, u8>> FaultRelay::Kinds(RelayDirection direction) const {
  std::lock_guard lock(timesMutex_);
  return kinds_[static_cast<int>(direction)];
}

// stop_ is set before the wake byte, so that Serve finds it when poll returns. The descriptors are
// closed only after the join, because the thread uses them until then.
FaultRelay::~FaultRelay() {
  stop_ = true;
  if (wake_[1] >= 0) {
    const u8 byte = 0;
    (void)!write(wake_[1], &byte, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {loaderFd_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

bool FaultRelay::Pass(Stream& from, int to, RelayDirection direction) {
  std::vector<u8> bytes;
  if (!from.Read(bytes)) return false;
  if (bytes.empty()) {
    // A terminal with nobody on the other end keeps reporting a hang-up, and without the pause the
    // poll loop would spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  }
  std::vector<u8> out;
  std::vector<std::vector<u8>> frames;
  for (u8 byte : bytes) {
    if (!counting_) {
      // The raw exchange passes untouched up to the first framed poll.
      out.push_back(byte);
      if (direction == RelayDirection::kToBoard) {
        rawTail_.push_back(byte);
        if (rawTail_.size() > std::size(kFirstPoll)) rawTail_.erase(rawTail_.begin());
        // The ranges must match in length too, so a tail shorter than the poll never matches. The
        // poll itself has already passed uncounted, and counting starts in both directions with
        // the next byte.
        counting_ = std::equal(rawTail_.begin(), rawTail_.end(), std::begin(kFirstPoll), std::end(kFirstPoll));
        if (counting_) rawTail_.clear();
      }
      continue;
    }
    from.Take(byte, out, frames);
    if (serial_ && direction == RelayDirection::kToBoard && !from.InFrame()) {
      // A load again (the debugger's reset) brings the board up anew: its raw
      // exchange passes untouched again, up to its first framed poll.
      rawTail_.push_back(byte);
      if (rawTail_.size() > std::size(kResetCue)) rawTail_.erase(rawTail_.begin());
      if (std::equal(rawTail_.begin(), rawTail_.end(), std::begin(kResetCue), std::end(kResetCue))) {
        // Only the cutting into frames stops here. The frame counters run on, so frames after a
        // second load continue the numbering of the first.
        counting_ = false;
        rawTail_.clear();
      }
    }
    for (std::vector<u8>& frame : frames) {
      const int counted = ++counted_[static_cast<int>(direction)];
      {
        std::lock_guard lock(timesMutex_);
        times_[static_cast<int>(direction)].push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch()).count());
        kinds_[static_cast<int>(direction)].push_back(from.Kind());
      }
      const int d = static_cast<int>(direction);
      // A frame held back for reordering goes right after this one.
      const bool overtakes = overtakenUntil_[d] != 0;
      // Counts start at 1, so a plan for frame 0 spoils nothing. With a kind, countedOfKind_ rises
      // only for frames of that kind, because the comparison before it fails for the others.
      const bool chosen = plan_.kind ? from.Kind() == *plan_.kind && ++countedOfKind_[d] == plan_.frame
                                     : counted == plan_.frame;
      if (direction == plan_.direction && chosen) {
        spoilt_ = true;
        switch (plan_.fault) {
          case RelayFault::kDrop: frame.clear(); break;
          case RelayFault::kDouble: frame.insert(frame.end(), frame.begin(), frame.end()); break;
          // A data or check byte of the frame, never its flag.
          case RelayFault::kCorrupt: frame[frame.size() - 1 - frame.size() / 3] ^= 0x21; break;
          case RelayFault::kDelay:
            // What came before goes now; the frame and what follows wait.
            Forward(to, direction, std::exchange(out, {}));
            // Set after the Forward above, which would otherwise queue the earlier bytes too. From
            // here Forward appends to held_, this frame first, so the order is kept.
            heldUntil_[static_cast<int>(direction)] = SteadyMs() + plan_.delayMs;
            break;
          case RelayFault::kReorder:
            // The emptied frame adds nothing to out below. overtakes was read before this point,
            // so the frame cannot release itself: with frame 3 held, the line carries 4 and then
            // 3.
            overtaken_[d] = std::exchange(frame, {});
            overtakenUntil_[d] = SteadyMs() + plan_.delayMs;
            break;
        }
      }
      out.insert(out.end(), frame.begin(), frame.end());
      if (overtakes) {
        out.insert(out.end(), overtaken_[d].begin(), overtaken_[d].end());
        overtaken_[d].clear();
        overtakenUntil_[d] = 0;
      }
    }
    // Without this the next byte would count and send the same frame again.
    frames.clear();
  }
  Forward(to, direction, std::move(out));
  return true;
}

void FaultRelay::Forward(int to, RelayDirection direction, std::vector<u8> bytes) {
  const int d = static_cast<int>(direction);
  if (heldUntil_[d] != 0) {
    held_[d].insert(held_[d].end(), bytes.begin(), bytes.end());
    return;
  }
  WriteAll(to, bytes);
}

// Sends what has come due and returns the milliseconds to the nearest remaining deadline, or -1 if
// there is none: with 300 and 120 left it returns 120.
int FaultRelay::ReleaseHeld(int loader, int board) {
  int wait = -1;
  for (int d = 0; d < 2; ++d) {
    if (overtakenUntil_[d] != 0) {
      // No frame came to pass it: it goes in its turn after all.
      const i64 left = overtakenUntil_[d] - SteadyMs();
      if (left > 0) {
        wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
      } else {
        overtakenUntil_[d] = 0;
        const int to = d == static_cast<int>(RelayDirection::kToBoard) ? board : loader;
        // Goes through Forward, so if the direction is also being delayed the frame joins the end
        // of the queue rather than jumping ahead of it.
        if (to >= 0) Forward(to, static_cast<RelayDirection>(d), std::exchange(overtaken_[d], {}));
        overtaken_[d].clear();
      }
    }
    if (heldUntil_[d] == 0) continue;
    const i64 left = heldUntil_[d] - SteadyMs();
    if (left > 0) {
      wait = wait < 0 ? static_cast<int>(left) : std::min(wait, static_cast<int>(left));
      continue;
    }
    heldUntil_[d] = 0;
    const int to = d == static_cast<int>(RelayDirection::kToBoard) ? board : loader;
    // Written directly, and in one piece. If that end is not connected, the held bytes are
    // discarded.
    if (to >= 0) WriteAll(to, held_[d]);
    held_[d].clear();
  }
  return wait;
}

void FaultRelay::Serve() {
  // The ends being relayed: the loader's and the board's.
  int loader = serial_ ? loaderFd_ : -1;
  int board = serial_ ? RawTerminal(boardPty_) : -1;
  std::unique_ptr<Stream> fromLoader;
  std::unique_ptr<Stream> fromBoard;
  auto pair = [&] {
    fromLoader = std::make_unique<Stream>(loader, serial_);
    fromBoard = std::make_unique<Stream>(board, serial_);
  };
  auto unpair = [&] {
    for (int* fd : {&loader, &board}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    fromLoader.reset();
    fromBoard.reset();
  };
  if (serial_) pair();
  while (!stop_) {
    // Rebuilt each round in a fixed order: wake pipe, listener (TCP only), loader, board. The
    // index at below relies on it.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
    if (!serial_) fds.push_back({loaderFd_, POLLIN, 0});
    if (fromLoader) {
      fds.push_back({loader, POLLIN, 0});
      fds.push_back({board, POLLIN, 0});
    }
    const int held = ReleaseHeld(loader, board);
    // Sleeps until the next held frame is due, but at most 200 ms: 40 left waits 40, while 3000
    // left or nothing held waits 200.
    if (poll(fds.data(), fds.size(), held >= 0 ? std::min(held, 200) : 200) < 0 && errno != EINTR) break;
    ReleaseHeld(loader, board);
    if (stop_) break;
    std::size_t at = 1;
    // at moves past the listener only over TCP, since the test stops at serial_ otherwise; either
    // way it then points at the loader's entry.
    if (!serial_ && (fds[at++].revents & POLLIN)) {
      // A new loader connection replaces the one before.
      const int accepted = accept4(loaderFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted < 0) continue;
      unpair();
      loader = accepted;
      board = ConnectLoopback(boardPort_);
      // Numbering restarts and held bytes of the old connection are thrown away, so the plan
      // applies anew to each connection. spoilt_ stays set.
      counted_[0] = 0;
      counted_[1] = 0;
      countedOfKind_[0] = 0;
      countedOfKind_[1] = 0;
      for (int d = 0; d < 2; ++d) {
        held_[d].clear();
        heldUntil_[d] = 0;
        overtaken_[d].clear();
        overtakenUntil_[d] = 0;
      }
      {
        std::lock_guard lock(timesMutex_);
        times_[0].clear();
        times_[1].clear();
        kinds_[0].clear();
        kinds_[1].clear();
      }
      pair();
      // fds still describes the previous pair, so it must be built again before either end is
      // read.
      continue;
    }
    if (!fromLoader) continue;
    // A hang-up or error is read as well, because only the read tells Pass that the stream has
    // ended.
    const short ready = POLLIN | POLLHUP | POLLERR;
    bool open = true;
    if (fds[at].revents & ready) open = Pass(*fromLoader, board, RelayDirection::kToBoard);
    if (open && (fds[at + 1].revents & ready)) open = Pass(*fromBoard, loader, RelayDirection::kToLoader);
    // Over TCP either end closing closes the other.
    if (!open && !serial_) unpair();
  }
  if (serial_) loader = -1;  // the terminal's master is closed with the relay
  unpair();
}

// Picks frames at an even stride plus the last two. From 10 to 70 the stride is 60 / 6 = 10,
// giving 10, 20 and so on to 70, and 69. The stride is at least 5 unless VEK_FAULT_EVERY_FRAME
// gives a positive one. VEK_FAULT_ONLY_FRAME overrides everything, the shard included.
std::set<int> FramesToSpoil(int from, int count) {
  if (const char* only = std::getenv("VEK_FAULT_ONLY_FRAME")) return {std::atoi(only)};
  const char* every = std::getenv("VEK_FAULT_EVERY_FRAME");
  const int given = every != nullptr ? std::atoi(every) : 0;
  const int stride = given > 0 ? given : std::max(5, (count - from) / 6);
  std::set<int> frames;
  for (int k = std::max(1, from); k <= count; k += stride) frames.insert(k);
  for (int k = std::max(1, count - 1); k <= count; ++k) frames.insert(k);
  int shard = 0;
  int shards = 1;
  if (const char* givenShard = std::getenv("VEK_FAULT_SHARD");
      givenShard != nullptr && std::sscanf(givenShard, "%d/%d", &shard, &shards) == 2 && shards > 1) {
    // Shards count from 0: "1/3" keeps the frames whose remainder by 3 is 1, so 10, 40 and 70 of
    // the example above.
    std::erase_if(frames, [&](int k) { return k % shards != shard; });
  }
  return frames;
}

// Only the exact text "1" turns it on; unset or any other value leaves one fault per frame.
bool EveryFaultAtEachFrame() {
  const char* every = std::getenv("VEK_FAULT_EVERY_KIND");
  return every != nullptr && every == std::string("1");
}
