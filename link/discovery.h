// Discovery of network boards: a UDP request broadcast to the discovery port,
// answered by each board with a reply sent to the requester at the port one
// above. The request and reply layouts are shared with the board side.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "link/link_host.h"
#include "platform/types.h"

constexpr u16 kDiscoveryPort = 4242;
constexpr u16 kNetLoaderPort = 4244;
constexpr std::size_t kDiscoveryRequestLength = 84;
constexpr std::size_t kDiscoveryReplyLength = 86;
constexpr std::size_t kDiscoveryNameLength = 40;
// Reply offsets.
constexpr std::size_t kReplyStatusOffset = 2;
constexpr std::size_t kReplyNameOffset = 4;
constexpr std::size_t kReplyAddressOffset = 44;
constexpr std::size_t kReplyMacOffset = 48;
constexpr std::size_t kReplyPortOffset = 54;
// Broadcasts sent in all, and the time between them.
constexpr int kDiscoveryBroadcasts = 3;
constexpr int kDiscoveryResendMs = 1000;

// The request: 01 00, 00 01, "myname" and its zero; every other byte zero.
std::array<u8, kDiscoveryRequestLength> BuildDiscoveryRequest();
// True for a request a board answers.
bool IsDiscoveryRequest(std::span<const u8> datagram);

struct BoardReply {
  std::string name;     // at most 39 bytes, up to its first zero, escaped (EscapedName)
  std::string address;  // "%d.%d.%d.%d"
  std::string port;     // "%d"
  std::string status;   // "Running", "Programmed", "Waiting", "Error" or "unknown status"
  std::string mac;      // "%02x:%02x:%02x:%02x:%02x:%02x"
};

struct BoardAnnouncement {
  u16 status = 1;
  std::string name;
  std::array<u8, 4> address{};
  std::array<u8, 6> mac{};
  u16 port = kNetLoaderPort;
};
std::array<u8, kDiscoveryReplyLength> BuildDiscoveryReply(const BoardAnnouncement& board);
// A board's name as it may be shown: printable ASCII as it is, a backslash
// doubled, every other byte (control bytes, escapes, bytes above 7Eh) as \xHH.
std::string EscapedName(std::span<const u8> bytes);
// Decodes a reply; false unless it has exactly kDiscoveryReplyLength bytes.
bool ParseDiscoveryReply(std::span<const u8> datagram, BoardReply& reply);

// One discovery run: broadcasts the request, resends it, and collects the
// replies. Link codes 3002, 3009, 3010, 3011.
class Discovery {
 public:
  explicit Discovery(LinkHost& host) : host_(host) {}
  ~Discovery();
  Discovery(const Discovery&) = delete;
  Discovery& operator=(const Discovery&) = delete;

  // Binds the reply port (port + 1) and sends the first broadcast to
  // broadcastAddress at port.
  int Start(u16 port, const std::string& broadcastAddress = "255.255.255.255");
  // Resends when due, then takes one waiting reply if any (got tells).
  int Poll(BoardReply& reply, bool& got);
  void Close();
  // What failed, for the user: the port or address and the system's reason.
  const std::string& failure() const { return failure_; }

 private:
  int Broadcast();

  LinkHost& host_;
  int socket_ = -1;
  u16 port_ = 0;
  std::string broadcastAddress_;
  int resendsLeft_ = 0;
  i64 nextResend_ = 0;
  std::string failure_;
};
