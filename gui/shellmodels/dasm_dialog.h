// The disassemble-at dialog's model: the address text with its history (the
// texts entered, kept in the settings) and the text entered last, and the
// address it names: "XX:LLLL" or "XX:*LLLL" (bank and logical address), or
// "LLLL" alone in bank 0, where an address past DEEF shows from DEF0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/addr24.h"

// The address of a text; none when it names none (message 900).
std::optional<ADDR24> ParseDasmAddress(const std::string& text);

class DasmDialogModel {
 public:
  static constexpr int kTextLimit = 12;
  static constexpr std::size_t kKeptText = 9;

  // The text entered last.
  DasmDialogModel();
  std::string text;
  // Newest first.
  std::vector<std::string> history() const;
  // OK: the text (its first 9 characters) kept as the last and added to the
  // history; the address to show, or none (the dialog stays open).
  std::optional<ADDR24> Accept();
};
