// The desktop program's command line:
//   vek [/debug] [-c NAME] [--settings FILE] [--script FILE] [FILE...]
// "/debug" counts only as the first argument (any word that begins with it,
// in any letter case); "-c NAME" (exactly "-c", with a name after it) only
// right after it or first. --settings and --script may stand anywhere.
// Everything else is a file: a project (".vkp", also given without the
// extension) or a source file for an editor. Qt's own options (--platform)
// are taken out by the application object before this parse.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DesktopCommandLine {
  bool debug = false;
  std::string configName;    // -c NAME: a separate set of settings
  std::string settingsFile;  // --settings FILE: in place of the user's
  std::string scriptFile;    // --script FILE: user actions to carry out
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  std::string error;  // not empty: the command line is wrong
};

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& args);

// The command line's files sorted: the first that names an existing project
// file becomes the project; the others open in editors. Relative names are
// taken from the folder given; a name without an extension is a project when
// NAME.vkp exists.
struct CommandLineFiles {
  std::string project;  // empty: none named
  std::vector<std::string> editors;
};
CommandLineFiles SortCommandLineFiles(const std::vector<std::string>& files, const std::string& currentDir,
                                      const std::function<bool(const std::string&)>& exists);

inline constexpr const char* kProjectExtension = ".vkp";
