// The one check every output file of a compile passes before it is written:
// an output never replaces a file that is no regular file (a FIFO would block
// the write, a folder or a device cannot take it; a symbolic link is followed,
// and one that leads nowhere is refused as the replacing writer refuses it),
// and never a file the compile reads (its source, the BIOS, the project, the
// library directory and its libraries), whatever name reaches it: files are
// compared by identity, so that a hard link or a symbolic link is caught.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"

// The inputs of the compiles run while the scope lasts (scopes nest: an
// inner one adds to the outer ones'). A path that names no file is skipped.
class CompileInputScope {
 public:
  explicit CompileInputScope(const std::vector<std::string>& paths);
  ~CompileInputScope();
  CompileInputScope(const CompileInputScope&) = delete;
  CompileInputScope& operator=(const CompileInputScope&) = delete;

 private:
  std::size_t before_;
};

// The input the path names (the input's own name), if it names one.
std::optional<std::string> CompileInputAt(const std::string& path);

// Whether an output of the compile may be written at path: nothing is there
// (or the path cannot be looked at, which the write reports), or a regular
// file that is no input of the compile.
bool OutputMayBeWritten(const std::string& path);

// The text that says why the output at path was not written: the input it
// would replace, named with it, or else the numbered text msgNo with path.
std::string OutputNotWrittenText(const std::string& path, int msgNo);
// The same text in an error box.
void ShowOutputNotWritten(const std::string& path, int msgNo);
