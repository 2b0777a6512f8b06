#include "gui/editor/watch_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_identity.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"

namespace {

constexpr const char* kSection = "Debug Environment";
constexpr int kTextSize = 256;

void ReadList(const IniFile& ini, const char* countKey, const char* textKey, std::vector<std::string>& list) {
  i32 count = ini.GetInt(kSection, countKey, 0);
  if (count < 0) count = 0;
  if (count > kMaxWatchFileEntries) count = kMaxWatchFileEntries;
  for (i32 i = 0; i < count; ++i)
    list.push_back(ini.GetText(kSection, std::string(textKey) + std::to_string(i), ";", kTextSize));
}

void WriteList(IniFile& ini, const char* countKey, const char* textKey, const std::vector<std::string>& list) {
  if (list.empty()) return;
  ini.SetInt(kSection, countKey, static_cast<i32>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) ini.SetText(kSection, std::string(textKey) + std::to_string(i), list[i]);
}

}  // namespace

void cDebugInfo::Assign(const cDebugInfo& other) {
  watches = other.watches;
  cbWatches = other.cbWatches;
}

std::string WithExtension(const std::string& name, const char* ext) {
  std::size_t slash = name.find_last_of("/\\");
  std::size_t dot = name.rfind('.');
  std::size_t stem = slash == std::string::npos ? 0 : slash + 1;
  if (dot == std::string::npos || dot <= stem) return name + ext;
  return name.substr(0, dot) + ext;
}

std::string WatchFileName(const std::string& sourceName) { return WithExtension(sourceName, ".DBG"); }

void ReadWatchFile(const std::string& sourceName, cDebugInfo& info) {
  std::optional<std::string> path = ResolveExistingPath(WatchFileName(sourceName));
  IniFile ini;
  if (path) ini.Load(*path);
  ReadList(ini, "Number of Watches", "Watch", info.watches);
  ReadList(ini, "Number of cbWatches", "cbWatch", info.cbWatches);
}

bool WriteWatchFile(const std::string& sourceName, const cDebugInfo& info) {
  const std::string path = ResolvePathForWrite(WatchFileName(sourceName));
  // A source named NAME.DBG is its own watch file's name: never written.
  if (SameFile(path, sourceName)) return false;
  IniFile ini;
  const IniFile::LoadStatus status = ini.Load(path);
  // Something there that is no ini file (a device, a folder, a file that
  // cannot be read, or a text of other lines) is not the watch file.
  if (status == IniFile::LoadStatus::kUnreadable) return false;
  if (status == IniFile::LoadStatus::kLoaded && !ini.HoldsOnlyProfileLines()) return false;
  const bool hadSection = ini.HasSection(kSection);
  const bool empty = info.watches.empty() && info.cbWatches.empty();
  if (empty && !hadSection) return true;
  // Only the own section is replaced; the file's other lines stay.
  ini.RemoveSection(kSection);
  WriteList(ini, "Number of Watches", "Watch", info.watches);
  WriteList(ini, "Number of cbWatches", "cbWatch", info.cbWatches);
  const std::string text = ini.Serialize();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    // Nothing but the own section was in it: the file goes.
    return status != IniFile::LoadStatus::kLoaded || ::unlink(path.c_str()) == 0 || errno == ENOENT;
  }
  return ini.Save(path);
}
