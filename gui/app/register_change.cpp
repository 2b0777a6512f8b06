/*
 * Finds the register that a place in a line names, words the prompt for it and writes a typed
 * value into the register record. The name RegisterAt returns links the steps: its case tells the
 * main set (upper) from the alternate set (lower), and both RegisterPrompt and ApplyRegisterChange
 * depend on that. The record changes only after the whole text has passed its checks.
 */
#include "gui/app/register_change.h"

#include <cctype>

#include "resources/message_names.h"
#include "support/message_catalogue.h"

namespace {

// The cast matters because isalnum is undefined for a negative char.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The word around column (empty when the column holds none).
std::string WordAt(const std::string& line, int column) {
  if (column < 0 || column >= static_cast<int>(line.size()) || !WordChar(line[static_cast<std::size_t>(column)]))
    return {};
  std::size_t from = static_cast<std::size_t>(column);
  while (from > 0 && WordChar(line[from - 1])) --from;
  std::size_t to = static_cast<std::size_t>(column);
  while (to < line.size() && WordChar(line[to])) ++to;
  return line.substr(from, to - from);
}

}  // namespace

std::optional<std::string> RegisterAt(const std::string& line, int column) {
  if (line.empty() || WordAt(line, column).empty()) return std::nullopt;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  if (kind != 'A' && kind != 'B' && kind != 'D' && kind != 'H' && kind != 'I') return std::nullopt;
  // A value gives the name to its left (past the blanks and the
  // apostrophe of an alternate register's name).
  std::string word = WordAt(line, column);
  // A word of more than 3 characters is taken for a value, so the walk goes left to the word
  // before it. In "BC  1234" with column 5 it passes the rest of the value and the blanks and
  // stops at column 1, on "BC".
  while (word.size() > 3 && column > 0) {
    --column;
    while (column > 0 && WordAt(line, column).empty()) --column;
    word = WordAt(line, column);
  }
  if (word.empty()) return std::nullopt;
  // The walk may have moved column, so the place of the name decides the half, not the place of
  // the value.
  if (column > 9) {
    if (kind == 'I') return std::string("IY");
    std::string alternate = word.substr(0, 2);
    for (char& c : alternate) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return alternate;
  }
  // On an A line each word in the left half stands for A, whichever one was hit.
  return kind == 'A' ? std::string("A") : word;
}

std::string RegisterPrompt(const std::string& name) {
  std::string shown = name;
  // Lower-case letters come after 'Z' in ASCII, so this picks out the alternate set.
  if (!shown.empty() && shown[0] > 'Z') {
    for (std::size_t i = 0; i < 2 && i < shown.size(); ++i)
      shown[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[i])));
    shown += '\'';
  }
  return "Enter new hex value for " + shown;
}

RegisterChangeResult ApplyRegisterChange(const std::string& name, const std::string& text, RegisterRecord& regs) {
  std::string digits = text.substr(0, 9);
  // A text of blanks alone is erased whole, since the search then gives npos. Trailing blanks stay
  // and count as non-hex characters.
  digits.erase(0, digits.find_first_not_of(' '));
  if (digits.empty()) return RegisterChangeResult::kNotHex;
  u32 value = 0;
  for (char c : digits) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return RegisterChangeResult::kNotHex;
    // Past FFFF it is too large, whatever digits follow (nine of them would wrap).
    if (value > 0xFFFF) continue;
    value = value * 16 + static_cast<u32>(std::isdigit(static_cast<unsigned char>(c)) != 0
                                              ? c - '0'
                                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  if (value > 0xFFFF) return RegisterChangeResult::kTooLarge;
  const u16 v = static_cast<u16>(value);
  if (name == "A") {
    if (value > 0xFF) return RegisterChangeResult::kTooLarge;
    // A is the high byte of af; the flags in the low byte are kept. With af 3456, a new A of 12
    // gives 1256 (all hex).
    regs.af = static_cast<u16>(v << 8 | (regs.af & 0xFF));
    return RegisterChangeResult::kDone;
  }
  struct Named {
    const char* name;
    u16 RegisterRecord::*field;
  };
  // The match is case-sensitive: "bc" is the alternate pair, "BC" the main one. The main AF has no
  // entry, as only its A half can be set, above.
  static constexpr Named kRegisters[] = {
      {"BC", &RegisterRecord::bc},    {"DE", &RegisterRecord::de},    {"HL", &RegisterRecord::hl},
      {"IX", &RegisterRecord::ix},    {"IY", &RegisterRecord::iy},    {"af", &RegisterRecord::afAlt},
      {"bc", &RegisterRecord::bcAlt}, {"de", &RegisterRecord::deAlt}, {"hl", &RegisterRecord::hlAlt},
  };
  for (const Named& r : kRegisters) {
    if (name == r.name) {
      regs.*r.field = v;
      return RegisterChangeResult::kDone;
    }
  }
  return RegisterChangeResult::kUnknownName;
}

std::string RegisterChangeError(RegisterChangeResult result) {
  switch (result) {
    case RegisterChangeResult::kDone: return "";
    case RegisterChangeResult::kNotHex: return LoadResString(kMsgRegisterValueNotHex);
    case RegisterChangeResult::kTooLarge: return LoadResString(kMsgRegisterValueTooLarge);
    case RegisterChangeResult::kUnknownName: return LoadResString(kMsgRegisterUnknown);
  }
  return "";
}
