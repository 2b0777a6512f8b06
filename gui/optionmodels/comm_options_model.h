// The communications options dialog's model: the serial port, its rate, stop
// bits and DSR check, the USB converter's timing, and the network link (TCP
// choice, address, name, port), edited as a copy of the link settings and
// committed on OK or Apply. With TCP disabled in the settings the network
// fields are hidden and a commit always chooses the serial link.
#pragma once

#include <string>
#include <vector>

#include "gui/shellmodels/link_settings_record.h"

class TVKProject;

// The choices of the serial fields, as the lists show them.
std::vector<std::string> SerialPortChoices();  // "COM1:" .. "COM8:"
std::vector<std::string> BaudRateChoices();    // "9600" .. "115200"
std::vector<std::string> StopBitChoices();     // "1", "2"

// The explanation shown beside the DSR check box for its state.
std::string DsrExplanation(bool verify);

struct CommCommit {
  bool applied = false;
  std::string title;    // of the message refusing a field
  std::string message;  // empty when applied
  bool rebuild = false;  // the link's use of TCP changed: a rebuild was marked
};

class CommOptionsModel {
 public:
  CommOptionsModel();  // the live link settings

  std::string port;      // one of SerialPortChoices
  std::string baudRate;  // one of BaudRateChoices
  std::string stopBits;  // one of StopBitChoices
  std::string serialDevice;  // this machine's device for the port; empty: the simulated board
  bool verifyDsr = false;
  bool usbSerial = false;
  bool useTcp = false;
  std::string address;
  std::string name;
  std::string tcpPort;

  bool networkShown() const { return networkShown_; }
  bool networkEnabled() const { return networkShown_ && useTcp; }
  bool serialEnabled() const { return !networkEnabled(); }

  // A discovered board's address, name and port.
  void TakeBoard(const std::string& boardAddress, const std::string& boardName, const std::string& boardPort);

  // Applies the settings unless the network link is chosen with an address
  // that is no dotted IPv4 address, or blank, or a port outside 1..65535;
  // marks the program for rebuild when the BIOS rate changed and a rebuild
  // when the use of TCP did. The project writes its link settings either way.
  CommCommit Commit(TVKProject* project) const;

 private:
  bool networkShown_ = true;
};
