// Help topics. The help pages are the user guide's, installed in a docs
// folder beside the help file (a help file named without a folder lies in the
// program's folder, so the guide is <program folder>/docs/). A topic is asked
// for by a help file and a context number; each known context has a page of
// its own name, any other context is topic-XXXXXXXX.html.
#pragma once

#include <string>

#include "platform/types.h"

// Context numbers of the windows.
inline constexpr u32 kContentsHelpContext = 1;
inline constexpr u32 kTopicSearchHelpContext = 2;
inline constexpr u32 kEditorHelpContext = 0x2000000;
// The function lookup's and the library function browser's.
inline constexpr u32 kFunctionLookupHelp = 0x2000100;
// The option dialogs'.
inline constexpr u32 kEditorOptionsHelp = 0x1000700;
inline constexpr u32 kCompilerOptionsHelp = 0x1000800;
inline constexpr u32 kDebuggerOptionsHelp = 0x1000900;
inline constexpr u32 kMemoryMapHelp = 0x1000B00;
inline constexpr u32 kReserveHelp = 0x1000C00;
inline constexpr u32 kCommOptionsHelp = 0x1000D00;
inline constexpr u32 kCompileInfoHelp = 0x1000E00;
inline constexpr u32 kDisplayOptionsHelp = 0x1000F00;
inline constexpr u32 kDefinesHelp = 0x207;

// The guide's folder of a help file, with a trailing '/'.
std::string HelpGuideFolder(const std::string& helpFile);
// The page name of a context ("index.html", "editor.html", ...).
std::string HelpContextPageName(u32 context);
// The page of a topic (it need not exist).
std::string HelpTopicPage(const std::string& helpFile, u32 context);
