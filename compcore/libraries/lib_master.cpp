/*
 * Keeps two masters, one for modules and one for descriptions, each with a list of libraries and a
 * hash from name and library to module entry. Entries are allocated from two pools, so
 * CreateLibraryMasters must run before an entry is made, and the masters go before the pools.
 * RegisterModules puts a library's names into the hash; they have to leave it before the modules
 * are deleted, because the hash points at them. File times tell whether a library has changed, and
 * descriptions are found from texts such as "NAME in LIBRARY".
 */
#include "compcore/libraries/lib_master.h"

#include <cstring>
#include <string_view>

#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_file.h"
#include "compcore/libraries/library_host.h"
#include "image/map_file.h"
#include "platform/path_resolver.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"
#include "support/xerr.h"

KLibMaster* gModuleMaster = nullptr;
KLibMaster* gDescriptionMaster = nullptr;
MEM_POOL gModEntryPool = nullptr;
MEM_POOL gLibEntryPool = nullptr;

namespace {

constexpr float kNameHashLoadFactor = 0.8f;
constexpr u16 kNameHashBucketRequest = 1021;
constexpr unsigned kPoolBlocks = 10;
constexpr int kDescriptionTextSize = 1024;

// The pools exist only between CreateLibraryMasters and DestroyLibraryMasters; making an entry
// outside that time throws xInternal.
void* AllocFrom(MEM_POOL pool) {
  if (pool == nullptr) VEK_THROW(xInternal);
  return MemAllocFS(pool);
}

// Gives a view into path, so path must outlive it. "/lib/a.b.kx" gives "a.b"; a leading dot is
// kept, so ".kx" stays ".kx".
std::string_view BaseName(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
  std::string_view name = path.substr(start);
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
  return name;
}

}  // namespace

std::string UpperCasePath(const std::string& path) {
  std::string upper = path;
  for (char& c : upper) {
    // Only ASCII letters change; the bytes of other characters pass through as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void* KModEntry::operator new(std::size_t) { return AllocFrom(gModEntryPool); }
void KModEntry::operator delete(void* block) { MemFreeFS(block); }
void* KLibEntry::operator new(std::size_t) { return AllocFrom(gLibEntryPool); }
void KLibEntry::operator delete(void* block) { MemFreeFS(block); }

KLibEntry::KLibEntry(const std::string& realPath) {
  SetPath(realPath);
  // Called to record the file's present time, which HasChanged compares against later; the result
  // is not needed here.
  HasFileChanged(filePath, &modificationTime);
}

void KLibEntry::SetPath(const std::string& realPath) {
  filePath = realPath;
  path = KxString(UpperCasePath(realPath).c_str());
  // Taken from filePath, not realPath: the subtraction below needs both pointers in the same
  // buffer.
  const std::string_view base = ::BaseName(filePath);
  baseStart_ = static_cast<std::size_t>(base.data() - filePath.data());
  baseLength_ = base.size();
}

void KLibEntry::RegisterModules(KLibMaster& master, bool anyLibrary) {
  for (Ta1WayNode<KModEntry>* node = modules.First(); node != nullptr; node = node->next) {
    KModEntry* module = node->element;
    module->names.ForEach([&](KxString* name) {
      // With anyLibrary the search key names no library, while the entry below is still added
      // under this one.
      ModName key{*name, anyLibrary ? nullptr : this};
      // The module's own earlier registration (names stay in the hash from
      // compile to compile) is no clash: a BIOS and its program may both use
      // a library.
      KModEntry* registered = master.FindModule(key);
      if (registered != nullptr && registered != module) {
        std::string where = filePath.empty() ? LibText(kMsgNoLibrary) : filePath;
        LibFatalAt(1, 1, kMsgNameRegisteredTwice, name->c_str(), where.c_str());
        // Should LibFatalAt return, the earlier registration makes way for this module.
        master.names.Remove(key);
      }
      master.names.Add(ModName{*name, this}, module);
    });
  }
  flags = static_cast<u8>((flags | kLibRegistered) & ~kLibHeadersInUse);
}

void KLibEntry::UnregisterModules(KLibMaster& master) {
  for (Ta1WayNode<KModEntry>* node = modules.First(); node != nullptr; node = node->next) {
    node->element->names.ForEach([&](KxString* name) {
      ModName key{*name, this};
      // The name may by now belong to another module registered under the same key, and that
      // registration must stay.
      if (master.names.Find(key) == node->element) master.names.Remove(key);
    });
  }
  flags = 0;
}

void KLibEntry::DropModules(KLibMaster& master) {
  // The hash must let go of the modules before Clear deletes them.
  UnregisterModules(master);
  modules.Clear(true);
}

// Asking also stores the new time, so a second call gives false unless the file was written again
// or its status cannot be read.
bool KLibEntry::HasChanged() { return HasFileChanged(filePath, &modificationTime) != 0; }

KLibMaster::KLibMaster() : names(kNameHashLoadFactor, kNameHashBucketRequest) {}

KLibMaster::~KLibMaster() {
  // The whole name hash goes at once rather than name by name: no library
  // outlives its master.
  names.Clear(false);
  libraries.Clear(true);
}

void KLibMaster::UnregisterAll() {
  for (Ta1WayNode<KLibEntry>* node = libraries.First(); node != nullptr; node = node->next)
    node->element->UnregisterModules(*this);
}

void KLibMaster::DropAll() {
  for (Ta1WayNode<KLibEntry>* node = libraries.First(); node != nullptr; node = node->next)
    node->element->DropModules(*this);
  libraries.Clear(true);
}

// Directory, extension and letter case do not count: "x/Math.kx" finds a library stored as
// "/lib/MATH.src". With several matches the first in list order wins.
KLibEntry* KLibMaster::FindLibraryByBaseName(const std::string& name) const {
  std::string_view wanted = BaseName(name);
  for (Ta1WayNode<KLibEntry>* node = libraries.First(); node != nullptr; node = node->next) {
    if (EqualNoCase(node->element->BaseName(), wanted)) return node->element;
  }
  return nullptr;
}

void CreateLibraryMasters() {
  DestroyLibraryMasters();
  // The pools come before the masters, so that entries can be made as soon as the masters are
  // there.
  gModEntryPool = MemPoolInitFS(sizeof(KModEntry), kPoolBlocks, 0);
  gLibEntryPool = MemPoolInitFS(sizeof(KLibEntry), kPoolBlocks, 0);
  gModuleMaster = new KLibMaster();
  gDescriptionMaster = new KLibMaster();
}

void DestroyLibraryMasters() {
  // The masters still hold entries whose blocks lie in the pools, so they are deleted first.
  // Setting all four to null lets this run again harmlessly, as it does at the start of
  // CreateLibraryMasters.
  delete gModuleMaster;
  delete gDescriptionMaster;
  gModuleMaster = nullptr;
  gDescriptionMaster = nullptr;
  if (gModEntryPool != nullptr) MemPoolFree(gModEntryPool);
  if (gLibEntryPool != nullptr) MemPoolFree(gLibEntryPool);
  gModEntryPool = nullptr;
  gLibEntryPool = nullptr;
}

void ClearLinkedFlags() {
  if (gModuleMaster == nullptr) return;
  for (Ta1WayNode<KLibEntry>* lib = gModuleMaster->libraries.First(); lib != nullptr; lib = lib->next) {
    // Clears flags only; the modules and their names in the hash are kept for the next compile.
    lib->element->flags = static_cast<u8>(lib->element->flags & ~(kLibRegistered | kLibHeadersInUse));
    for (Ta1WayNode<KModEntry>* mod = lib->element->modules.First(); mod != nullptr; mod = mod->next)
      mod->element->flags = static_cast<u8>(mod->element->flags & ~kModLinked);
  }
}

int HasFileChanged(const std::string& path, u32* modificationTime) {
  if (!path.empty() && LibHost().EditorHasUnsavedChanges(path)) LibStatus(1, kMsgUnsavedEditor, path.c_str());
  u32 time = 0;
  // An empty path or unreadable status counts as changed and leaves the stored time alone.
  if (path.empty() || !LibraryFileStatus(path, &time, nullptr)) return 1;
  u32 before = *modificationTime;
  *modificationTime = time;
  // Any difference counts, so a file replaced by an older one is also changed. From a stored 0, a
  // file time of 500 gives 1; asked again, it gives 0.
  return time != before ? 1 : 0;
}

namespace {

// Splits "NAME in LIBRARY" as a scan with the format "%s in %s" would: the
// first word is the name; when " in " and a second word follow, the library
// text runs from that word's first occurrence to the end.
int SplitDescriptionText(const char* text, std::string* name, std::string* library) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  const char* p = text;
  while (*p != '\0' && isSpace(*p)) ++p;
  const char* start = p;
  while (*p != '\0' && !isSpace(*p)) ++p;
  if (p == start) return 0;
  *name = std::string(start, p);
  while (*p != '\0' && isSpace(*p)) ++p;
  // As in a scan, no blank is needed after the word: "A inB" gives the library "B".
  if (p[0] != 'i' || p[1] != 'n') return 1;
  p += 2;
  while (*p != '\0' && isSpace(*p)) ++p;
  start = p;
  while (*p != '\0' && !isSpace(*p)) ++p;
  if (p == start) return 1;
  // The second word only locates the library text: in "Copy in My Lib" it is "My", and the library
  // becomes "My Lib", blanks included.
  std::string second(start, p);
  *library = std::strstr(text, second.c_str());
  return 2;
}

}  // namespace

// True only for exactly one match. With several, entry is still set, to the last one found, so
// callers must go by the result.
bool FindDescription(const char* text, KModEntry** entry, const char* library) {
  if (text == nullptr || *text == '\0' || gDescriptionMaster == nullptr) return false;
  std::string name = text;
  std::string libraryText;
  bool narrowed = library != nullptr;
  if (narrowed) {
    libraryText = library;
  } else {
    int fields = SplitDescriptionText(text, &name, &libraryText);
    if (fields == 0) return false;
    // The split kept just the first word. Without a library the whole text is the name, so "Read
    // File" is looked up with its blank.
    if (fields == 1) name = text;
    narrowed = fields == 2;
  }
  std::string wantedPath = UpperCasePath(libraryText);
  KxString key(name.c_str());
  int hits = 0;
  for (Ta1WayNode<KLibEntry>* node = gDescriptionMaster->libraries.First(); node != nullptr; node = node->next) {
    KLibEntry* lib = node->element;
    // The library must be given by its full path; only letter case is forgiven, as both sides are
    // in upper case.
    if (narrowed && std::strcmp(lib->path.c_str(), wantedPath.c_str()) != 0) continue;
    if (KModEntry* found = gDescriptionMaster->FindModule(ModName{key, lib})) {
      if (entry != nullptr) *entry = found;
      ++hits;
    }
  }
  return hits == 1;
}

void EnumDescriptions(DescriptionList& list) {
  if (gDescriptionMaster == nullptr) return;
  gDescriptionMaster->names.ForEach([&](TaPAssoc<ModName, KModEntry>* assoc) {
    // The text lives only for this one call of the lambda. Its form is the one FindDescription
    // splits again.
    char text[kDescriptionTextSize];
    const KLibEntry* owner = assoc->value->owner;
    FormatInto(text, sizeof text, "%s in %s", assoc->key.name.c_str(), owner != nullptr ? owner->filePath.c_str() : "");
    list.AddText(text);
  });
}

namespace {
// The map shows names of encrypted files only when they have a description.
bool HasDescription(const std::string& name) { return FindDescription(name.c_str(), nullptr, nullptr); }
// Leaves both masters null until CreateLibraryMasters runs again; FindDescription then gives
// false, so the hook may stay set.
void ResetLibraryMasters() {
  DestroyLibraryMasters();
  gMapHasDescriptionHook = HasDescription;
}
const bool kMapHookInstalled = (gMapHasDescriptionHook = HasDescription, true);
// A new compile clears flags only, while a new run, registered below, destroys the masters and
// their pools.
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kLibraries, StateLife::kCompile, "libraries/lib_master",
                                                   ClearLinkedFlags);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kLibraries, StateLife::kRun, "libraries/lib_master",
                                               ResetLibraryMasters);
}  // namespace
