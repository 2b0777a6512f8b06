/*
 * Builds the answer to a discovery request, or nothing when the request has the wrong length or
 * start; numbers go out low byte first.
 */
#include "sim/board_discovery.h"

#include <algorithm>

std::optional<std::array<u8, kDiscoveryReplySize>> DiscoveryReply(std::span<const u8> request,
                                                                  const DiscoveryIdentity& identity) {
  constexpr u8 kRequestStart[] = {0x01, 0x00, 0x00, 0x01};
  // The length is tested first, so the comparison has four bytes to read.
  if (request.size() != kDiscoveryRequestSize || !std::equal(std::begin(kRequestStart), std::end(kRequestStart),
                                                             request.begin()))
    return std::nullopt;
  std::array<u8, kDiscoveryReplySize> reply{};
  reply[2] = static_cast<u8>(identity.status);
  reply[3] = static_cast<u8>(identity.status >> 8);
  // The name stays terminated within its 40 bytes.
  std::size_t n = std::min(identity.name.size(), kDiscoveryNameSize - 1);
  // A 50-character name is cut to 39, so byte 43 keeps its zero.
  std::copy_n(identity.name.begin(), n, reply.begin() + 4);
  std::copy(identity.ipv4.begin(), identity.ipv4.end(), reply.begin() + 44);
  std::copy(identity.mac.begin(), identity.mac.end(), reply.begin() + 48);
  reply[54] = static_cast<u8>(identity.port);
  reply[55] = static_cast<u8>(identity.port >> 8);
  return reply;
}
