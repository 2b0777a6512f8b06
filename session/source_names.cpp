/*
 * Compares two source names by file identity first, then by spelling when one of them has no
 * slash.
 */
#include "session/source_names.h"

#include <filesystem>

#include "platform/file_identity.h"

namespace {

bool Bare(const std::string& name) { return name.find('/') == std::string::npos; }

std::string NameAlone(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

bool RecordedSourceIs(const std::string& recorded, const std::string& given) {
  if (recorded.empty() || given.empty()) return false;
  if (SameFile(recorded, given)) return true;
  // A given count.c matches a recorded lib/count.c, but src/count.c does not.
  if (Bare(given)) return NameAlone(recorded) == given;
  return Bare(recorded) && NameAlone(given) == recorded;
}
