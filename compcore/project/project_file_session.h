// Internal to the project: one read of the project file shared by a group of
// readers or writers, and one safe write at the end of the outermost group.
#pragma once

#include <string>
#include <string_view>

#include "compcore/project/project.h"
#include "compcore/project/project_keys.h"
#include "platform/ini_file.h"

class TVKProject::FileSession {
 public:
  explicit FileSession(TVKProject& project);
  ~FileSession();
  FileSession(const FileSession&) = delete;
  FileSession& operator=(const FileSession&) = delete;

  // False when the file exists but could not be read whole; the session then
  // holds an empty document and never writes the file.
  bool Readable() const { return readable_; }

  std::string Text(ProjectKey section, ProjectKey key, std::string_view def, int size) const;
  std::string Text(const std::string& section, const std::string& key, std::string_view def,
                   int size) const;
  i32 Int(ProjectKey section, ProjectKey key, i32 def) const;
  i32 Int(const std::string& section, const std::string& key, i32 def) const;
  // The key's number when its text is a whole decimal number from low to
  // high; def when the key is missing, and def with the value noted among the
  // project's refused values when it is anything else.
  i32 IntInRange(ProjectKey section, ProjectKey key, i32 def, i32 low, i32 high);
  // The same for a key kept as its text: the text, or def.
  std::string NumberTextInRange(ProjectKey section, ProjectKey key, std::string_view def, int size, i32 low,
                                i32 high);
  bool Flag(ProjectKey section, ProjectKey key, i32 def) const { return Int(section, key, def) != 0; }

  void Put(ProjectKey section, ProjectKey key, std::string_view value);
  void Put(const std::string& section, const std::string& key, std::string_view value);
  void PutInt(ProjectKey section, ProjectKey key, i32 value);
  void PutInt(const std::string& section, const std::string& key, i32 value);
  void PutFlag(ProjectKey section, ProjectKey key, i32 value) { PutInt(section, key, value != 0 ? 1 : 0); }

 private:
  TVKProject& project_;
  bool outer_;
  IniFile document_;
  bool readable_ = true;
};
