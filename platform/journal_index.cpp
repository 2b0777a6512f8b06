/*
 * Maps a file's identity to the paths of its journals through a folder of small files. An entry's
 * name is built from device, inode and a hash of the journal's path, and its content is that path.
 * RecordJournal and ForgetJournal compute the same name, so neither has to search;
 * RecordedJournals scans the folder and clears out stale entries on the way. Recording and
 * forgetting report no failure to the caller.
 */
#include "platform/journal_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/file_read.h"

namespace {

constexpr std::size_t kMaxEntryBytes = 4096;

// A variable set to an empty text counts as unset.
const char* NonEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0 ? value : nullptr;
}

// "DEVICE-INODE-": the start of the names of a file's entries.
std::string EntryPrefix(const FileIdentity& file) {
  // Two 64-bit numbers take at most 32 hex digits; with two dashes and the zero byte that is 35.
  char text[48];
  std::snprintf(text, sizeof text, "%llx-%llx-", static_cast<unsigned long long>(file.device),
                static_cast<unsigned long long>(file.inode));
  return text;
}

// Hashing the path gives several journals of one file separate entries, and keeps its slashes out
// of the entry's name.
std::string EntryName(const FileIdentity& file, const std::string& journal) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : journal) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return EntryPrefix(file) + text;
}

// Makes the folder and its parents, owner-only where made.
bool MakeFolders(const std::string& folder) {
  // Starts at 1 to pass over the leading '/': "/a/b" makes "/a", then "/a/b".
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The program's folder of the user's state, with its '/'; empty when the
// environment names none.
std::string StateFolder() {
  // A relative XDG folder is no folder (the base directory rules).
  if (const char* xdg = NonEmpty("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/vek/";
  if (const char* home = NonEmpty("HOME")) return std::string(home) + "/.local/state/vek/";
  return {};
}

}  // namespace

std::string JournalIndexFolder() {
  const std::string state = StateFolder();
  // An empty state folder must stay empty, or the result would be a relative "journals".
  return state.empty() ? state : state + "journals";
}

std::string OwnSaveFolder() {
  const std::string state = StateFolder();
  if (state.empty() || !MakeFolders(state + "saves")) return {};
  return state + "saves";
}

void RecordJournal(const FileIdentity& file, const std::string& journal, bool synced) {
  const std::string folder = JournalIndexFolder();
  if (folder.empty() || !MakeFolders(folder)) return;
  const std::string entry = folder + "/" + EntryName(file, journal);
  // Written beside the entry and renamed over it, so a reader finds a whole entry or none.
  const std::string temp = entry + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  // A short write counts as a failure. The sync comes before the rename, so the entry's name never
  // leads to bytes not yet synced.
  const bool written = ::write(fd, journal.data(), journal.size()) == static_cast<ssize_t>(journal.size()) &&
                       (!synced || ::fsync(fd) == 0);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temp.c_str(), entry.c_str()) != 0) ::unlink(temp.c_str());
}

void ForgetJournal(const FileIdentity& file, const std::string& journal) {
  const std::string folder = JournalIndexFolder();
  if (!folder.empty()) ::unlink((folder + "/" + EntryName(file, journal)).c_str());
}

std::vector<std::string> RecordedJournals(const FileIdentity& file) {
  std::vector<std::string> journals;
  const std::string folder = JournalIndexFolder();
  DIR* entries = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (entries == nullptr) return journals;
  const std::string prefix = EntryPrefix(file);
  // Removed only after the listing is closed, so the folder does not change under readdir.
  std::vector<std::string> gone;
  // Every entry whose journal went goes too (a write stopped for good, its
  // folder removed), whichever file it was for: the folder stays small.
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    std::string journal;
    // Entries that cannot be read or hold no absolute path are skipped, not removed.
    if (name[0] == '.' ||
        ReadRegularFileBounded(folder + "/" + name, kMaxEntryBytes, &journal) != FileReadStatus::kRead ||
        journal.empty() || journal[0] != '/')
      continue;
    struct stat st;
    if (::lstat(journal.c_str(), &st) != 0) {
      // Only these two errors show that the journal is gone; after another, such as a denied
      // access, the entry stays.
      if (errno == ENOENT || errno == ENOTDIR) gone.push_back(folder + "/" + name);
    } else if (name.compare(0, prefix.size(), prefix) == 0 && EntryName(file, journal) == name) {
      // The name must also match the hash of the content, which keeps out a left-over ".new" file.
      journals.push_back(std::move(journal));
    }
  }
  ::closedir(entries);
  for (const std::string& entry : gone) ::unlink(entry.c_str());
  return journals;
}
