// The main frame's status bar without its window: eight fields, each with a
// bounded text, and the rules that turn the editor's caret, modified state and
// mode, the debug activity and the interrupt priority into those texts. Until
// start-up enables it, the bar drops every text it is given.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

enum class StatusField : u8 {
  kProject,
  kLine,
  kColumn,
  kModified,
  kEditMode,
  kActivity,
  kInterruptPriority,
  kMessage,
};
inline constexpr int kStatusFieldCount = 8;

// The field's name in scripts (project, line, column, modified, mode,
// activity, priority, message) and back.
const char* StatusFieldName(StatusField field);
std::optional<StatusField> StatusFieldByName(std::string_view name);

// The texts that size a field (the widest of them); none for the message
// field, which takes the rest of the bar.
std::vector<std::string> StatusFieldSamples(StatusField field);

// Interrupt Priority's value: the two low bits set when both are clear, else
// cleared (IP=0c becomes 0f, and 0f becomes 0c).
inline int TogglePriorityBits(int value) { return (value & 3) == 0 ? value | 3 : value & ~3; }

class StatusBarModel {
 public:
  void EnableUpdates(bool on) { enabled_ = on; }
  bool updatesEnabled() const { return enabled_; }

  // The project's base name; empty shows nothing.
  void SetProject(const std::string& name);
  // A screen position: line in the high 16 bits, column in the low 16, both
  // counted from 1; a negative value empties both fields.
  void SetPosition(i32 packed);
  void SetModified(bool modified);
  void SetEditMode(bool insert);
  // 0 idle, 1 stopped, 2 running, 3 running without polling; others empty.
  void SetActivity(int activity);
  // Quendle: "IP=%02x" of the low byte; Z180: interrupts on (positive) or
  // off (0). A negative value empties the field on both.
  void SetInterruptPriority(int value, bool z180);
  void SetMessage(const std::string& text);

  const std::string& Text(StatusField field) const { return texts_[static_cast<std::size_t>(field)]; }

  // Told every field whose text is set.
  std::function<void(StatusField field, const std::string& text)> onChanged;

 private:
  void Set(StatusField field, std::string_view text);

  bool enabled_ = false;
  std::array<std::string, kStatusFieldCount> texts_;
};

// The room of each field's text, its terminator included.
int StatusFieldBufferSize(StatusField field);
