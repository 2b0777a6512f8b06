#include "gui/optionmodels/help_pages.h"

#include <algorithm>

#include "gui/panes/help_topic.h"
#include "gui/settings/settings_records.h"

namespace {

constexpr u32 kContentsContext = 1;
constexpr u32 kTopicSearchContext = 2;

}  // namespace

HelpPage PageOfSetting(const std::string& value) {
  if (value.find("://") != std::string::npos) return {false, value};
  std::string path = value;
  std::replace(path.begin(), path.end(), '\\', '/');
  return {true, path};
}

HelpPage HelpContextPage(u32 context) { return {true, HelpTopicPage(gPersonalitySettings.helpFile, context)}; }

std::optional<HelpPage> HelpPageForCommand(int command) {
  const PersonalitySettings& p = gPersonalitySettings;
  switch (command) {
    case 120:
    case 123: return HelpContextPage(kContentsContext);
    case 121: return HelpContextPage(kTopicSearchContext);
    case 47: return HelpPage{true, HelpTopicPage(p.helpIRFile, kContentsContext)};
    case 122: return PageOfSetting(p.techSupportUrl);
    case 195: return PageOfSetting(p.defaultUrl);
    case 196: return PageOfSetting(p.keywordUrl);
    case 197: return PageOfSetting(p.operatorUrl);
    case 198: return PageOfSetting(p.functionUrl);
    default: return std::nullopt;
  }
}
