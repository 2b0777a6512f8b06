// The description block parser: the first word of the block is the
// function's name; the SYNTAX section holds its C prototype, read by a small
// recursive-descent reader with one token of look-ahead; DESCRIPTION,
// PARAMETERn, RETURN VALUE and KEY WORDS sections hold texts. A prototype
// that cannot be read is abandoned where it failed and the block reading goes
// on with the token that failed; parameters read before the failure stay, but
// no PARAMETER section attaches to them.
#pragma once

#include <string_view>

class FuncDescription;

// Fills the description from the block text.
void ParseFuncDesc(FuncDescription& description, std::string_view text);
