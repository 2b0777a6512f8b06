// The register change dialog without its window: the register a place in the
// register window names, the dialog's prompt, and the new value checked and
// put into the register record that is written back to the board.
#pragma once

#include <optional>
#include <string>

#include "link/register_record.h"

// The register the word at (line, column) of a register window line names:
// "A", "BC", "DE", "HL", "IX", "IY", or "af", "bc", "de", "hl" for the
// alternate set (a column above 9: the right half of the line); none for the
// flag, PC and SP lines and the header. column counts from 0.
std::optional<std::string> RegisterAt(const std::string& lineText, int column);

// "Enter new hex value for NAME" ("af" shows as "AF'").
std::string RegisterPrompt(const std::string& name);

enum class RegisterChangeResult {
  kDone,
  kNotHex,       // a character that is not a hexadecimal digit (or nothing)
  kTooLarge,     // above FFFF, or above FF for A
  kUnknownName,  // the registers stay as they were
};

// Checks the text (its first 9 characters, leading blanks skipped) and sets
// the register in regs.
RegisterChangeResult ApplyRegisterChange(const std::string& name, const std::string& text, RegisterRecord& regs);
// The box text of a result (empty for kDone).
std::string RegisterChangeError(RegisterChangeResult result);
