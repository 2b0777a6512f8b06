// What the help and documentation commands open: a page of the user guide
// (help_topic.h) or a documentation page named by the settings. A local page
// is a file path (the settings' '\' separators turned into '/', a relative
// one taken from the program's folder); a page with a scheme ("http://...")
// is an address and is opened as it is.
//
// The guide's pages the commands ask for, in <program folder>/docs/:
//   index.html                  Help/Contents, Help/Help, Help/Documentation,
//                               Help/Topic Search
//   keywords.html, operators.html, functions.html   Help/Keywords, Operators,
//                               and the functions' overview
//   instructions-quendle.html, instructions-z180.html   Help/Instruction Help,
//                               by the Assume Quendle CPU switch
//   boards.html                 Help/Technical Support (troubleshooting a board)
//   and the pages of the windows' and dialogs' contexts (help_topic.cpp);
//   the function lookup's Help opens its function's entry, functions.html#NAME.
#pragma once

#include <optional>
#include <string>

#include "gui/panes/help_topic.h"
#include "platform/types.h"

struct HelpPage {
  bool local = true;
  std::string location;  // a file path when local, else an address
  std::string anchor;    // a place in a local page (functions.html#NAME: NAME); empty: its top
};

// The page of a help or documentation command (120, 121, 122, 123, 47,
// 195-198); none for another command.
std::optional<HelpPage> HelpPageForCommand(int command);
// The page of a help context in the program's help file (the option dialogs').
HelpPage HelpContextPage(u32 context);
// A library function's entry on the function documentation page of the
// settings (empty: the page).
HelpPage FunctionHelpPage(const std::string& function);
// A documentation setting's value as a page.
HelpPage PageOfSetting(const std::string& value);
