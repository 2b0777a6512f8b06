// The editor's and the search's settings: homes that the settings store reads
// at start-up and writes back, and that the option dialogs edit in place.
#pragma once

#include "platform/types.h"

extern i16 gTabSize;                   // tab width in columns, 1..32
extern i16 gAutoIndent;                // Enter copies the indentation of the line above
extern i16 gRemoveTrailingWhitespace;  // Enter removes the blanks at the end of the line it ends
extern i16 gCaseSensitiveSearch;
extern i16 gSearchFromCursor;
extern i16 gNoPromptReplace;

inline constexpr i16 kMinTabSize = 1;
inline constexpr i16 kMaxTabSize = 32;
