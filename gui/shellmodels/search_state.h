// The search state that the find and replace dialogs share with the editor
// commands: the last texts and the options (match case, from the caret and
// no prompt are settings of gui/settings/settings_records.h).
#pragma once

#include <string>

#include "platform/types.h"

// The longest search or replacement text kept.
inline constexpr std::size_t kSearchTextMax = 79;

extern std::string gFindText;
extern std::string gReplaceText;
extern i16 gSearchBackward;
extern i16 gSearchWholeWord;
extern i16 gReplaceInSelection;
// 0 after the find dialog, 1 after the replace dialog: what search again repeats.
extern i16 gLastSearchWasReplace;
