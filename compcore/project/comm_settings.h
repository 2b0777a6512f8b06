// The record of link settings that the application shell keeps and copies to
// the target link, and the project's copy of it.
#pragma once

#include "platform/types.h"

inline constexpr int kNetAddressSize = 16;
inline constexpr int kTcpNameSize = 256;

struct CommSettings {
  i32 serialTimeout = 0;    // serial response time-out, ms
  i32 ethernetTimeout = 0;  // Ethernet response time-out, ms
  i32 serialPoll = 0;       // serial poll interval
  i32 ethernetPoll = 0;     // Ethernet poll interval
  i32 serialRetries = 0;
  i32 ethernetRetries = 0;
  i32 port = 0;
  i32 baudRate = 0;  // current baud rate
  i32 handshake1 = 0;
  i32 handshake2 = 0;
  i32 stopBits = 0;  // 0 one stop bit, 2 two
  i32 debugTagOffset = 0;
  i32 useTcp = 0;
  i32 verifyDsr = 0;
  char netAddress[kNetAddressSize] = {};
  u16 tcpPort = 0;
  char tcpName[kTcpNameSize] = {};
};

// Baud rates of the three loader stages, in this order.
struct BaudRates {
  i32 coldLoader = 0;
  i32 pilotBios = 0;
  i32 bios = 0;
};
