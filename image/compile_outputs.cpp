/*
 * Keeps a list of the files a compile reads and checks output paths against it by device and
 * inode, not by name. Scopes append to the list and cut it back when they end, so they must end in
 * reverse order; the checks see the inputs of all open scopes.
 */
#include "image/compile_outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

namespace {

struct NotedInput {
  FileIdentity identity;
  std::string name;
};
std::vector<NotedInput> gInputs;

FileIdentity IdentityOfStat(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

CompileInputScope::CompileInputScope(const std::vector<std::string>& paths) : before_(gInputs.size()) {
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (std::optional<FileIdentity> identity = IdentityOf(path)) gInputs.push_back({*identity, path});
  }
}

CompileInputScope::~CompileInputScope() {
  // The session reset may have emptied the list while the scope was open; resizing then would add
  // blank entries.
  if (gInputs.size() > before_) gInputs.resize(before_);
}

std::optional<std::string> CompileInputAt(const std::string& path) {
  std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return std::nullopt;
  for (const NotedInput& input : gInputs)
    if (input.identity == *identity) return input.name;
  return std::nullopt;
}

bool OutputMayBeWritten(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return true;
  // A symbolic link is written through: what it leads to counts.
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return false;
  const FileIdentity identity = IdentityOfStat(st);
  for (const NotedInput& input : gInputs)
    if (input.identity == identity) return false;
  return true;
}

std::string OutputNotWrittenText(const std::string& path, int msgNo) {
  std::string format = LoadResString(msgNo);
  // The placeholder's own characters are counted too, so the limit covers the whole text if the
  // format names the path once: 20 + 10 + 1 = 31.
  int limit = static_cast<int>(format.size() + path.size()) + 1;
  if (std::optional<std::string> input = CompileInputAt(path)) {
    format = LoadResString(kMsgOutputWouldReplaceInput);
    limit = static_cast<int>(format.size() + path.size() + input->size()) + 1;
    return FormatString(limit, format.c_str(), path.c_str(), input->c_str());
  }
  return FormatString(limit, format.c_str(), path.c_str());
}

void ShowOutputNotWritten(const std::string& path, int msgNo) { ShowErrorBox(OutputNotWrittenText(path, msgNo)); }

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/compile_outputs",
                                            [] { gInputs.clear(); });
}  // namespace
