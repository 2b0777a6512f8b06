/*
 * Completes file names with a directory and a default extension, then opens or looks for the
 * files. MergePath does the completing and rewrites its argument in place, so the searching
 * functions start again from the bare name for their second try. Counted allocation and the
 * version data are kept here too.
 */
#include "support/file_utils.h"

#include "platform/file_read.h"
#include "support/session_reset.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

i32 gCompilerAllocCount = 0;

namespace {

constexpr i16 kVersionMajor = 7;
constexpr i16 kVersionMinor = 2;
constexpr i16 kVersionRevision = 5;

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

void* CompilerAlloc(std::size_t size) {
  ++gCompilerAllocCount;
  // malloc(0) may return null, which would be taken for running out of memory.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

char* CopyString(const char* text) {
  std::size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(CompilerAlloc(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

void MergePath(std::string& path, const std::string& directory, const std::string& defaultExt, unsigned flags) {
  // The parts are views of the path itself: one string is built, the result.
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string_view whole(path);
  const std::size_t slash = whole.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = whole.rfind('.');
  // A dot counts only after the name's first character: neither ".profile" nor "lib.d/main" has an
  // extension.
  const std::size_t extStart = dot != std::string_view::npos && dot > nameStart ? dot : whole.size();
  const std::string_view dir = whole.substr(0, nameStart);
  const std::string_view name = whole.substr(nameStart, extStart - nameStart);
  std::string_view ext = whole.substr(extStart);
  bool dotted = false;  // the default extension goes with a '.' before it
  // Forcing with an empty default removes the extension: "prog.c" becomes "prog".
  if ((!defaultExt.empty() && ext.empty()) || (flags & kMergeForceExtension)) {
    ext = defaultExt;
    dotted = !defaultExt.empty() && defaultExt[0] != '.';
  }
  std::string merged;
  // A path that starts with '/' is kept as it is, and the directory is ignored.
  if (dir.empty() || dir[0] != '/') {
    if ((flags & kMergeUseDirectory) && !directory.empty()) {
      merged = directory;
      std::replace(merged.begin(), merged.end(), '\\', '/');
    } else {
      merged = CurrentDirectory();
    }
    // back() needs a non-empty string; CurrentDirectory gives at least ".".
    if (merged.back() != '/') merged += '/';
  }
  merged.reserve(merged.size() + whole.size() + defaultExt.size() + 1);
  merged.append(dir).append(name);
  if (dotted) merged += '.';
  merged.append(ext);
  // The views point into path, so it may be replaced only after the last append.
  path = std::move(merged);
}

std::FILE* OpenMergedPath(std::string& path, const std::string& directory, const std::string& defaultExt,
                          const char* mode, unsigned flags) {
  MergePath(path, directory, defaultExt, flags);
  // Read: only a regular file (a FIFO would block, a device never end).
  const bool reading = std::strchr(mode, 'r') != nullptr && std::strchr(mode, '+') == nullptr;
  return reading ? OpenRegularFile(path, mode) : std::fopen(path.c_str(), mode);
}

std::FILE* SearchOpenFile(const std::string& name, const std::string& directory, const std::string& defaultExt,
                          const char* mode, unsigned flags, std::string* foundPath) {
  std::string path = name;
  // The first try is relative to the current directory, even if the caller set kMergeUseDirectory.
  std::FILE* file = OpenMergedPath(path, directory, defaultExt, mode, flags & ~kMergeUseDirectory);
  if (file == nullptr) {
    path = name;
    file = OpenMergedPath(path, directory, defaultExt, mode, flags | kMergeUseDirectory);
  }
  // If both tries fail, this is the path of the second one.
  if (foundPath != nullptr) *foundPath = path;
  return file;
}

int FindFileAlongPath(std::string& path, const std::string& directory, const std::string& name,
                      const std::string& defaultExt, unsigned flags) {
  path = name;
  MergePath(path, "", defaultExt, flags);
  if (FileExists(path)) return 0;
  // The first merge normally left a path from the root, for which the directory would be ignored.
  path = name;
  MergePath(path, directory, defaultExt, flags | kMergeUseDirectory);
  return FileExists(path) ? 0 : -1;
}

u16 GetCompilerVersionWord() {
  // 7, 2 and 5 give 0725h; minor and revision have four bits each, so values above 15 would run
  // into their neighbour.
  return static_cast<u16>(kVersionMajor << 8 | kVersionMinor << 4 | kVersionRevision);
}
i16 GetVersionMajor() { return kVersionMajor; }
i16 GetVersionMinor() { return kVersionMinor; }
i16 GetVersionRevision() { return kVersionRevision; }
const char* GetVersionYear() { return "2002"; }
const char* GetLegalNoticeText() { return "VEK development environment. All rights reserved."; }

namespace {
void ResetAllocCount() { gCompilerAllocCount = 0; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSupport, StateLife::kRun, "support/file_utils",
                                            ResetAllocCount);
}  // namespace
