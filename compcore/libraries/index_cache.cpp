/*
 * Fills a library's module index from its cache files, or scans the library and writes them anew.
 * indexLibrary accepts the two caches only together; otherwise it empties both entries, scans and
 * writes both. readIndexCache decodes the file into a view, checks it against the library, and
 * only then fills the entry.
 */
#include "compcore/libraries/index_cache.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "compcore/libraries/index_cache_format.h"
#include "compcore/libraries/lib_scanner.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_file.h"
#include "compcore/libraries/library_host.h"
#include "resources/message_names.h"
#include "support/file_utils.h"

namespace {

// 64 MiB; a larger cache file is refused before it is decoded.
constexpr std::size_t kCacheSizeLimit = std::size_t{64} << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The two texts are equal once upper-cased (as UpperCasePath does).
bool EqualUpperCased(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The stored path must name a file under the program directory (compared
// without regard to case) and be this library's own path.
bool AcceptablePath(std::string_view stored, const KLibEntry& library) {
  // The directory may come with or without its closing separator. For /c the prefix is 3, and the
  // stored path needs a slash at index 2, so /cx/A.LIB is refused although it begins with /c.
  const std::string programDir = LibHost().ProgramDir();
  const bool separated = programDir.empty() || programDir.back() == '/' || programDir.back() == '\\';
  const std::size_t prefix = programDir.size() + (separated ? 0 : 1);
  // The length test has to come first: it keeps the index into the stored path in range.
  return stored.size() > prefix && EqualUpperCased(stored.substr(0, programDir.size()), programDir) &&
         (separated || stored[programDir.size()] == '/') && LibraryFileExists(std::string(stored)) &&
         EqualUpperCased(stored, library.path.c_str());
}

void LoadView(const IndexCacheView& view, KLibEntry& library) {
  library.modificationTime = view.time;
  // The names of all entries lie in one flat list in entry order. The iterator is never set back:
  // each entry takes its nameCount names and leaves it at the first name of the next.
  auto name = view.names.begin();
  for (const CachedEntry& cached : view.entries) {
    auto* module = library.modules.Put(new KModEntry(&library));
    module->headerStart = cached.headerStart;
    module->headerEnd = cached.headerEnd;
    module->headerLine = cached.headerLine;
    module->bodyStart = cached.bodyStart;
    module->bodyEnd = cached.bodyEnd;
    module->bodyLine = cached.bodyLine;
    // Each name is followed by its NUL in the cache's bytes.
    module->names.Reserve(cached.nameCount);
    for (auto end = name + cached.nameCount; name != end; ++name) module->names.Add(name->data());
  }
}

}  // namespace

std::string IndexCacheName(const std::string& libraryPath, const char* extension) {
  // A full path in the host's form (a found library's): only its extension
  // changes, as MergePath would change it.
  if (!libraryPath.empty() && libraryPath[0] == '/' && libraryPath.find('\\') == std::string::npos) {
    // A dot counts only after the first character of the file name. With MD1, /lib/DOS.LIB gives
    // /lib/DOS.MD1, while /a.b/DOS and /lib/.x have no extension to replace and get .MD1 added.
    const std::size_t nameStart = libraryPath.rfind('/') + 1;
    const std::size_t dot = libraryPath.rfind('.');
    const std::size_t extStart = dot != std::string::npos && dot > nameStart ? dot : libraryPath.size();
    const std::size_t extLength = std::strlen(extension);
    std::string name;
    name.reserve(extStart + 1 + extLength);
    name.append(libraryPath, 0, extStart);
    if (extLength != 0 && extension[0] != '.') name += '.';
    name.append(extension, extLength);
    return name;
  }
  std::string name = libraryPath;
  MergePath(name, "", extension, kMergeForceExtension);
  return name;
}

int readIndexCache(KLibEntry& library, const char* extension) {
  std::string name = IndexCacheName(library.filePath, extension);
  std::string bytes;
  FileReadStatus read = ReadLibraryFile(name, &bytes);
  // A missing cache is the normal first case and is not reported; one that cannot be read is. Both
  // lead to a scan.
  if (read == FileReadStatus::kMissing) return 0;
  if (read == FileReadStatus::kFailed) {
    LibError(kMsgFileNotFound, name.c_str());
    return 0;
  }
  u32 libraryLength = 0;
  IndexCacheView view;
  // The order matters: the library's length must be known before decoding, which checks each
  // offset against it. The view's texts point into bytes, which must stay unchanged until LoadView
  // has run.
  if (read != FileReadStatus::kRead || bytes.size() > kCacheSizeLimit ||
      !LibraryFileStatus(library.filePath, nullptr, &libraryLength) ||
      !DecodeIndexCache(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), libraryLength, &view) ||
      !AcceptablePath(view.path, library))
    return 0;
  LoadView(view, library);
  // A stale cache is found out only after the entry is filled, so on 0 the entry may hold modules
  // that the caller has to drop.
  return library.HasChanged() ? 0 : 1;
}

std::vector<u8> EncodeLibraryIndex(const KLibEntry& library) {
  // The counts are written ahead of what they count, so the loop must add exactly that many
  // entries and names.
  IndexCacheWriter out(library.modificationTime, library.filePath, library.modules.Count());
  for (Ta1WayNode<KModEntry>* node = library.modules.First(); node != nullptr; node = node->next) {
    const KModEntry& module = *node->element;
    out.AddEntry(module, module.names.Count());
    module.names.ForEach([&](const KxString* name) { out.AddName(name->c_str()); });
  }
  return out.Take();
}

int writeIndexCache(KLibEntry& library, const char* extension) {
  std::vector<u8> bytes = EncodeLibraryIndex(library);
  std::unique_ptr<std::FILE, FileCloser> file(OpenLibraryFile(IndexCacheName(library.filePath, extension), "wb"));
  if (file) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  return 1;
}

void indexLibrary(const std::string& path, KLibEntry* moduleLibrary, KLibEntry* descriptionLibrary) {
  LibStatus(0, kMsgIndexingLibrary, path.c_str());
  // The second file is not tried when the first is unusable.
  bool loaded = readIndexCache(*moduleLibrary, "MD1") != 0 && readIndexCache(*descriptionLibrary, "HX1") != 0;
  if (!loaded) {
    // Either entry may have been filled by a good or a stale cache. Both are emptied, because the
    // scan fills both and would otherwise add to old modules.
    moduleLibrary->DropModules(*gModuleMaster);
    descriptionLibrary->DropModules(*gDescriptionMaster);
    scanLibraryFile(path, moduleLibrary, descriptionLibrary);
    writeIndexCache(*moduleLibrary, "MD1");
    writeIndexCache(*descriptionLibrary, "HX1");
  }
  // Reached after a load and after a scan alike, once the entry has its final modules.
  descriptionLibrary->RegisterModules(*gDescriptionMaster, false);
}
