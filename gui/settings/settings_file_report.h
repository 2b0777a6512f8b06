// The text that tells of a settings file that was none and was kept aside.
#pragma once

#include <string>

#include "platform/settings_store.h"

std::string SettingsFileReportText(const SettingsFileReport& report);
