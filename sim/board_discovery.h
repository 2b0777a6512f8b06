// The board's answer to a discovery request: an 84-byte request that starts
// 01 00 00 01 gets the 86-byte reply with the board's status, name, IPv4
// address, MAC address and control port.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "platform/types.h"

constexpr std::size_t kDiscoveryRequestSize = 84;
constexpr std::size_t kDiscoveryReplySize = 86;
constexpr std::size_t kDiscoveryNameSize = 40;

struct DiscoveryIdentity {
  u16 status = 2;  // 0 running, 1 programmed, 2 waiting
  std::string name;
  std::array<u8, 4> ipv4{};  // in the order printed
  std::array<u8, 6> mac{};
  u16 port = 0;
};

std::optional<std::array<u8, kDiscoveryReplySize>> DiscoveryReply(std::span<const u8> request,
                                                                  const DiscoveryIdentity& identity);
