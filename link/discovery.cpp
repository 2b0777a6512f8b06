/*
 * Builds and decodes the datagrams by which network boards are found, and runs a search for them
 * over UDP. Start opens a non-blocking socket for the answers and sends the first broadcast. The
 * caller then calls Poll again and again; a call sends a repeat if one is due and hands out at
 * most one decoded answer. Start, Poll and Close share the socket, the resend counters and the
 * failure text without a lock. Words in the datagrams go low byte first.
 */
#include "link/discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "link/link_codes.h"

namespace {

// The array's size counts the closing zero, so BuildDiscoveryRequest copies seven bytes, to
// offsets 4 to 10.
constexpr char kRequestName[] = "myname";

// Must run before another system call, such as close, can overwrite errno.
std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

u16 GetLe16(const u8* at) { return static_cast<u16>(at[0] | (at[1] << 8)); }

std::string StatusText(u16 status) {
  switch (status) {
    case 0:
      return "Running";
    case 1:
      return "Programmed";
    case 2:
      return "Waiting";
    case 255:
      return "Error";
    default:
      return "unknown status";
  }
}

// Takes dotted IPv4 text only: inet_pton looks up no names, and other text gives false. Port and
// address are stored in network byte order, unlike the words in the datagrams.
bool MakeAddress(const std::string& text, u16 port, sockaddr_in& address) {
  address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  return inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}

}  // namespace

std::array<u8, kDiscoveryRequestLength> BuildDiscoveryRequest() {
  std::array<u8, kDiscoveryRequestLength> request{};
  request[0] = 0x01;
  request[3] = 0x01;
  for (std::size_t i = 0; i < sizeof kRequestName; ++i) request[4 + i] = static_cast<u8>(kRequestName[i]);
  return request;
}

// Tests the length and the first four bytes; the name in the request is not compared.
bool IsDiscoveryRequest(std::span<const u8> datagram) {
  return datagram.size() == kDiscoveryRequestLength && datagram[0] == 0x01 && datagram[1] == 0x00 &&
         datagram[2] == 0x00 && datagram[3] == 0x01;
}

// The array starts zeroed, so a name cut to 39 bytes still has a zero behind it. Port 4244 (1094h)
// is stored as 94h, 10h.
std::array<u8, kDiscoveryReplyLength> BuildDiscoveryReply(const BoardAnnouncement& board) {
  std::array<u8, kDiscoveryReplyLength> reply{};
  reply[kReplyStatusOffset] = static_cast<u8>(board.status & 0xFF);
  reply[kReplyStatusOffset + 1] = static_cast<u8>(board.status >> 8);
  for (std::size_t i = 0; i < board.name.size() && i < kDiscoveryNameLength - 1; ++i) {
    reply[kReplyNameOffset + i] = static_cast<u8>(board.name[i]);
  }
  for (std::size_t i = 0; i < 4; ++i) reply[kReplyAddressOffset + i] = board.address[i];
  for (std::size_t i = 0; i < 6; ++i) reply[kReplyMacOffset + i] = board.mac[i];
  reply[kReplyPortOffset] = static_cast<u8>(board.port & 0xFF);
  reply[kReplyPortOffset + 1] = static_cast<u8>(board.port >> 8);
  return reply;
}

// Doubling the backslash keeps the result unambiguous: a byte 1Bh becomes \x1b, while those four
// characters sent as text become \\x1b.
std::string EscapedName(std::span<const u8> bytes) {
  std::string name;
  for (u8 b : bytes) {
    if (b == '\\') {
      name += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      name += static_cast<char>(b);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      name += escaped;
    }
  }
  return name;
}

// A datagram of the wrong size leaves reply untouched; otherwise all its fields are overwritten.
bool ParseDiscoveryReply(std::span<const u8> datagram, BoardReply& reply) {
  if (datagram.size() != kDiscoveryReplyLength) return false;
  const u8* d = datagram.data();
  reply.status = StatusText(GetLe16(d + kReplyStatusOffset));
  // The name may lack its zero: at most 39 characters are taken.
  std::size_t length = 0;
  while (length < kDiscoveryNameLength - 1 && d[kReplyNameOffset + length] != 0) ++length;
  reply.name = EscapedName(std::span<const u8>(d + kReplyNameOffset, length));
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", d[kReplyAddressOffset], d[kReplyAddressOffset + 1],
                d[kReplyAddressOffset + 2], d[kReplyAddressOffset + 3]);
  reply.address = text;
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", d[kReplyMacOffset], d[kReplyMacOffset + 1],
                d[kReplyMacOffset + 2], d[kReplyMacOffset + 3], d[kReplyMacOffset + 4], d[kReplyMacOffset + 5]);
  reply.mac = text;
  std::snprintf(text, sizeof text, "%d", GetLe16(d + kReplyPortOffset));
  reply.port = text;
  return true;
}

Discovery::~Discovery() { Close(); }

// May be called repeatedly, since -1 marks that no socket is open. The failure text is kept, so it
// can still be read afterwards.
void Discovery::Close() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

// Binds before it broadcasts, so that an answer that comes at once finds its port open. With port
// 4242 the answers arrive at 4243. A search already running is closed first.
int Discovery::Start(u16 port, const std::string& broadcastAddress) {
  Close();
  port_ = port;
  broadcastAddress_ = broadcastAddress;
  failure_.clear();
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    failure_ = "no UDP socket: " + ErrnoText();
    return kLinkErrNoSocket;
  }
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = htons(static_cast<u16>(port + 1));
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    // The text is made before Close, whose system call could change errno.
    failure_ = "UDP port " + std::to_string(port + 1) + " (the discovery port + 1, where the answers come) cannot be " +
               "bound: " + ErrnoText();
    Close();
    return kLinkErrDiscoveryBind;
  }
  // The broadcast below is the first of three, which leaves two for Poll, the earlier due in 1000
  // ms.
  resendsLeft_ = kDiscoveryBroadcasts - 1;
  nextResend_ = host_.NowMs() + kDiscoveryResendMs;
  return Broadcast();
}

// Sends through a short-lived socket of its own, so the request leaves from a port the system
// picks, not from the one that receives answers. The reply socket stays open whatever the result.
int Discovery::Broadcast() {
  const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (sender < 0) {
    failure_ = "no UDP socket: " + ErrnoText();
    return kLinkErrNoSocket;
  }
  const int on = 1;
  sockaddr_in to{};
  const auto request = BuildDiscoveryRequest();
  // The steps run left to right and stop at the first that fails. Without SO_BROADCAST the system
  // refuses to send to a broadcast address.
  const bool sent = setsockopt(sender, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                    MakeAddress(broadcastAddress_, port_, to) &&
                    ::sendto(sender, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to),
                             sizeof to) == static_cast<ssize_t>(request.size());
  if (!sent)
    failure_ =
        "the request to " + broadcastAddress_ + " port " + std::to_string(port_) + " cannot be sent: " + ErrnoText();
  ::close(sender);
  return sent ? kLinkOk : kLinkErrDiscoverySend;
}

// Does not wait for an answer: kLinkOk with got false means that none is there yet. Duplicates are
// not filtered, so a board that answers several broadcasts is reported several times.
int Discovery::Poll(BoardReply& reply, bool& got) {
  got = false;
  if (socket_ < 0) return kLinkOk;
  if (resendsLeft_ > 0 && host_.NowMs() >= nextResend_) {
    // The turn is used up even if the broadcast fails. The next one is timed from now, so a first
    // Poll 5000 ms after Start sends one repeat and the other is due at 6000, not at once.
    --resendsLeft_;
    nextResend_ = host_.NowMs() + kDiscoveryResendMs;
    if (const int code = Broadcast()) return code;
  }
  // A datagram comes whole: one of another size is no reply and is skipped.
  for (;;) {
    // One byte longer than a reply: recv cuts a datagram to the buffer, so a longer one shows up
    // as 87 bytes and is skipped. With 86 it would look like a whole reply.
    u8 datagram[kDiscoveryReplyLength + 1];
    const ssize_t n = ::recv(socket_, datagram, sizeof datagram, 0);
    if (n < 0) {
      // Nothing is waiting, or a signal broke in; either way the next Poll tries again.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return kLinkOk;
      // An ICMP error from an earlier broadcast says nothing about the replies.
      if (errno == ECONNREFUSED) continue;
      return kLinkErrDiscoveryReceive;
    }
    if (ParseDiscoveryReply(std::span<const u8>(datagram, static_cast<std::size_t>(n)), reply)) {
      got = true;
      return kLinkOk;
    }
  }
}
