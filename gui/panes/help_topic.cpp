#include "gui/panes/help_topic.h"

#include <cstdio>
#include <filesystem>

#include "platform/resource_module.h"

std::string HelpTopicPage(const std::string& helpFile, u32 context) {
  std::filesystem::path file(helpFile);
  if (file.is_relative()) file = std::filesystem::path(ProgramDirectory()) / file;
  char page[16];
  std::snprintf(page, sizeof page, "%08x.html", static_cast<unsigned>(context));
  return (file.parent_path() / file.stem() / page).string();
}
