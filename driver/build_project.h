// The project file a build names on its command line: the current project
// while the object lives, so that every build step (the BIOS compile, the
// program, a load into a board) takes its settings. An empty path leaves the
// project in force; without one, the default project's debugger options hold.
#pragma once

#include <string>
#include <vector>

class BuildProject {
 public:
  explicit BuildProject(std::string path) : path_(std::move(path)) {}
  ~BuildProject();
  BuildProject(const BuildProject&) = delete;
  BuildProject& operator=(const BuildProject&) = delete;

  // Reads the project into the live options (again, after a session reset);
  // false when the named file cannot be read as a project.
  bool Open();
  const std::string& path() const { return path_; }
  bool named() const { return !path_.empty(); }
  // The values of the named project out of their range (their defaults used),
  // and a Defines text with an error (taken as far as it is sound).
  std::vector<std::string> refusedValues() const;

 private:
  std::string path_;
  bool opened_ = false;
};
