/*
 * Splits the desktop program's arguments into switches and files, then sorts the files into one
 * project and the editors' sources. Parsing stops at the first error, and the caller finds it in
 * the error field. Sorting touches the disk only through the exists callback.
 */
#include "gui/app/command_line.h"

#include <strings.h>

#include "compcore/project/project.h"

namespace {

bool StartsWithDebugSwitch(const std::string& arg) {
  return arg.size() >= 6 && strncasecmp(arg.c_str(), "/debug", 6) == 0;
}

std::string Absolute(const std::string& name, const std::string& currentDir) {
  if (name.empty() || name.front() == '/' || currentDir.empty()) return name;
  return currentDir.back() == '/' ? currentDir + name : currentDir + "/" + name;
}

}  // namespace

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& args) {
  DesktopCommandLine line;
  std::size_t i = 0;
  if (!args.empty() && StartsWithDebugSwitch(args[0])) {
    line.debug = true;
    i = 1;
  }
  // A "-c" without a name after it is left to the loop below, which takes it as a file.
  if (i + 1 < args.size() && args[i] == "-c") {
    line.configName = args[i + 1];
    i += 2;
  }
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--settings" || arg == "--script") {
      if (i + 1 == args.size()) {
        line.error = arg + " needs a file";
        return line;
      }
      (arg == "--settings" ? line.settingsFile : line.scriptFile) = args[++i];
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--version") {
      // A bare "--" and words with a single dash, other than "-h", pass as files.
      line.version = true;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      line.error = "unknown option " + arg;
      return line;
    } else {
      line.files.push_back(arg);
    }
  }
  return line;
}

CommandLineFiles SortCommandLineFiles(const std::vector<std::string>& files, const std::string& currentDir,
                                      const std::function<bool(const std::string&)>& exists) {
  CommandLineFiles sorted;
  for (const std::string& file : files) {
    std::string path = Absolute(file, currentDir);
    // With the folder /w, "demo" is tested as /w/demo.vkp; if that does not exist, an editor gets
    // /w/demo, without the extension.
    std::string asProject = GetPathExtension(path).empty() ? path + kProjectExtension : path;
    if (sorted.project.empty() && strcasecmp(GetPathExtension(asProject).c_str(), kProjectExtension) == 0 &&
        exists(asProject)) {
      sorted.project = asProject;
    } else {
      sorted.editors.push_back(path);
    }
  }
  return sorted;
}
