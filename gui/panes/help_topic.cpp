/*
 * Maps a help file and a context number to a page's path: HelpGuideFolder supplies the folder,
 * HelpContextPageName the file name, and HelpTopicPage joins them.
 */
#include "gui/panes/help_topic.h"

#include <cstdio>
#include <filesystem>

#include "platform/resource_module.h"

namespace {

struct ContextPage {
  u32 context;
  const char* page;
};

// The contexts the program asks for, and the guide's pages for them.
constexpr ContextPage kContextPages[] = {
    {kContentsHelpContext, "index.html"},
    {kTopicSearchHelpContext, "index.html"},
    {kEditorHelpContext, "desktop.html"},
    {kFunctionLookupHelp, "functions.html"},
    {kEditorOptionsHelp, "desktop.html"},
    {kCompilerOptionsHelp, "desktop.html"},
    {kDebuggerOptionsHelp, "desktop.html"},
    {kMemoryMapHelp, "desktop.html"},
    {kReserveHelp, "desktop.html"},
    {kCommOptionsHelp, "boards.html"},
    {kCompileInfoHelp, "desktop.html"},
    {kDisplayOptionsHelp, "desktop.html"},
    {kDefinesHelp, "libraries-and-projects.html"},
};

}  // namespace

std::string HelpGuideFolder(const std::string& helpFile) {
  std::filesystem::path file(helpFile);
  // A bare name such as "x.hlp" is placed in the program's folder first; an absolute
  // "/opt/app/x.hlp" gives "/opt/app/docs/".
  if (file.is_relative()) file = std::filesystem::path(ProgramDirectory()) / file;
  return (file.parent_path() / "docs").string() + "/";
}

std::string HelpContextPageName(u32 context) {
  for (const ContextPage& page : kContextPages)
    if (page.context == context) return page.page;
  // An unlisted context is named by its number in eight hex digits, so 0x1234 gives
  // topic-00001234.html. The 19 characters fit the buffer.
  char page[32];
  std::snprintf(page, sizeof page, "topic-%08x.html", static_cast<unsigned>(context));
  return page;
}

std::string HelpTopicPage(const std::string& helpFile, u32 context) {
  return HelpGuideFolder(helpFile) + HelpContextPageName(context);
}
