/*
 * Gives nested readers and writers of a project one shared in-memory document, loaded by the
 * outermost session and saved by its destructor if something was put into it. The project's
 * session pointer links them: the first session sets it, and inner ones find it set and neither
 * load nor save. Reads and writes go through that pointer, so an inner reader sees values put
 * earlier but not yet saved. Sessions must therefore end in the reverse order of their creation.
 * Numbers can be read with a range check that records refused values in the project.
 */
#include "compcore/project/project_file_session.h"

#include <charconv>
#include <optional>

#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

namespace {
constexpr int kRefusedTextSize = 160;
}  // namespace

TVKProject::FileSession::FileSession(TVKProject& project)
    : project_(project), outer_(project.session_ == nullptr) {
  // An inner session leaves its own document_ unused.
  if (!outer_) return;
  // A file that exists but cannot be read is never overwritten.
  // Nor is one that holds no project text (a binary or an all-NUL file).
  const IniFile::LoadStatus status = document_.Load(gProjectPath);
  readable_ = status != IniFile::LoadStatus::kUnreadable && document_.HoldsOnlyProfileLines();
  // The pointer leads into this object, so it is valid only until the outermost session's
  // destructor runs.
  project_.session_ = &document_;
  project_.sessionDirty_ = false;
}

TVKProject::FileSession::~FileSession() {
  if (!outer_) return;
  // Cleared ahead of the early returns and the error box, because document_ dies with this object
  // and a later session must load its own.
  project_.session_ = nullptr;
  if (!project_.sessionDirty_) return;
  project_.sessionDirty_ = false;
  // A file that could not be read is never written: the save would lose what
  // the read missed.
  if (readable_ && document_.Save(gProjectPath)) return;
  // A destructor cannot return a result, so the failure is left in this flag. The constructor does
  // not reset it.
  project_.sessionWriteFailed_ = true;
  try {
    ShowNumberedErrorBox(readable_ ? kMsgProjectWriteFailed : kMsgProjectUnreadable, gProjectPath);
  } catch (...) {
    // A report that fails must not escape a destructor.
  }
}

std::string TVKProject::FileSession::Text(ProjectKey section, ProjectKey key, std::string_view def,
                                          int size) const {
  return project_.session_->GetText(kProjectKeyNames[section], kProjectKeyNames[key], def, size);
}

std::string TVKProject::FileSession::Text(const std::string& section, const std::string& key,
                                          std::string_view def, int size) const {
  return project_.session_->GetText(section, key, def, size);
}

i32 TVKProject::FileSession::Int(ProjectKey section, ProjectKey key, i32 def) const {
  return project_.session_->GetInt(kProjectKeyNames[section], kProjectKeyNames[key], def);
}

i32 TVKProject::FileSession::Int(const std::string& section, const std::string& key, i32 def) const {
  return project_.session_->GetInt(section, key, def);
}

namespace {

// The whole text as a decimal number within [low, high], or none.
std::optional<i32> DecimalInRange(std::string_view text, i32 low, i32 high) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Parsing into 64 bits lets a number just outside 32 bits be read and then refused by the range
  // test; a still larger one makes from_chars report an error. The end check refuses trailing
  // characters, as in "12x".
  i64 value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return static_cast<i32>(value);
}

}  // namespace

// A missing key gives def silently, while an unusable one is also noted. With def "2" and the
// range 1 to 4, the text "9" for the port yields "[COMM] port=9: not a number from 1 to 4, 2
// taken".
std::string TVKProject::FileSession::NumberTextInRange(ProjectKey section, ProjectKey key, std::string_view def,
                                                       int size, i32 low, i32 high) {
  const std::optional<std::string> text = project_.session_->Find(kProjectKeyNames[section], kProjectKeyNames[key]);
  if (!text) return std::string(def);
  if (DecimalInRange(*text, low, high)) return Text(section, key, def, size);
  // At most 40 bytes of the file's text are quoted. The default is printed with an explicit length
  // because a string_view need not end in a terminator.
  project_.refused_.push_back(FormatString(kRefusedTextSize, "[%s] %s=%.40s: not a number from %d to %d, %.*s taken",
                                           kProjectKeyNames[section], kProjectKeyNames[key], text->c_str(), low,
                                           high, static_cast<int>(def.size()), def.data()));
  return std::string(def);
}

i32 TVKProject::FileSession::IntInRange(ProjectKey section, ProjectKey key, i32 def, i32 low, i32 high) {
  const std::string defText = std::to_string(def);
  const std::string text = NumberTextInRange(section, key, defText, kRefusedTextSize, low, high);
  // Text equal to the default is not parsed again, because def may lie outside the range: with def
  // -1 and a range from 1, DecimalInRange would give no value to dereference.
  return text == defText ? def : *DecimalInRange(text, low, high);
}

// Changes only the shared document and marks it dirty; the file is written when the outermost
// session ends.
void TVKProject::FileSession::Put(ProjectKey section, ProjectKey key, std::string_view value) {
  project_.session_->SetText(kProjectKeyNames[section], kProjectKeyNames[key], value);
  project_.sessionDirty_ = true;
}

void TVKProject::FileSession::Put(const std::string& section, const std::string& key,
                                  std::string_view value) {
  project_.session_->SetText(section, key, value);
  project_.sessionDirty_ = true;
}

void TVKProject::FileSession::PutInt(ProjectKey section, ProjectKey key, i32 value) {
  Put(section, key, std::to_string(value));
}

void TVKProject::FileSession::PutInt(const std::string& section, const std::string& key, i32 value) {
  Put(section, key, std::to_string(value));
}
