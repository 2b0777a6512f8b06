// Help topics. The panes ask for a topic by a help file's name and a context
// number; a topic is a page of its own, found beside the help file in a folder
// named after it: vek.hlp's context 0x2000000 is vek/02000000.html. A help file
// named without a folder lies in the program's folder.
#pragma once

#include <string>

#include "platform/types.h"

// Context numbers of the windows.
inline constexpr u32 kEditorHelpContext = 0x2000000;

// The page of a topic (it need not exist).
std::string HelpTopicPage(const std::string& helpFile, u32 context);
