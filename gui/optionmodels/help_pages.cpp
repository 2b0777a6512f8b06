/*
 * Works out which help page to open for a command, a help context or a function name, from the
 * personality settings. Values from the settings pass through PageOfSetting, which tells a URL
 * from a local path.
 */
#include "gui/optionmodels/help_pages.h"

#include <algorithm>
#include <filesystem>

#include "gui/settings/settings_records.h"
#include "platform/resource_module.h"

HelpPage PageOfSetting(const std::string& value) {
  if (value.find("://") != std::string::npos) return {false, value};
  std::string path = value;
  // Done before the test for a relative path: where only a slash separates, "\docs" would
  // otherwise count as relative.
  std::replace(path.begin(), path.end(), '\\', '/');
  // The two are joined with no separator between them. An empty setting stays empty.
  if (!path.empty() && std::filesystem::path(path).is_relative()) path = ProgramDirectory() + path;
  return {true, path};
}

HelpPage HelpContextPage(u32 context) { return {true, HelpTopicPage(gPersonalitySettings.helpFile, context)}; }

HelpPage FunctionHelpPage(const std::string& function) {
  HelpPage page = PageOfSetting(gPersonalitySettings.functionUrl);
  page.anchor = function;
  return page;
}

std::optional<HelpPage> HelpPageForCommand(int command) {
  const PersonalitySettings& p = gPersonalitySettings;
  switch (command) {
    case 120:
    case 123: return HelpContextPage(kContentsHelpContext);
    case 121: return HelpContextPage(kTopicSearchHelpContext);
    case 47:
      return HelpPage{true, HelpGuideFolder(p.helpIRFile) +
                                (gMainSettings.assumeQuendleCpu != 0 ? "instructions-quendle.html" : "instructions-z180.html")};
    case 122: return PageOfSetting(p.techSupportUrl);
    case 195: return PageOfSetting(p.defaultUrl);
    case 196: return PageOfSetting(p.keywordUrl);
    case 197: return PageOfSetting(p.operatorUrl);
    case 198: return PageOfSetting(p.functionUrl);
    // A command without a help page gives no value, which the caller must check.
    default: return std::nullopt;
  }
}
