/*
 * Each call resolves the name anew, and the permission calls then stat the resulting path.
 */
#include "platform/file_attributes.h"

#include <sys/stat.h>

#include "platform/path_resolver.h"

bool FileExists(std::string_view name) { return ResolveExistingPath(name).has_value(); }

bool IsFileReadOnly(std::string_view name) {
  auto path = ResolveExistingPath(name);
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0) return false;
  // Only the owner's bit counts: mode 0464 is read-only here, though the group may write.
  return (st.st_mode & S_IWUSR) == 0;
}

bool ClearFileReadOnly(std::string_view name) {
  auto path = ResolveExistingPath(name);
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0) return false;
  return ::chmod(path->c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}
