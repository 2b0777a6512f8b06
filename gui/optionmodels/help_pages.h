// What the help and documentation commands open: a help file's topic page or
// a documentation page named by the settings. A local page is a file path
// (the settings' '\' separators turned into '/'); a page with a scheme
// ("http://...") is an address and is opened as it is.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

struct HelpPage {
  bool local = true;
  std::string location;  // a file path when local, else an address
};

// The page of a help or documentation command (120, 121, 122, 123, 47,
// 195-198); none for another command.
std::optional<HelpPage> HelpPageForCommand(int command);
// The page of a help context in the program's help file (the option dialogs').
HelpPage HelpContextPage(u32 context);
// A documentation setting's value as a page.
HelpPage PageOfSetting(const std::string& value);

// The option dialogs' help contexts.
inline constexpr u32 kEditorOptionsHelp = 0x1000700;
inline constexpr u32 kCompilerOptionsHelp = 0x1000800;
inline constexpr u32 kDebuggerOptionsHelp = 0x1000900;
inline constexpr u32 kMemoryMapHelp = 0x1000B00;
inline constexpr u32 kReserveHelp = 0x1000C00;
inline constexpr u32 kCommOptionsHelp = 0x1000D00;
inline constexpr u32 kCompileInfoHelp = 0x1000E00;
inline constexpr u32 kDisplayOptionsHelp = 0x1000F00;
inline constexpr u32 kDefinesHelp = 0x207;
