#include "compcore/libraries/library_file.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <unordered_map>

#include "platform/file_read.h"
#include "platform/path_resolver.h"
#include "support/session_reset.h"

namespace {

struct FileStatus {
  bool found = false;
  LibraryFileState state;
};

// The lookups remembered while a memo is open.
struct LookupMemo {
  int openCount = 0;
  std::unordered_map<std::string, std::string> resolved;  // spelled name -> path found ("" when none)
  std::unordered_map<std::string, FileStatus> status;     // path found -> its state
  std::set<std::string> written;                          // paths opened for writing: never remembered
  // What the resolver asked on the way to a name spelled in another case.
  std::unordered_map<std::string, bool> exists;                                        // path -> entry there
  std::unordered_map<std::string, std::optional<std::vector<std::string>>> directories;  // -> its entry names
  u64 epoch = 1;  // counts the forgettings
};
LookupMemo gMemo;

void ForgetLookups() {
  ++gMemo.epoch;
  gMemo.resolved.clear();
  gMemo.status.clear();
  gMemo.exists.clear();
  gMemo.directories.clear();
}

void ForgetLookupsAndWrites() {
  ForgetLookups();
  gMemo.written.clear();
}

FileStatus StatusFrom(const struct stat& info) {
  return FileStatus{true,
                    {static_cast<u64>(info.st_dev), static_cast<u64>(info.st_ino), static_cast<u64>(info.st_size),
                     static_cast<i64>(info.st_mtim.tv_sec), static_cast<i64>(info.st_mtim.tv_nsec)}};
}

FileStatus StatusUnremembered(const std::string& found) {
  struct stat info;
  if (found.empty() || stat(found.c_str(), &info) != 0) return FileStatus{};
  return StatusFrom(info);
}

// The resolver's answers while a memo is open: each path asked once, each
// directory read once.
class RememberedLookups : public PathLookups {
 public:
  bool Exists(const std::string& path) override {
    if (gMemo.written.count(path) != 0) return StatusUnremembered(path).found;
    if (auto known = gMemo.status.find(path); known != gMemo.status.end()) return known->second.found;
    auto [entry, added] = gMemo.exists.try_emplace(path);
    if (added) entry->second = StatusUnremembered(path).found;
    return entry->second;
  }
  const std::vector<std::string>* Entries(const std::string& directory) override {
    auto [entry, added] = gMemo.directories.try_emplace(directory);
    if (added) {
      std::vector<std::string> names;
      if (ReadDirectoryEntries(directory, &names)) entry->second = std::move(names);
    }
    return entry->second ? &*entry->second : nullptr;
  }
};

std::string ResolveUnremembered(const std::string& path, PathLookups& lookups) {
  if (std::optional<std::string> found = ResolveExistingPath(path, lookups)) return *found;
  std::size_t end = path.find_last_not_of(' ');
  if (end != std::string::npos && end + 1 < path.size()) {
    if (std::optional<std::string> found = ResolveExistingPath(path.substr(0, end + 1), lookups)) return *found;
  }
  return std::string();
}

std::string ResolveUnremembered(const std::string& path) {
  DiskLookups disk;
  return ResolveUnremembered(path, disk);
}

FileStatus StatusOf(const std::string& found) {
  if (gMemo.openCount == 0 || found.empty() || gMemo.written.count(found) != 0) return StatusUnremembered(found);
  auto [entry, added] = gMemo.status.try_emplace(found);
  if (added) entry->second = StatusUnremembered(found);
  return entry->second;
}

// The directory part of a path, in the host's form; empty when it has none.
std::string DirectoryOf(const std::string& path) {
  std::string host = ToHostSeparators(path);
  std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : host.substr(0, slash);
}

// ResolveLibraryPath's answer while a memo is open, as the memo holds it.
const std::string& RememberedResolution(const std::string& path) {
  if (auto known = gMemo.resolved.find(path); known != gMemo.resolved.end()) return known->second;
  // No name in a directory that cannot be found can be found either: once a
  // directory is known to be missing, the names in it cost no request.
  std::string directory = DirectoryOf(path);
  if (!directory.empty()) {
    auto known = gMemo.resolved.find(directory);
    if (known != gMemo.resolved.end() && known->second.empty())
      return gMemo.resolved.emplace(path, std::string()).first->second;
  }
  // A name spelled as it is found on disk is the common case: one status
  // request answers both where the file is and what state it is in.
  std::string host = ToHostSeparators(path);
  struct stat info;
  if (stat(host.c_str(), &info) == 0) {
    if (gMemo.written.count(host) == 0) gMemo.status.try_emplace(host, StatusFrom(info));
    return gMemo.resolved.emplace(path, std::move(host)).first->second;
  }
  if (gMemo.written.count(host) == 0) gMemo.exists.try_emplace(host, false);
  // Else the directory first, so that a missing one costs one search for all
  // the names in it.
  bool directoryMissing = !directory.empty() && RememberedResolution(directory).empty();
  RememberedLookups remembered;
  std::string found = directoryMissing ? std::string() : ResolveUnremembered(path, remembered);
  return gMemo.resolved.emplace(path, std::move(found)).first->second;
}

// What use makes of ResolveLibraryPath's answer, with no copy of one the memo holds.
template <class Use>
auto WithResolution(const std::string& path, Use use) {
  if (path.empty() || gMemo.openCount == 0) return use(ResolveLibraryPath(path));
  return use(RememberedResolution(path));
}

}  // namespace

std::string ResolveLibraryPath(const std::string& path) {
  if (path.empty()) return std::string();
  if (gMemo.openCount == 0) return ResolveUnremembered(path);
  return RememberedResolution(path);
}

std::FILE* OpenLibraryFile(const std::string& path, const char* mode) {
  bool reading = std::strchr(mode, 'r') != nullptr;
  std::string target = reading ? ResolveLibraryPath(path) : ResolvePathForWrite(path);
  if (target.empty()) return nullptr;
  if (gMemo.openCount != 0 && (!reading || std::strchr(mode, '+') != nullptr)) {
    ForgetLookups();
    gMemo.written.insert(target);
  }
  // Read: only a regular file (a FIFO would block, a device never end).
  return reading && std::strchr(mode, '+') == nullptr ? OpenRegularFile(target, mode) : std::fopen(target.c_str(), mode);
}

FileReadStatus ReadLibraryFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  if (path.empty()) return FileReadStatus::kMissing;
  if (gMemo.openCount != 0 && gMemo.resolved.count(path) == 0) {
    // Nothing else asks for a file read this way: its answer is not kept.
    FileReadStatus read = ReadRegularFile(ToHostSeparators(path), bytes);
    if (read != FileReadStatus::kMissing) return read;
  }
  std::string found = ResolveLibraryPath(path);
  return found.empty() ? FileReadStatus::kMissing : ReadRegularFile(found, bytes);
}

bool LibraryFileStatus(const std::string& path, u32* modificationTime, u32* length) {
  FileStatus status = WithResolution(path, StatusOf);
  if (!status.found) return false;
  if (modificationTime != nullptr) *modificationTime = static_cast<u32>(status.state.seconds);
  if (length != nullptr) *length = static_cast<u32>(status.state.size);
  return true;
}

bool LibraryFileStateOf(const std::string& found, LibraryFileState* state) {
  FileStatus status = StatusOf(found);
  if (status.found) *state = status.state;
  return status.found;
}

bool LibraryFileExists(const std::string& path) {
  return WithResolution(path, [](const std::string& found) { return !found.empty(); });
}

u64 LibraryLookupEpoch() { return gMemo.openCount != 0 && gMemo.written.empty() ? gMemo.epoch : 0; }

LibraryLookupMemo::LibraryLookupMemo() { ++gMemo.openCount; }

LibraryLookupMemo::~LibraryLookupMemo() {
  if (--gMemo.openCount == 0) ForgetLookupsAndWrites();
}

namespace {
// The answers hold for the whole build, its BIOS step included: only the
// full session reset forgets them before the memo closes.
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_file",
                                            ForgetLookups);
}
