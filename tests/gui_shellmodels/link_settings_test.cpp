/*
 * Checks how a link settings record turns into what the link, the program loader and the status
 * field use. Most tests start from one filled record, change the fields that matter, and compare
 * the converted result. The last two also go through the process-wide gCommSettings,
 * gSerialDevice, settings file path or status text sink, so they put back what they change before
 * ending.
 */
#include "gui/shellmodels/link_settings_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/shellmodels/comm_status.h"
#include "platform/settings_store.h"
#include "tests/platform/temp_dir.h"

namespace {

// The project's defaults, as a loaded project holds them.
LinkSettingsRecord Loaded() {
  // useTcp and serialDevice stay unset, so the record targets the simulated board until a test
  // sets one of them.
  LinkSettingsRecord r;
  CommSettings& c = r.comm;
  c.serialTimeout = 150;
  c.ethernetTimeout = 9000;
  c.serialRetries = 10;
  c.ethernetRetries = 2;
  c.port = 2;
  c.baudRate = 57600;
  c.handshake1 = 1;
  c.handshake2 = 3;
  c.stopBits = 2;
  c.debugTagOffset = 0x1100;
  c.verifyDsr = 1;
  std::strcpy(c.netAddress, "10.0.0.5");
  c.tcpPort = 4300;
  std::strcpy(c.tcpName, "board7");
  // Order matters: these come out as the cold load, pilot and BIOS rates.
  r.rates = {2400, 57600, 115200};
  return r;
}

// TCP when the record says so; else the serial device when one is set; else
// the simulated board.
TEST(LinkSettingsRecord, ChoosesWhereTheLinkGoes) {
  struct Case {
    i32 useTcp;
    const char* device;
    LinkTarget target;
  } cases[] = {{1, "", LinkTarget::kTcp},
               {1, "/dev/ttyUSB0", LinkTarget::kTcp},
               {0, "/dev/ttyUSB0", LinkTarget::kSerial},
               {0, "", LinkTarget::kSimulatedBoard}};
  for (const Case& c : cases) {
    LinkSettingsRecord r = Loaded();
    r.comm.useTcp = c.useTcp;
    r.serialDevice = c.device;
    EXPECT_EQ(r.target(), c.target) << c.useTcp << " " << c.device;
    // The side not chosen must come out blank: with useTcp 1 and /dev/ttyUSB0 set, serial.device
    // is still empty.
    LinkSettings link = ToLinkSettings(r);
    EXPECT_EQ(link.useTcp, c.target == LinkTarget::kTcp);
    EXPECT_EQ(link.serial.device, c.target == LinkTarget::kSerial ? c.device : "");
    EXPECT_EQ(link.tcp.address, c.target == LinkTarget::kTcp ? "10.0.0.5" : "");
  }
}

TEST(LinkSettingsRecord, ConvertsEveryFieldTheLinkTakes) {
  LinkSettingsRecord r = Loaded();
  r.serialDevice = "/dev/ttyS1";
  LinkSettings s = ToLinkSettings(r);
  EXPECT_EQ(s.serial.device, "/dev/ttyS1");
  EXPECT_EQ(s.serial.baud, 57600u);
  EXPECT_EQ(s.serial.dtrControl, 1);
  EXPECT_EQ(s.serial.rtsControl, 3);
  // The converted value is a code, not a count: 2 stays 2, but 1 becomes 0.
  EXPECT_EQ(s.serial.stopBits, 2);
  EXPECT_EQ(s.serialTimeoutMs, 150);
  EXPECT_EQ(s.serialRetries, 10);
  EXPECT_EQ(s.ethernetTimeoutMs, 9000);
  EXPECT_EQ(s.ethernetRetries, 2);
  EXPECT_TRUE(s.verifyDsr);
  r.comm.stopBits = 1;  // anything but 2 is one stop bit
  EXPECT_EQ(ToLinkSettings(r).serial.stopBits, 0);

  r.comm.useTcp = 1;
  LinkSettings t = ToLinkSettings(r);
  EXPECT_EQ(t.tcp.address, "10.0.0.5");
  EXPECT_EQ(t.tcp.port, 4300);
  EXPECT_FALSE(t.tcp.passPhraseHint.empty());
  r.comm.netAddress[0] = '\0';  // no address: the board's name
  EXPECT_EQ(ToLinkSettings(r).tcp.address, "board7");

  ProgramLoadSettings load;
  // r still has useTcp set from above, so the embedded link settings are the TCP ones.
  FillProgramLoadSettings(r, &load);
  EXPECT_TRUE(load.link.useTcp);
  EXPECT_EQ(load.coldLoadBaud, 2400u);
  EXPECT_EQ(load.pilotBaud, 57600u);
  EXPECT_EQ(load.biosBaud, 115200u);
  EXPECT_EQ(load.debugTagOffset, 0x1100u);
}

// Before a project is loaded the record is all zero: the link gets values it
// can use.
TEST(LinkSettingsRecord, UnusableValuesTakeTheDefaults) {
  LinkSettingsRecord r;
  r.serialDevice = "/dev/ttyS0";
  r.comm.serialRetries = -3;
  LinkSettings s = ToLinkSettings(r);
  // Zero timeouts are replaced by defaults, while the negative retry count is raised to 0.
  EXPECT_EQ(s.serialTimeoutMs, 100);
  EXPECT_EQ(s.ethernetTimeoutMs, 8000);
  EXPECT_EQ(s.serialRetries, 0);
  EXPECT_EQ(s.serial.baud, 115200u);
  // With comm.baudRate at zero the BIOS rate is used, and 115200 only when that is zero too.
  r.rates.bios = 38400;
  EXPECT_EQ(ToLinkSettings(r).serial.baud, 38400u);
  r.comm.useTcp = 1;
  EXPECT_EQ(ToLinkSettings(r).tcp.port, 4244);
  ProgramLoadSettings load;
  // A fresh record, so the 38400 set above does not reach these defaults.
  FillProgramLoadSettings(LinkSettingsRecord{}, &load);
  EXPECT_EQ(std::vector<u32>({load.coldLoadBaud, load.pilotBaud, load.biosBaud, load.debugTagOffset}),
            std::vector<u32>({2400, 57600, 115200, 0x1002}));
}

TEST(LinkSettingsRecord, TheSerialDeviceLivesInTheSettingsStore) {
  TempDir dir;
  SetSettingsFilePath(dir / "vek.reg");
  gSerialDevice = "/dev/ttyUSB3";
  WriteSerialDevice();
  // Emptied so that the value checked below can only come from the store.
  gSerialDevice.clear();
  ReadSerialDevice();
  // The path is global; later tests must not inherit this one.
  SetSettingsFilePath("");
  EXPECT_EQ(gSerialDevice, "/dev/ttyUSB3");
  gCommSettings = Loaded().comm;
  EXPECT_EQ(CurrentLinkSettings().target(), LinkTarget::kSerial);
  gSerialDevice.clear();
  gCommSettings = CommSettings();
}

// The status field shows where the link goes, with the current rate.
TEST(CommStatus, ShowsWhereTheLinkGoes) {
  LinkSettingsRecord r = Loaded();
  EXPECT_EQ(CommStatusText(r), "Simulated board");
  r.serialDevice = "/dev/ttyUSB1";
  EXPECT_EQ(CommStatusText(r), "/dev/ttyUSB1: 57600");
  r.comm.baudRate = 115200;  // the loaders changed the rate
  EXPECT_EQ(CommStatusText(r), "/dev/ttyUSB1: 115200");
  r.comm.useTcp = 1;
  r.comm.tcpPort = 4244;
  EXPECT_EQ(CommStatusText(r), "10.0.0.5: 4244");

  std::vector<std::string> shown;
  // No sink is set yet, so this text must not turn up in shown.
  SetStatusText("nobody listens");
  SetStatusTextSink([&](const std::string& text) { shown.push_back(text); });
  gCommSettings = r.comm;
  ShowCommStatus();
  SetStatusText(std::string(300, 'x'));
  // The sink holds a reference to the local vector, so it must go before the test returns.
  SetStatusTextSink(nullptr);
  SetStatusText("gone");
  // Restored ahead of the ASSERT, which leaves the function when it fails.
  gCommSettings = CommSettings();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "10.0.0.5: 4244");
  EXPECT_EQ(shown[1], std::string(kStatusTextMax, 'x'));
}

}  // namespace
