/*
 * Picks one of two catalogue texts, by whether a kept copy is named, and fills in the names.
 */
#include "gui/settings/settings_file_report.h"

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

std::string SettingsFileReportText(const SettingsFileReport& report) {
  // The limit grows with both names, leaving them room.
  const int limit = kResStringSize + static_cast<int>(report.file.size() + report.keptAs.size());
  if (report.keptAs.empty())
    return FormatString(limit, LoadResString(kMsgSettingsNotMovedAside), report.file.c_str());
  return FormatString(limit, LoadResString(kMsgSettingsKeptAside), report.file.c_str(), report.keptAs.c_str());
}
