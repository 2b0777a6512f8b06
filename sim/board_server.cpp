/*
 * Carries bytes between the host's descriptors and one simulated board, all from the loop in
 * Serve. Open creates the descriptors, so it comes first; each turn of the loop then polls them,
 * feeds input to the serial line or to a TCP session, drops finished peers, accepts new ones,
 * answers discovery and lets the board run. What the board sends returns through the sink set in
 * the constructor, which picks a line by route_ and owner_ and queues the bytes there. Reading
 * code only marks a peer for closing; DropClosedPeers later closes and removes it.
 */
#include "sim/board_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/clock.h"
#include "sim/board_discovery.h"

namespace {

constexpr u64 kRunSlice = 20000;
// The longest wait in poll while the board does not want time, and so also the longest that Tick
// or the challenge timeout is held up on quiet lines.
constexpr int kIdlePollMs = 50;
constexpr std::size_t kReadChunk = 4096;

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

bool Fail(std::string* error, const char* what) {
  *error = std::string(what) + ": " + std::strerror(errno);
  return false;
}

// A socket of the kind bound to the address (IPv4: the first 4 bytes, in
// network order) and port; -1 on failure. An IPv6 socket takes IPv4 peers too
// when bound to the wildcard.
int BoundSocket(int family, int type, const std::array<u8, 16>& address, u16 port, u16* boundPort) {
  int fd = socket(family, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_storage at{};
  socklen_t size = 0;
  if (family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&at);
    v6->sin6_family = AF_INET6;
    std::memcpy(&v6->sin6_addr, address.data(), 16);
    v6->sin6_port = htons(port);
    size = sizeof *v6;
    // Set before bind, and set both ways rather than left to the system's default: 0 on the
    // wildcard lets IPv4 peers in, 1 on a single address keeps the socket to IPv6.
    int v6only = IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr) ? 0 : 1;
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&at);
    v4->sin_family = AF_INET;
    std::memcpy(&v4->sin_addr, address.data(), 4);
    v4->sin_port = htons(port);
    size = sizeof *v4;
  }
  // A port of 0 makes bind choose one, so getsockname reads back the real number. boundPort is
  // written on success alone; a failed call leaves the caller's value as it was.
  if (bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    close(fd);
    return -1;
  }
  *boundPort = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&at)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&at)->sin_port);
  NonBlocking(fd);
  return fd;
}

// The address goes into the first 4 bytes in network order and the other 12 stay zero: 0x7F000001
// gives 7F 00 00 01.
std::array<u8, 16> Ipv4Bytes(u32 hostOrder) {
  std::array<u8, 16> bytes{};
  const u32 network = htonl(hostOrder);
  std::memcpy(bytes.data(), &network, 4);
  return bytes;
}

Challenge RandomChallenge() {
  std::random_device random;
  Challenge challenge{};
  for (u8& b : challenge) b = static_cast<u8>(random());
  return challenge;
}

}  // namespace

// board_ is built from options_, so options_ must stay declared before it. The sink looks at
// route_, owner_ and serial_ each time it is called, because peers come and go and serial_ exists
// only after Open; with no TCP owner and no serial line the packet is dropped.
BoardServer::BoardServer(BoardServerOptions options) : options_(std::move(options)), board_(options_.board) {
  board_.SetSink([this](u8 type, u8 subtype, std::span<const u8> data) {
    if (route_ == Route::kTcp && owner_ != nullptr) {
      owner_->session->SendPacket(type, subtype, data);
    } else if (serial_) {
      serial_->SendPacket(type, subtype, data);
    }
  });
}

BoardServer::~BoardServer() {
  for (int fd : {wake_[0], wake_[1], pty_.fd, ptySlave_, udp_}) {
    if (fd >= 0) close(fd);
  }
  for (int fd : listeners_) close(fd);
  for (const std::unique_ptr<Peer>& peer : peers_) close(peer->line.fd);
}

// On failure, what was opened so far stays in the members, and the destructor closes it.
bool BoardServer::Open(std::string* error) {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return Fail(error, "pipe");
  if (options_.pty) {
    pty_.fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty_.fd < 0 || grantpt(pty_.fd) != 0 || unlockpt(pty_.fd) != 0) return Fail(error, "pseudo-terminal");
    char name[128];
    if (ptsname_r(pty_.fd, name, sizeof name) != 0) return Fail(error, "pseudo-terminal name");
    ptyPath_ = name;
    // The board keeps the other end open too, so the line stays up while no
    // peer has it open; the line is raw.
    ptySlave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ptySlave_ < 0) return Fail(error, "pseudo-terminal");
    termios raw{};
    if (tcgetattr(ptySlave_, &raw) == 0) {
      cfmakeraw(&raw);
      tcsetattr(ptySlave_, TCSANOW, &raw);
    }
    NonBlocking(pty_.fd);
    serial_ = std::make_unique<BoardSerialLine>(board_, [this](std::span<const u8> b) { Send(pty_, b); });
  }
  if (options_.tcpPort && !OpenListeners()) return Fail(error, "TCP port");
  if (options_.udpPort) {
    // Discovery requests are broadcasts: off the loopback they reach only a
    // socket bound to every address.
    const ListenAddress& at = options_.listen;
    std::array<u8, 16> address = Ipv4Bytes(INADDR_ANY);
    if (at.kind == ListenAddress::Kind::kLoopback) address = Ipv4Bytes(INADDR_LOOPBACK);
    if (at.kind == ListenAddress::Kind::kIpv4 && at.IsLoopback()) address = at.bytes;
    udp_ = BoundSocket(AF_INET, SOCK_DGRAM, address, *options_.udpPort, &udpPort_);
    if (udp_ < 0) return Fail(error, "UDP port");
  }
  return true;
}

bool BoardServer::OpenListeners() {
  const ListenAddress& at = options_.listen;
  const u16 port = *options_.tcpPort;
  auto add = [this](int fd) {
    if (fd >= 0 && listen(fd, 4) != 0) {
      close(fd);
      fd = -1;
    }
    if (fd >= 0) listeners_.push_back(fd);
    return fd >= 0;
  };
  std::array<u8, 16> v6Loopback{};
  v6Loopback[15] = 1;
  switch (at.kind) {
    case ListenAddress::Kind::kLoopback:
      // IPv4 first (it chooses the port), then IPv6 where the system has it.
      if (!add(BoundSocket(AF_INET, SOCK_STREAM, Ipv4Bytes(INADDR_LOOPBACK), port, &tcpPort_))) return false;
      // Asks for the port IPv4 was given, so both loopbacks share one number. A failure here still
      // counts as success, and tcpPort_ keeps the IPv4 port.
      add(BoundSocket(AF_INET6, SOCK_STREAM, v6Loopback, tcpPort_, &tcpPort_));
      return true;
    case ListenAddress::Kind::kAny:
      if (add(BoundSocket(AF_INET6, SOCK_STREAM, std::array<u8, 16>{}, port, &tcpPort_))) return true;
      return add(BoundSocket(AF_INET, SOCK_STREAM, Ipv4Bytes(INADDR_ANY), port, &tcpPort_));
    case ListenAddress::Kind::kIpv4:
      return add(BoundSocket(AF_INET, SOCK_STREAM, at.bytes, port, &tcpPort_));
    case ListenAddress::Kind::kIpv6:
      return add(BoundSocket(AF_INET6, SOCK_STREAM, at.bytes, port, &tcpPort_));
  }
  return false;
}

void BoardServer::Stop() {
  // The flag is set before the byte is written, so the loop that wakes sees it. A Stop that comes
  // just before poll is not lost: the byte stays in the pipe and poll returns at once.
  stopping_ = true;
  if (wake_[1] >= 0) {
    u8 b = 1;
    [[maybe_unused]] ssize_t n = write(wake_[1], &b, 1);
  }
}

void BoardServer::Send(Line& line, std::span<const u8> bytes) {
  if (line.fd < 0) return;
  if (line.out.size() + bytes.size() > kLineOutputLimit) {
    // The peer does not read: what it has not taken is dropped.
    line.out.clear();
    // A socket is marked failed, and DropClosedPeers closes it later, since Send can run from
    // inside that peer's own session. The pseudo-terminal stays in use and only loses the queued
    // and new bytes.
    line.failed = line.socket;
    return;
  }
  line.out.insert(line.out.end(), bytes.begin(), bytes.end());
  Flush(line);
}

// Returns true when the queue is empty or the descriptor takes no more for now; the rest then
// waits for POLLOUT in Serve. Any other error, or a write of 0 bytes, empties the queue and
// returns false. A partial write removes just the bytes taken.
bool BoardServer::Flush(Line& line) {
  while (!line.out.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process.
    ssize_t n = line.socket ? send(line.fd, line.out.data(), line.out.size(), MSG_NOSIGNAL)
                            : write(line.fd, line.out.data(), line.out.size());
    if (n > 0) {
      line.out.erase(line.out.begin(), line.out.begin() + n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    line.out.clear();
    return false;
  }
  return true;
}

void BoardServer::ReadPty(i32 now) {
  u8 buffer[kReadChunk];
  ssize_t n = read(pty_.fd, buffer, sizeof buffer);
  if (n <= 0) return;
  // Set before Receive, so that whatever the board sends during it goes to the serial line. Serial
  // input takes the route even while a TCP peer holds the board; that peer's next bytes take it
  // back.
  route_ = Route::kSerial;
  serial_->Receive(std::span<const u8>(buffer, static_cast<std::size_t>(n)), now);
}

void BoardServer::Accept(int listener, i32 now) {
  int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  if (owner_ != nullptr) {
    close(fd);  // one link at a time: the peer tries again later
    return;
  }
  std::size_t waiting = peers_.size();
  if (waiting >= kMaxPendingPeers) {
    // owner_ is null here, so the front is the peer that has waited longest. Erasing it is
    // possible only because Serve is done with its raw Peer pointers for this turn.
    ClosePeer(*peers_.front());
    peers_.erase(peers_.begin());
  }
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  auto peer = std::make_unique<Peer>();
  // The callbacks keep this raw pointer. It stays good when peers_ grows, because the vector moves
  // the unique_ptrs and not the Peer objects.
  Peer* at = peer.get();
  at->line.fd = fd;
  at->line.socket = true;
  at->start = now;
  at->session = std::make_unique<BoardTcpSession>(
      board_, [this, at](std::span<const u8> b) { Send(at->line, b); }, options_.verifier, RandomChallenge());
  at->session->SetOnAnswered([this, at] { return TakeOwner(at); });
  peers_.push_back(std::move(peer));
  at->session->Begin();
}

bool BoardServer::TakeOwner(Peer* peer) {
  if (owner_ != nullptr) return false;
  owner_ = peer;
  route_ = Route::kTcp;
  board_.PeerOpened();
  return true;
}

void BoardServer::ClosePeer(Peer& peer) {
  if (peer.line.fd >= 0) {
    // A last try to send what is queued, such as the text of a refusal; what the socket does not
    // take now is lost.
    Flush(peer.line);
    shutdown(peer.line.fd, SHUT_RDWR);
    close(peer.line.fd);
  }
  peer.line.fd = -1;
  peer.line.out.clear();
  if (owner_ == &peer) {
    owner_ = nullptr;
    if (serial_) route_ = Route::kSerial;
  }
}

void BoardServer::ReadPeer(Peer& peer) {
  u8 buffer[kReadChunk];
  ssize_t n = recv(peer.line.fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    peer.close = true;
    return;
  }
  if (owner_ == &peer) route_ = Route::kTcp;
  if (!peer.session->Receive(std::span<const u8>(buffer, static_cast<std::size_t>(n)))) peer.close = true;
}

void BoardServer::DropClosedPeers(i32 now) {
  for (const std::unique_ptr<Peer>& peer : peers_) {
    if (!peer->session->answered() && now - peer->start > kChallengeTimeoutMs) {
      peer->session->Refuse("challenge not answered");
      peer->close = true;
    }
    if (peer->line.failed) peer->close = true;
    if (peer->close) ClosePeer(*peer);
  }
  std::erase_if(peers_, [](const std::unique_ptr<Peer>& peer) { return peer->close; });
}

void BoardServer::AnswerDiscovery() {
  u8 buffer[512];
  sockaddr_in from{};
  socklen_t size = sizeof from;
  ssize_t n = recvfrom(udp_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (n <= 0 || size != sizeof from) return;
  DiscoveryIdentity identity;
  identity.status = board_.Status();
  identity.name = options_.name;
  identity.mac = options_.mac;
  identity.port = tcpPort_;
  sockaddr_in to = from;
  to.sin_port = htons(options_.udpReplyPort != 0 ? options_.udpReplyPort : static_cast<u16>(udpPort_ + 1));
  // The address the TCP listener has: its own when bound to one, else the
  // one the board has toward the requester. A board on one IPv6 address has
  // none to name.
  const ListenAddress& at = options_.listen;
  if (std::optional<std::array<u8, 4>> fixed = at.FixedIpv4()) {
    identity.ipv4 = *fixed;
  } else if (at.kind == ListenAddress::Kind::kIpv6) {
    return;
  } else {
    int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    socklen_t localSize = sizeof local;
    // Connecting a UDP socket sends nothing; it makes the system pick the route, and getsockname
    // then gives the local address on it. If either fails, identity.ipv4 keeps its initial value.
    if (probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&local), &localSize) == 0) {
      std::memcpy(identity.ipv4.data(), &local.sin_addr.s_addr, 4);
    }
    if (probe >= 0) close(probe);
  }
  auto reply = DiscoveryReply(std::span<const u8>(buffer, static_cast<std::size_t>(n)), identity);
  if (reply) sendto(udp_, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void BoardServer::Serve() {
  while (!stopping_) {
    std::vector<pollfd> fds;
    // Entry 0 is always the wake pipe; the other positions shift with what is open, so add returns
    // each one's index, or -1 for a descriptor that is not open.
    fds.push_back({wake_[0], POLLIN, 0});
    auto add = [&fds](int fd, short events) {
      if (fd < 0) return -1;
      fds.push_back({fd, events, 0});
      return static_cast<int>(fds.size() - 1);
    };
    int pty = add(pty_.fd, static_cast<short>(POLLIN | (pty_.out.empty() ? 0 : POLLOUT)));
    std::vector<std::pair<int, int>> listenerFds;
    for (int fd : listeners_) listenerFds.emplace_back(fd, add(fd, POLLIN));
    std::vector<std::pair<Peer*, int>> peerFds;
    for (const std::unique_ptr<Peer>& peer : peers_) {
      peerFds.emplace_back(peer.get(),
                           add(peer->line.fd, static_cast<short>(POLLIN | (peer->line.out.empty() ? 0 : POLLOUT))));
    }
    int udp = add(udp_, POLLIN);
    int timeout = board_.WantsTime() ? 0 : kIdlePollMs;
    // A signal leaves every revents at 0, so an interrupted poll falls through and the board still
    // gets its turn.
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
    i32 now = NowMs();
    if (fds[0].revents & POLLIN) {
      u8 drain[64];
      while (read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    if (pty >= 0) {
      if (fds[pty].revents & POLLIN) ReadPty(now);
      if (fds[pty].revents & POLLOUT) Flush(pty_);
    }
    // The peers first: one that has gone makes room for the next.
    for (auto [peer, at] : peerFds) {
      if (fds[at].revents & (POLLIN | POLLHUP | POLLERR)) ReadPeer(*peer);
      if (!peer->close && (fds[at].revents & POLLOUT) && !Flush(peer->line)) peer->close = true;
    }
    DropClosedPeers(now);
    for (auto [fd, at] : listenerFds) {
      if (fds[at].revents & POLLIN) Accept(fd, now);
    }
    if (udp >= 0 && (fds[udp].revents & POLLIN)) AnswerDiscovery();
    board_.Tick(now);
    board_.Run(kRunSlice);
  }
}
