/*
 * Checks numbers typed into option fields: CheckNumberField parses the text, compares it with the
 * range and returns either the value or the refusal message.
 */
#include "gui/optionmodels/option_field.h"

#include <charconv>

#include "gui/settings/setting_table.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

NumberFieldRange RangeOfSetting(const SettingSpec& spec, const char* label) {
  return {label, spec.minimum, spec.maximum};
}

// from_chars takes a minus but no plus sign, and it must use up the text between the outer blanks.
// So " 12 " gives 12, while "12x", "+5", a blank field and a number too large for i32 give none.
std::optional<i32> ParseFieldNumber(const std::string& text) {
  std::size_t begin = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (begin == std::string::npos) return std::nullopt;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  i32 value = 0;
  auto [at, error] = std::from_chars(first, last, value);
  if (error != std::errc() || at != last) return std::nullopt;
  return value;
}

std::string RangeMessage(const NumberFieldRange& range) {
  char text[256];
  FormatInto(text, sizeof text, LoadResString(kMsgLimitOutOfRange), range.label, range.minimum, range.maximum);
  return text;
}

FieldCheck CheckNumberField(const std::string& text, const NumberFieldRange& range) {
  std::optional<i32> n = ParseFieldNumber(text);
  if (!n || *n < range.minimum || *n > range.maximum) return {false, 0, RangeMessage(range)};
  return {true, *n, {}};
}
