#include "compcore/libraries/lib_directory.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "compcore/libraries/index_cache.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_file.h"
#include "compcore/libraries/library_host.h"
#include "resources/message_names.h"
#include "support/file_utils.h"
#include "support/session_reset.h"
#include "support/xerr.h"

std::string gLibBaseDir;
u32 gLibDirTime = 0;

namespace {

std::string gLibDirPath;  // the library directory file last read

constexpr int kDirectoryReadSize = 255;  // 254 characters a read

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The entry of a directory line: the text before the first tab, line end or
// ';'; empty for a comment or empty line.
bool DirectoryEntry(const char* line, std::string* entry) {
  if (line[0] == '*' || line[0] == '\r' || line[0] == '\n' || line[0] == '\0') return false;
  std::size_t length = 0;
  while (line[length] != '\0' && line[length] != '\t' && line[length] != '\n' && line[length] != ';' &&
         line[length] != '\r')
    ++length;
  *entry = std::string(line, length);
  return true;
}

// The paths the entries were found as, in the file's order, kept while the
// lookups they came from stay the answers: a reading in the same build finds
// them again without a search.
struct FoundEntry {
  std::string entry;
  std::string found;  // "" when not found
};
struct FoundEntries {
  u64 epoch = 0;
  std::string base;
  std::string directory;
  std::vector<FoundEntry> entries;
};
FoundEntries gFoundEntries;

// The entries found missing and reported since the build began (its steps
// read the directory several times): each is reported once.
std::set<std::string> gReportedMissing;
// Those found while status lines were silenced: not seen yet.
std::set<std::string> gQuietlyMissing;

void ReportMissingEntry(const std::string& entry) {
  if (LibDiag().StatusLinesQuiet()) {
    if (gReportedMissing.count(entry) == 0) gQuietlyMissing.insert(entry);
    return;
  }
  if (gReportedMissing.insert(entry).second) LibStatus(1, kMsgFileNotFound, entry.c_str());
}

// The path of the entry at position index of the file.
std::string FindEntry(const std::string& entry, std::size_t index, const std::string& base,
                      const std::string& directory) {
  const u64 epoch = LibraryLookupEpoch();
  // An empty directory stands for the current one, which may change.
  if (epoch == 0 || base.empty() || directory.empty()) return FindLibraryFileIn(entry, base, directory, "lib");
  if (gFoundEntries.epoch != epoch || gFoundEntries.base != base || gFoundEntries.directory != directory)
    gFoundEntries = FoundEntries{epoch, base, directory, {}};
  std::vector<FoundEntry>& entries = gFoundEntries.entries;
  if (index < entries.size() && entries[index].entry == entry) return entries[index].found;
  std::string found = FindLibraryFileIn(entry, base, directory, "lib");
  // Past a gap (the epoch began within the reading) nothing is kept.
  if (index <= entries.size()) {
    entries.resize(index);
    entries.push_back({entry, found});
  }
  return found;
}

void ReindexChangedLibrary(const std::string& found, KLibEntry* modLib, KLibEntry* descLib) {
  descLib->UnregisterModules(*gDescriptionMaster);
  modLib->DropModules(*gModuleMaster);
  descLib->DropModules(*gDescriptionMaster);
  LibStatus(0, kMsgLibraryChanged, found.c_str());
  indexLibrary(found, modLib, descLib);
}

void ReadEntries(std::FILE* file, const std::string& base, const std::string& directory, bool reindexAll) {
  Ta1WayNode<KLibEntry>* modCursor = gModuleMaster->libraries.First();
  Ta1WayNode<KLibEntry>* descCursor = gDescriptionMaster->libraries.First();
  char line[kDirectoryReadSize];
  std::string entry;
  std::size_t index = 0;
  // A library listed again is the one listed first: indexed once, so that a
  // directory naming one library many times costs no more than naming it once
  // (the modules of every copy would share one chain of the name hash).
  std::unordered_set<std::string> listed;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (!DirectoryEntry(line, &entry)) continue;
    std::string found = FindEntry(entry, index++, base, directory);
    if (found.empty()) {
      ReportMissingEntry(entry);
      continue;
    }
    if (!listed.insert(found).second) continue;
    if (reindexAll) {
      KLibEntry* modLib = gModuleMaster->libraries.Put(new KLibEntry(found));
      KLibEntry* descLib = gDescriptionMaster->libraries.Put(new KLibEntry(found));
      indexLibrary(found, modLib, descLib);
      continue;
    }
    if (modCursor == nullptr || descCursor == nullptr) continue;
    KLibEntry* modLib = modCursor->element;
    KLibEntry* descLib = descCursor->element;
    modCursor = modCursor->next;
    descCursor = descCursor->next;
    if (modLib->HasChanged()) ReindexChangedLibrary(found, modLib, descLib);
  }
}

}  // namespace

std::string FindLibraryFileIn(const std::string& name, const std::string& firstDir, const std::string& secondDir,
                              const std::string& defaultExt) {
  for (const std::string* dir : {&firstDir, &secondDir}) {
    std::string path = name;
    MergePath(path, *dir, defaultExt, kMergeUseDirectory);
    std::string found = ResolveLibraryPath(path);
    if (!found.empty()) return found;
  }
  return std::string();
}

i16 ReadLibraryDirectory(const std::string& directory) {
  if (gModuleMaster == nullptr || gDescriptionMaster == nullptr) VEK_THROW(xInternal);
  std::string base = gLibBaseDir.empty() ? CurrentDirectory() : gLibBaseDir;
  LibStatus(0, kMsgReadingLibDir);
  std::string found = FindLibraryFileIn(LibHost().LibDirFile(), base, directory, "");
  std::unique_ptr<std::FILE, FileCloser> file(found.empty() ? nullptr : OpenLibraryFile(found, "r"));
  if (!file) return 1;
  gLibDirPath = found;
  if (gLibBaseDir.empty()) gLibBaseDir = base;

  bool reindexAll =
      (LibHost().CompilingBios() && !LibHost().CompileBiosFirst()) || HasFileChanged(found, &gLibDirTime) != 0;
  try {
    gModuleMaster->UnregisterAll();
    if (reindexAll) {
      gDescriptionMaster->UnregisterAll();
      gModuleMaster->DropAll();
      gDescriptionMaster->DropAll();
    }
    ReadEntries(file.get(), base, directory, reindexAll);
  } catch (const xErr&) {
    throw;
  } catch (const std::bad_alloc&) {
    gLibDirTime = 0;
    VEK_THROW(xNoMem);
  } catch (...) {
    gLibDirTime = 0;
    VEK_THROW(xInternal);
  }
  return 0;
}

const std::string& LibraryDirectoryPath() { return gLibDirPath; }

void ResetLibraryDirectoryState() {
  gLibBaseDir.clear();
  gLibDirPath.clear();
  gLibDirTime = 0;
  gFoundEntries = FoundEntries();
  gReportedMissing.clear();
  gQuietlyMissing.clear();
}

void StartLibraryDirectoryReports() {
  gReportedMissing.clear();
  gQuietlyMissing.clear();
}

void ShowMissingEntriesFoundQuietly() {
  std::set<std::string> missing;
  missing.swap(gQuietlyMissing);
  for (const std::string& entry : missing) ReportMissingEntry(entry);
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/lib_directory",
                                            ResetLibraryDirectoryState);
}
