/*
 * Loads the live link settings into editable texts and flags, and on Commit turns them back into
 * link settings. Commit first checks the network fields and stops at the first refusal; after that
 * it reads the link's current settings again, changes the members the dialog edits and hands them
 * back through the setters. The old rate and TCP choice are compared with the new ones to decide
 * what must be invalidated or rebuilt.
 */
#include "gui/optionmodels/comm_options_model.h"

#include <arpa/inet.h>

#include "compcore/project/project.h"
#include "compcore/project/project_seams.h"
#include "driver/compile_entry.h"
#include "gui/optionmodels/option_field.h"
#include "gui/settings/settings_records.h"
#include "support/bounded_format.h"

namespace {

constexpr int kPortCount = 8;
constexpr i32 kBaudRates[] = {9600, 19200, 38400, 57600, 115200};
constexpr const char* kAddressErrorTitle = "Address Error";
constexpr const char* kPortErrorTitle = "Port Error";
constexpr NumberFieldRange kTcpPortRange{"Port", 1, 65535};

// A number outside 1 to 8 falls back to the first port, so 0 and 9 both give "COM1:" and the
// result is one of the listed choices.
std::string PortText(i32 port) { return "COM" + std::to_string(port < 1 || port > kPortCount ? 1 : port) + ":"; }

// The number in a choice's text ("COM2:" is 2), 0 when it holds none.
i32 ChoiceNumber(const std::string& text) {
  std::size_t first = text.find_first_of("0123456789");
  if (first == std::string::npos) return 0;
  // For "COM2:" the digits start at 3 and end at 4, which leaves "2". In "9600" they reach the end
  // of the text, and npos as the length takes the rest.
  std::size_t end = text.find_first_not_of("0123456789", first);
  return ParseFieldNumber(text.substr(first, end == std::string::npos ? end : end - first)).value_or(0);
}

bool IsDottedAddress(const std::string& text) {
  in_addr parsed{};
  // inet_pton takes the full four-part decimal form only, so a host name or a short form such as
  // "10.1" is refused.
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

}  // namespace

std::vector<std::string> SerialPortChoices() {
  std::vector<std::string> choices;
  for (int i = 1; i <= kPortCount; ++i) choices.push_back(PortText(i));
  return choices;
}

std::vector<std::string> BaudRateChoices() {
  std::vector<std::string> choices;
  for (i32 rate : kBaudRates) choices.push_back(std::to_string(rate));
  return choices;
}

std::vector<std::string> StopBitChoices() { return {"1", "2"}; }

std::string DsrExplanation(bool verify) {
  return verify ? "Verify the processor.\r\n(Try disabling if you can't get the PC to find the target)"
                : "Assume a valid target is connected.";
}

CommOptionsModel::CommOptionsModel() {
  LinkSettingsRecord record = CurrentLinkSettings();
  port = PortText(record.comm.port);
  // The first rate stands in when the stored BIOS rate matches none of the list.
  baudRate = BaudRateChoices().front();
  for (i32 rate : kBaudRates)
    if (rate == record.rates.bios) baudRate = std::to_string(rate);
  stopBits = record.comm.stopBits == 2 ? "2" : "1";
  serialDevice = record.serialDevice;
  verifyDsr = record.comm.verifyDsr != 0;
  i32 pause = 0;
  ProjectLink().GetLoaderTimingOptions(usbSerial, pause);
  // A stored TCP choice is ignored while the settings disable TCP, so the hidden fields cannot
  // leave the network link selected.
  networkShown_ = gCommunicationsSettings.enableTcp != 0;
  useTcp = networkShown_ && record.comm.useTcp != 0;
  address = record.comm.netAddress;
  name = record.comm.tcpName;
  tcpPort = std::to_string(record.comm.tcpPort);
}

void CommOptionsModel::TakeBoard(const std::string& boardAddress, const std::string& boardName,
                                 const std::string& boardPort) {
  address = boardAddress;
  name = boardName;
  tcpPort = boardPort;
}

CommCommit CommOptionsModel::Commit(TVKProject* project) const {
  CommCommit result;
  bool tcp = networkEnabled();
  // Checked for a serial link too, but a bad port refuses the commit only when TCP is chosen.
  FieldCheck portCheck = CheckNumberField(tcpPort, kTcpPortRange);
  if (tcp && address.empty()) result.message = "Address cannot be blank";
  else if (tcp && (address.size() >= kNetAddressSize || !IsDottedAddress(address))) result.message = "Invalid Address";
  else if (tcp && !portCheck.ok) result.message = portCheck.message;
  if (!result.message.empty()) {
    // The address is tested before the port. With both bad, the message is the address's, and
    // comparing the texts keeps the title matched to it.
    result.title = tcp && !portCheck.ok && result.message == portCheck.message ? kPortErrorTitle : kAddressErrorTitle;
    if (project != nullptr) project->WriteComm();
    return result;
  }

  CommSettings comm = ProjectLink().GetCommSettings();
  BaudRates rates = ProjectLink().GetBaudRates();
  i32 rate = ChoiceNumber(baudRate);
  // Must come before comm.baudRate is overwritten below, or no change would be seen.
  if (rate != comm.baudRate) InvalidateProgram();
  bool tcpBefore = comm.useTcp != 0;
  comm.port = ChoiceNumber(port);
  // One stop bit is stored as 0; the constructor shows any value but 2 as "1", so it reads back
  // the same.
  comm.stopBits = stopBits == "2" ? 2 : 0;
  comm.baudRate = rate;
  comm.useTcp = tcp ? 1 : 0;
  comm.verifyDsr = verifyDsr ? 1 : 0;
  // A serial commit leaves the stored address, name and port alone, so they are still there when
  // TCP is chosen again.
  if (tcp) {
    FormatInto(comm.netAddress, sizeof comm.netAddress, "%s", address.c_str());
    FormatInto(comm.tcpName, sizeof comm.tcpName, "%s", name.c_str());
    comm.tcpPort = static_cast<u16>(portCheck.value);
  }
  ProjectLink().SetCommSettings(comm);
  rates.bios = rate;
  ProjectLink().SetBaudRates(rates);
  bool usbBefore = false;
  i32 pause = 0;
  // The setter takes the pause together with the USB flag, so the current pause is read first and
  // handed back unchanged.
  ProjectLink().GetLoaderTimingOptions(usbBefore, pause);
  ProjectLink().SetLoaderTimingOptions(usbSerial, pause);
  gSerialDevice = serialDevice;
  WriteSerialDevice();
  if (project != nullptr) project->WriteComm();
  result.applied = true;
  result.rebuild = tcpBefore != tcp;
  if (result.rebuild) SetRebuildNeeded(1);
  return result;
}
