// The shell's link settings: the project's record of them (the live
// CommSettings and BaudRates of compcore/project) and the serial device of
// this machine (the settings store's "Serial Device", since a port number
// names no device here). Together they choose where the link goes: over TCP
// when the record says so, else to the serial device when one is set, else to
// the simulated board, which the program runs itself.
//
// The conversion into the link's own settings is the one place that turns
// the record into what TargetLink::Open and LoadProgramToBoard take.
#pragma once

#include <string>

#include "compcore/project/comm_settings.h"
#include "session/program_load.h"

enum class LinkTarget { kSimulatedBoard, kSerial, kTcp };

struct LinkSettingsRecord {
  CommSettings comm;
  BaudRates rates;
  std::string serialDevice;  // empty: no device set

  LinkTarget target() const;
  // The board's network address: the address when set, else its name.
  std::string tcpHost() const;
};

// The serial device of this machine, kept in the settings store.
extern std::string gSerialDevice;
void ReadSerialDevice();
void WriteSerialDevice();

// The live settings: gCommSettings, gBaudRates and gSerialDevice.
LinkSettingsRecord CurrentLinkSettings();

// The link's settings for the record. Values the link cannot use (a time-out
// or rate of 0 or less, a negative retry count, TCP port 0) take the project's
// defaults. For the simulated board the serial and TCP parts stay empty; the
// time-outs and retries still apply to its connection.
LinkSettings ToLinkSettings(const LinkSettingsRecord& record);
// The link part of a program load: the link settings, the three loader rates
// and the debug tag's place.
void FillProgramLoadSettings(const LinkSettingsRecord& record, ProgramLoadSettings* settings);
