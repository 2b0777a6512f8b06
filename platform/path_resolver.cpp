/*
 * Finds the real spelling of a stored path by walking it from the left and listing a directory
 * only where the exact name is missing. ResolveExistingPath tries the whole path first, then
 * ResolvePrefix matches each component through MatchEntry. All questions of that walk go through
 * PathLookups, so it works the same on the disk or on remembered answers. ResolvePathForWrite
 * falls back to resolving the directory alone.
 */
#include "platform/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace {

// Folds only A to Z, whatever the locale; bytes of non-ASCII letters must match exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The entry of directory dir that matches name: exact first, else the first
// case-insensitive match in byte order. None when there is none.
std::optional<std::string> MatchEntry(const std::string& dir, const std::string& name, PathLookups& lookups) {
  if (name.empty() || name == "." || name == "..") return name;
  std::string exact = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
  if (lookups.Exists(exact)) return name;
  const std::vector<std::string>* entries = lookups.Entries(dir);
  if (entries == nullptr) return std::nullopt;
  const std::string* best = nullptr;
  for (const std::string& entry : *entries) {
    // The smallest name wins, so the order of the listing does not matter: for "readme", "README"
    // is taken before "Readme".
    if (EqualNoCase(entry, name) && (best == nullptr || entry < *best)) best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The '<=' lets a trailing slash give a last empty part: "/a/" splits into "", "a" and "", and
  // ResolvePrefix skips the empty ones.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// Resolves components [0, count) of parts; returns the joined path or none.
std::optional<std::string> ResolvePrefix(const std::vector<std::string>& parts, std::size_t count, bool absolute,
                                         PathLookups& lookups) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;  // leading or doubled separators
    std::string lookIn = joined.empty() ? (absolute ? "/" : "") : joined;
    // The choice is final: if the directory taken lacks the next component, a sibling that differs
    // only in case is not tried.
    auto match = MatchEntry(lookIn, part, lookups);
    if (!match) return std::nullopt;
    if (!joined.empty()) {
      joined.push_back('/');
    } else if (absolute) {
      joined.assign(1, '/');
    }
    joined.append(*match);
  }
  // Only separators or nothing at all were given, so the result is the root or the current
  // directory.
  if (joined.empty()) joined.assign(1, absolute ? '/' : '.');
  return joined;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::string ToHostSeparators(std::string_view path) {
  std::string out(path);
  // One search each: most paths hold no backslash at all.
  for (std::size_t at = out.find('\\'); at != std::string::npos; at = out.find('\\', at + 1)) out[at] = '/';
  return out;
}

// The names include "." and ".."; after a failure the list is empty.
bool ReadDirectoryEntries(const std::string& directory, std::vector<std::string>* names) {
  names->clear();
  DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return false;
  while (const dirent* e = ::readdir(d)) names->emplace_back(e->d_name);
  ::closedir(d);
  return true;
}

bool DiskLookups::Exists(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a dangling link does not exist here.
  return ::stat(path.c_str(), &st) == 0;
}

const std::vector<std::string>* DiskLookups::Entries(const std::string& directory) {
  // The one buffer is refilled by each call, which is why a result lasts only until the next
  // question.
  return ReadDirectoryEntries(directory, &entries_) ? &entries_ : nullptr;
}

std::optional<std::string> ResolveExistingPath(std::string_view spelled) {
  DiskLookups disk;
  return ResolveExistingPath(spelled, disk);
}

std::optional<std::string> ResolveExistingPath(std::string_view spelled, PathLookups& lookups) {
  std::string path = ToHostSeparators(spelled);
  if (path.empty()) return std::nullopt;
  if (lookups.Exists(path)) return path;
  bool absolute = path[0] == '/';
  std::vector<std::string> parts = SplitComponents(path);
  auto resolved = ResolvePrefix(parts, parts.size(), absolute, lookups);
  // Still needed after the walk, since MatchEntry passes "." and ".." unchecked: "Notes.txt/." on
  // a plain file is refused only here.
  if (resolved && lookups.Exists(*resolved)) return resolved;
  return std::nullopt;
}

std::string ResolvePathForWrite(std::string_view spelled) {
  std::string path = ToHostSeparators(spelled);
  if (auto existing = ResolveExistingPath(path)) return *existing;
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  std::string dirPart = path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  // For "/name" the directory part is empty, which the lookups would take for the current
  // directory instead of the root.
  if (dirPart.empty()) return "/" + name;
  auto dir = ResolveExistingPath(dirPart);
  // An unknown directory stays as spelled; none is created here.
  return (dir ? *dir : dirPart) + "/" + name;
}
