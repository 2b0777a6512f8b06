/*
 * Turns editor and debugger state into the texts of the status bar and keeps the current text of
 * each field. The setters word their value, mostly from the message catalogue, and all end in Set,
 * which drops, cuts, stores and reports the text in that order. A field's number is also its index
 * in the table and in the stored texts.
 */
#include "gui/app/status_fields.h"

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

struct FieldInfo {
  const char* name;
  int bufferSize;
};

// The order must follow StatusField, whose value is the index here. A size counts the terminator,
// so 36 leaves room for 35 characters.
constexpr std::array<FieldInfo, kStatusFieldCount> kFields = {{
    {"project", 36},
    {"line", 20},
    {"column", 20},
    {"modified", 20},
    {"mode", 20},
    {"activity", 20},
    {"priority", 30},
    {"message", 240},
}};

// Indexed by the activity number that SetActivity gets, 0 to 3.
constexpr std::array<int, 4> kActivityTexts = {kMsgStatusIdle, kMsgStatusStopped, kMsgStatusRunning,
                                               kMsgStatusRunningNoPolling};

std::string MessageText(int id) { return LoadResString(id); }

std::string Formatted(int id, int value) {
  char buffer[40];
  FormatInto(buffer, sizeof buffer, LoadResString(id), value);
  return buffer;
}

}  // namespace

const char* StatusFieldName(StatusField field) { return kFields[static_cast<std::size_t>(field)].name; }

std::optional<StatusField> StatusFieldByName(std::string_view name) {
  for (int i = 0; i < kStatusFieldCount; ++i)
    if (name == kFields[static_cast<std::size_t>(i)].name) return static_cast<StatusField>(i);
  return std::nullopt;
}

int StatusFieldBufferSize(StatusField field) { return kFields[static_cast<std::size_t>(field)].bufferSize; }

std::vector<std::string> StatusFieldSamples(StatusField field) {
  switch (field) {
    // 18 characters set the width, though a name of up to 35 is stored.
    case StatusField::kProject: return {"123456789012345678"};
    case StatusField::kLine: return {Formatted(kMsgStatusLine, 30000)};
    case StatusField::kColumn: return {Formatted(kMsgStatusColumn, 30000)};
    case StatusField::kModified: return {MessageText(kMsgStatusModified)};
    case StatusField::kEditMode: return {MessageText(kMsgStatusInsert), MessageText(kMsgStatusOverwrite)};
    case StatusField::kActivity: {
      // Every activity text is a sample, as the widest depends on the catalogue's wording.
      std::vector<std::string> samples;
      for (int id : kActivityTexts) samples.push_back(MessageText(id));
      return samples;
    }
    case StatusField::kInterruptPriority:
      return {MessageText(kMsgStatusInterruptsOn), MessageText(kMsgStatusInterruptsOff), "IP=0xff"};
    case StatusField::kMessage: break;
  }
  return {};
}

void StatusBarModel::Set(StatusField field, std::string_view text) {
  // A text dropped here is not kept for later: after enabling, the field stays as it was until it
  // is set again.
  if (!enabled_) return;
  std::string& slot = texts_[static_cast<std::size_t>(field)];
  slot.assign(text.substr(0, static_cast<std::size_t>(StatusFieldBufferSize(field) - 1)));
  // The listener gets the cut text, and is called even when it equals the old one.
  if (onChanged) onChanged(field, slot);
}

void StatusBarModel::SetProject(const std::string& name) { Set(StatusField::kProject, name); }

void StatusBarModel::SetPosition(i32 packed) {
  // An empty text still goes through Set, so the listener hears of the clearing.
  if (packed < 0) {
    Set(StatusField::kLine, "");
    Set(StatusField::kColumn, "");
    return;
  }
  const u32 position = static_cast<u32>(packed);
  Set(StatusField::kLine, Formatted(kMsgStatusLine, static_cast<int>(position >> 16)));
  Set(StatusField::kColumn, Formatted(kMsgStatusColumn, static_cast<int>(position & 0xFFFF)));
}

void StatusBarModel::SetModified(bool modified) {
  Set(StatusField::kModified, modified ? MessageText(kMsgStatusModified) : std::string());
}

void StatusBarModel::SetEditMode(bool insert) {
  Set(StatusField::kEditMode, MessageText(insert ? kMsgStatusInsert : kMsgStatusOverwrite));
}

void StatusBarModel::SetActivity(int activity) {
  // The check keeps an unknown number from indexing past the table; it empties the field instead.
  bool known = activity >= 0 && activity < static_cast<int>(kActivityTexts.size());
  Set(StatusField::kActivity, known ? MessageText(kActivityTexts[static_cast<std::size_t>(activity)]) : std::string());
}

void StatusBarModel::SetInterruptPriority(int value, bool z180) {
  // Only the low 16 bits decide the sign, so 0xFFFF empties the field just as -1 does.
  if (static_cast<i16>(value) < 0) {
    Set(StatusField::kInterruptPriority, "");
  } else if (!z180) {
    char buffer[16];
    // Two digits are kept at least: 12 shows as "IP=0c".
    FormatInto(buffer, sizeof buffer, "IP=%02x", value & 0xFF);
    Set(StatusField::kInterruptPriority, buffer);
  } else {
    Set(StatusField::kInterruptPriority, MessageText(value > 0 ? kMsgStatusInterruptsOn : kMsgStatusInterruptsOff));
  }
}

void StatusBarModel::SetMessage(const std::string& text) { Set(StatusField::kMessage, text); }
