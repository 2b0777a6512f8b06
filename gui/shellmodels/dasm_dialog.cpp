#include "gui/shellmodels/dasm_dialog.h"

#include <cctype>

#include "gui/settings/settings_records.h"
#include "gui/shellmodels/search_dialogs.h"
#include "support/session_reset.h"

namespace {

std::string gLastDasmText;
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/dasm_dialog",
                                            [] { gLastDasmText.clear(); });

// Up to max hexadecimal digits from pos (blanks before them skipped, as a
// scanned number skips them); none when there is no digit.
std::optional<u32> HexField(const std::string& text, std::size_t& pos, int max) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
  u32 value = 0;
  int digits = 0;
  for (; digits < max && pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos])) != 0; ++digits, ++pos) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
    value = value * 16 + static_cast<u32>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  if (digits == 0) return std::nullopt;
  return value;
}

constexpr u32 kLastRootAddress = 0xDEEF;
constexpr u32 kLastRootStart = 0xDEF0;

}  // namespace

std::optional<ADDR24> ParseDasmAddress(const std::string& text) {
  // Blanks after the address are no part of it; anything else is.
  auto atEnd = [&text](std::size_t pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])) != 0) ++pos;
    return pos == text.size();
  };
  // XX:LLLL, the logical part possibly marked with '*'.
  std::size_t pos = 0;
  if (std::optional<u32> bank = HexField(text, pos, 2); bank && pos < text.size() && text[pos] == ':') {
    ++pos;
    if (pos < text.size() && text[pos] == '*') ++pos;
    const std::optional<u32> logical = HexField(text, pos, 4);
    if (!logical || !atEnd(pos)) return std::nullopt;
    return MakeAddr24(*bank, *logical);
  }
  // LLLL alone: bank 0.
  pos = 0;
  std::optional<u32> logical = HexField(text, pos, 4);
  if (!logical || !atEnd(pos)) return std::nullopt;
  return MakeAddr24(0, *logical > kLastRootAddress ? kLastRootStart : *logical);
}

DasmDialogModel::DasmDialogModel() : text(gLastDasmText) {}

std::vector<std::string> DasmDialogModel::history() const { return NewestFirst(gEnvironmentSettings.dasmHistory); }

std::optional<ADDR24> DasmDialogModel::Accept() {
  gLastDasmText = text.substr(0, kKeptText);
  Remember(gEnvironmentSettings.dasmHistory, gLastDasmText);
  return ParseDasmAddress(gLastDasmText);
}
