#include "compcore/project/project_file_session.h"

#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

TVKProject::FileSession::FileSession(TVKProject& project)
    : project_(project), outer_(project.session_ == nullptr) {
  if (!outer_) return;
  // A file that exists but cannot be read is never overwritten.
  readable_ = document_.Load(gProjectPath) != IniFile::LoadStatus::kUnreadable;
  project_.session_ = &document_;
  project_.sessionDirty_ = false;
}

TVKProject::FileSession::~FileSession() {
  if (!outer_) return;
  project_.session_ = nullptr;
  if (!project_.sessionDirty_) return;
  project_.sessionDirty_ = false;
  // A file that could not be read is never written: the save would lose what
  // the read missed.
  if (readable_ && document_.Save(gProjectPath)) return;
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
