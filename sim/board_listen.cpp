/*
 * Parses a numeric listen address and tells whether it is the loopback and which IPv4 address it
 * stands for. The kind decides how many of the 16 bytes count.
 */
#include "sim/board_listen.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

constexpr u8 kLoopbackNet = 127;
constexpr std::size_t kMappedPrefix = 12;  // ::ffff:a.b.c.d

bool IsMappedIpv4(const std::array<u8, 16>& b) {
  return std::all_of(b.begin(), b.begin() + 10, [](u8 x) { return x == 0; }) && b[10] == 0xFF && b[11] == 0xFF;
}

}  // namespace

bool ListenAddress::IsLoopback() const {
  switch (kind) {
    case Kind::kLoopback:
      return true;
    case Kind::kAny:
      return false;
    case Kind::kIpv4:
      return bytes[0] == kLoopbackNet;
    case Kind::kIpv6: {
      if (IsMappedIpv4(bytes)) return bytes[kMappedPrefix] == kLoopbackNet;
      const bool zeros = std::all_of(bytes.begin(), bytes.end() - 1, [](u8 x) { return x == 0; });
      return zeros && bytes[15] == 1;
    }
  }
  return false;
}

std::optional<std::array<u8, 4>> ListenAddress::FixedIpv4() const {
  std::array<u8, 4> v4{};
  switch (kind) {
    case Kind::kLoopback:
      v4 = {kLoopbackNet, 0, 0, 1};
      return v4;
    case Kind::kIpv4:
      if (std::all_of(bytes.begin(), bytes.begin() + 4, [](u8 x) { return x == 0; })) return std::nullopt;
      std::copy(bytes.begin(), bytes.begin() + 4, v4.begin());
      return v4;
    default:
      return std::nullopt;
  }
}

bool ParseListenAddress(const std::string& text, ListenAddress* address) {
  // Filled apart from the caller's object, which stays as it was when the text is refused.
  ListenAddress parsed;
  if (text.empty()) {
    *address = parsed;
    return true;
  }
  if (inet_pton(AF_INET, text.c_str(), parsed.bytes.data()) == 1) {
    parsed.kind = ListenAddress::Kind::kIpv4;
  } else if (inet_pton(AF_INET6, text.c_str(), parsed.bytes.data()) == 1) {
    const bool wildcard = std::all_of(parsed.bytes.begin(), parsed.bytes.end(), [](u8 x) { return x == 0; });
    parsed.kind = wildcard ? ListenAddress::Kind::kAny : ListenAddress::Kind::kIpv6;
  } else {
    return false;
  }
  *address = parsed;
  return true;
}
