// Where the simulated board's sockets listen: the loopback unless an address
// is given. An address is numeric: IPv4, IPv6, or a wildcard (0.0.0.0 every
// IPv4 address, :: every IPv6 and IPv4 address).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/types.h"

struct ListenAddress {
  enum class Kind : u8 {
    kLoopback,  // 127.0.0.1 and ::1
    kAny,       // every address (IPv6 and IPv4 where the system has IPv6)
    kIpv4,      // one IPv4 address (0.0.0.0: every IPv4 address)
    kIpv6,      // one IPv6 address
  };
  Kind kind = Kind::kLoopback;
  std::array<u8, 16> bytes{};  // kIpv4: the first 4, in network order

  bool IsLoopback() const;
  // The IPv4 address a discovery reply names; nothing when it depends on the
  // requester (a wildcard) or is no IPv4 address.
  std::optional<std::array<u8, 4>> FixedIpv4() const;
};

// Empty text: the loopback. False for text that is no numeric address.
bool ParseListenAddress(const std::string& text, ListenAddress* address);
