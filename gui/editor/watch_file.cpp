#include "gui/editor/watch_file.h"

#include <unistd.h>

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
  std::string path = ResolvePathForWrite(WatchFileName(sourceName));
  if (info.watches.empty() && info.cbWatches.empty()) {
    ::unlink(path.c_str());
    return true;
  }
  // A fresh document replacing the old file: what deleting it first gives,
  // without losing the old lists when the write fails.
  IniFile ini;
  WriteList(ini, "Number of Watches", "Watch", info.watches);
  WriteList(ini, "Number of cbWatches", "cbWatch", info.cbWatches);
  return ini.Save(path);
}
