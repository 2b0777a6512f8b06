// The texts of the status bar's message field: what the link reports while it
// works, and at rest where the link goes. The field belongs to the main
// window, which installs itself as the sink; without one nothing is shown.
#pragma once

#include <functional>
#include <string>

#include "gui/shellmodels/link_settings_record.h"

// The longest text the field shows.
inline constexpr std::size_t kStatusTextMax = 239;

void SetStatusTextSink(std::function<void(const std::string&)> sink);
// Shows the text (cut to kStatusTextMax bytes).
void SetStatusText(const std::string& text);

// Where the link goes: "HOST: PORT" over TCP, "DEVICE: BAUD" over a serial
// device (the current rate, which the loaders change), "Simulated board".
std::string CommStatusText(const LinkSettingsRecord& record);
// Shows the live settings' text.
void ShowCommStatus();
