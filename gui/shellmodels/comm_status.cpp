/*
 * Turns link settings into the line the status bar shows and passes it to the installed sink,
 * looking the settings up again on each ShowCommStatus call.
 */
#include "gui/shellmodels/comm_status.h"

namespace {
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}
}  // namespace

void SetStatusTextSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

void SetStatusText(const std::string& text) {
  // Calling an empty std::function throws, so text that arrives before a sink is installed is
  // dropped.
  if (Sink()) Sink()(text.substr(0, kStatusTextMax));
}

std::string CommStatusText(const LinkSettingsRecord& record) {
  switch (record.target()) {
    case LinkTarget::kTcp:
      return record.tcpHost() + ": " + std::to_string(record.comm.tcpPort);
    case LinkTarget::kSerial:
      return record.serialDevice + ": " + std::to_string(record.comm.baudRate);
    case LinkTarget::kSimulatedBoard:
      break;
  }
  return "Simulated board";
}

void ShowCommStatus() { SetStatusText(CommStatusText(CurrentLinkSettings())); }
