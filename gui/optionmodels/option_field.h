// The text fields of the option dialogs: a number typed into a field, checked
// against its range with the message that names the field and the range.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

struct SettingSpec;

struct NumberFieldRange {
  const char* label;  // as the message names the field
  i32 minimum;
  i32 maximum;
};

// The range of a settings table entry, named by label.
NumberFieldRange RangeOfSetting(const SettingSpec& spec, const char* label);

// A decimal number, blanks around it allowed; nothing else.
std::optional<i32> ParseFieldNumber(const std::string& text);

// The value of text within range, or the message that refuses it.
struct FieldCheck {
  bool ok = false;
  i32 value = 0;
  std::string message;
};
FieldCheck CheckNumberField(const std::string& text, const NumberFieldRange& range);
// The refusal of a value outside range (message 4027 with label and bounds).
std::string RangeMessage(const NumberFieldRange& range);
