// The record of link settings that the application shell keeps and copies to
// the target link, and the project's copy of it; the live settings.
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

// The live link settings: one copy for the whole program, zero at start and
// filled when a project is loaded. The project and the communication options
// replace them; every other user takes a copy.
extern CommSettings gCommSettings;
extern BaudRates gBaudRates;

// How the loaders run: usbSerial marks a USB-to-serial converter (the cold
// loader and the pilot BIOS are then sent without raised priority); pauseMs
// is waited before the pilot BIOS opens the port.
struct LoaderTimingOptions {
  bool usbSerial = false;
  i32 pauseMs = 0;
};
extern LoaderTimingOptions gLoaderTiming;

// Back to the values at program start.
void ResetLinkSettings();
