/*
 * Turns the stored communication settings, baud rates and serial device into what the link and the
 * program loader run with. target() picks the kind of link, and ToLinkSettings fills the serial or
 * the TCP part to match. Numbers that are not positive are replaced on the way, while the record
 * keeps what was stored. gSerialDevice is loaded and saved on its own, through ReadSerialDevice
 * and WriteSerialDevice.
 */
#include "gui/shellmodels/link_settings_record.h"

#include <cstring>

#include "gui/settings/settings_options.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"

namespace {

constexpr const char* kSectionCommunications = "Quillon Communications";
constexpr const char* kValueSerialDevice = "Serial Device";
constexpr int kDeviceSize = 260;

// The project's defaults, for values the link cannot use.
constexpr i32 kDefaultSerialTimeout = 100;
constexpr i32 kDefaultEthernetTimeout = 8000;
constexpr i32 kDefaultBaud = 115200;
constexpr i32 kDefaultColdLoadBaud = 2400;
constexpr i32 kDefaultPilotBaud = 57600;
constexpr u16 kDefaultTcpPort = 4244;
constexpr i32 kDefaultDebugTagOffset = 0x1002;

constexpr char kPassPhraseHint[] = "give the board's pass phrase when the link asks for it";

i32 Positive(i32 value, i32 fallback) { return value > 0 ? value : fallback; }

// strnlen stops at the field's size, so a field filled to its last byte without a terminator is
// read no further than its end.
std::string Text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

std::string gSerialDevice;

LinkTarget LinkSettingsRecord::target() const {
  // TCP wins even when a serial device is set as well.
  if (comm.useTcp != 0) return LinkTarget::kTcp;
  return serialDevice.empty() ? LinkTarget::kSimulatedBoard : LinkTarget::kSerial;
}

std::string LinkSettingsRecord::tcpHost() const {
  std::string address = Text(comm.netAddress, sizeof comm.netAddress);
  return address.empty() ? Text(comm.tcpName, sizeof comm.tcpName) : address;
}

void ReadSerialDevice() {
  ScopedKey key(SettingsKeyPath(kSectionCommunications));
  char device[kDeviceSize] = {};
  ReadStringValue(key.get(), kValueSerialDevice, device, sizeof device, "");
  gSerialDevice = device;
}

void WriteSerialDevice() {
  ScopedKey key(SettingsKeyPath(kSectionCommunications));
  WriteStringValue(key.get(), kValueSerialDevice, gSerialDevice.c_str(), kDeviceSize);
}

LinkSettingsRecord CurrentLinkSettings() { return {gCommSettings, gBaudRates, gSerialDevice}; }

LinkSettings ToLinkSettings(const LinkSettingsRecord& record) {
  const CommSettings& c = record.comm;
  LinkSettings link;
  const LinkTarget target = record.target();
  link.useTcp = target == LinkTarget::kTcp;
  link.serialTimeoutMs = Positive(c.serialTimeout, kDefaultSerialTimeout);
  // Zero retries is a valid choice, so only a negative count is changed, to 0.
  link.serialRetries = c.serialRetries > 0 ? c.serialRetries : 0;
  link.ethernetTimeoutMs = Positive(c.ethernetTimeout, kDefaultEthernetTimeout);
  link.ethernetRetries = c.ethernetRetries > 0 ? c.ethernetRetries : 0;
  link.verifyDsr = c.verifyDsr != 0;
  if (target == LinkTarget::kSerial) {
    link.serial.device = record.serialDevice;
    // The inner fallback is the BIOS rate: a baudRate of 0 with rates.bios at 57600 gives 57600,
    // and with both at 0 the result is 115200.
    link.serial.baud = static_cast<u32>(Positive(c.baudRate, Positive(record.rates.bios, kDefaultBaud)));
    link.serial.dtrControl = c.handshake1;
    link.serial.rtsControl = c.handshake2;
    link.serial.stopBits = c.stopBits == 2 ? 2 : 0;
  }
  if (target == LinkTarget::kTcp) {
    link.tcp.address = record.tcpHost();
    link.tcp.port = c.tcpPort != 0 ? c.tcpPort : kDefaultTcpPort;
    link.tcp.passPhraseHint = kPassPhraseHint;
  }
  return link;
}

// Writes only the fields named here; anything else in *settings stays as the caller left it.
// settings must not be null.
void FillProgramLoadSettings(const LinkSettingsRecord& record, ProgramLoadSettings* settings) {
  settings->link = ToLinkSettings(record);
  settings->coldLoadBaud = static_cast<u32>(Positive(record.rates.coldLoader, kDefaultColdLoadBaud));
  settings->pilotBaud = static_cast<u32>(Positive(record.rates.pilotBios, kDefaultPilotBaud));
  // Taken from rates.bios alone, whereas the link's rate prefers comm.baudRate, so the two can
  // differ.
  settings->biosBaud = static_cast<u32>(Positive(record.rates.bios, kDefaultBaud));
  settings->debugTagOffset = static_cast<u32>(Positive(record.comm.debugTagOffset, kDefaultDebugTagOffset));
}

namespace {
// Stands below gSerialDevice so that the string is constructed before this object, as objects in
// one file are initialised in order.
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kGui, StateLife::kRun, "gui/link_settings_record",
                                               [] { gSerialDevice.clear(); });
}  // namespace
