// The library index: one entry per library module or function description,
// one entry per library file, and the two masters that hold them with a hash
// of the names they declare. gModuleMaster answers which module declares a
// name, gDescriptionMaster where a function is described.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_pool.h"
#include "platform/types.h"
#include "support/kx_string.h"
#include "support/ta_hash.h"
#include "support/ta_list.h"

class KLibEntry;
class KLibMaster;

// A FIFO whose nodes can be walked from outside (the library line sources
// keep a cursor over a module list).
template <class T>
class KWalkFIFO : public Ta1FIFO<T> {
 public:
  ~KWalkFIFO() override { this->Clear(false); }
  Ta1WayNode<T>* First() const { return this->head_; }
};

enum : u8 {
  kModLinked = 2,        // KModEntry: automatic linking took its body in this compile
  kLibRegistered = 1,    // KLibEntry: its names are in the master's name hash
  kLibHeadersInUse = 2,  // KLibEntry: a #use pushed its headers in this compile
};

// The names a module declares, in file order, held by value: the first (most
// modules declare one) in the entry itself, the others in one block.
class KModNames {
 public:
  void Add(const char* text) {
    if (first_)
      rest_.emplace_back(text);
    else
      first_.emplace(text);
  }
  void Reserve(std::size_t count) {
    if (count > 1) rest_.reserve(count - 1);
  }
  u16 Count() const { return static_cast<u16>((first_ ? 1 : 0) + rest_.size()); }
  // The first name, or null.
  const KxString* Peek() const { return first_ ? &*first_ : nullptr; }
  template <class Function>
  void ForEach(Function function) {
    if (!first_) return;
    function(&*first_);
    for (KxString& name : rest_) function(&name);
  }
  template <class Function>
  void ForEach(Function function) const {
    if (!first_) return;
    function(&*first_);
    for (const KxString& name : rest_) function(&name);
  }

 private:
  // Released in file order, as declared in reverse.
  std::vector<KxString> rest_;
  std::optional<KxString> first_;
};

// One module (a header block and its body) or one function description.
// Offsets are byte offsets in the file as stored (for an encrypted library,
// in the encrypted file); lines are zero-based.
class KModEntry {
 public:
  explicit KModEntry(KLibEntry* owner) : owner(owner) {}
  ~KModEntry() = default;
  KModEntry(const KModEntry&) = delete;
  KModEntry& operator=(const KModEntry&) = delete;

  i32 headerStart = 0;  // first byte after the beginheader comment
  i32 headerEnd = 0;    // start of the endheader line
  i16 headerLine = 0;   // last line of the beginheader comment
  i32 bodyStart = 0;    // start of the endheader line (the body includes it)
  i32 bodyEnd = 0;      // start of the next beginheader line, or the file's length
  i16 bodyLine = 0;     // the endheader line
  u8 flags = 0;
  KLibEntry* owner;
  KModNames names;

  // Entries come from the module pool.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

using KModList = KWalkFIFO<KModEntry>;

// One library file. path is the full path upper-cased, the form in which
// libraries are compared and named; filePath keeps the real spelling, through
// which the file is opened.
class KLibEntry {
 public:
  explicit KLibEntry(const std::string& filePath);
  ~KLibEntry() { modules.Clear(true); }
  KLibEntry(const KLibEntry&) = delete;
  KLibEntry& operator=(const KLibEntry&) = delete;

  // Enters every name of every module into the master's name hash, under
  // (name, this library); with anyLibrary a name any library has registered
  // already is fatal (527), else one this library has registered.
  void RegisterModules(KLibMaster& master, bool anyLibrary);
  // Removes every name of every module from the master's name hash; clears the flags.
  void UnregisterModules(KLibMaster& master);
  // UnregisterModules, then frees every module.
  void DropModules(KLibMaster& master);
  // Whether HasFileChanged reports a change of the file (updates the time).
  bool HasChanged();
  // Replaces both spellings of the path.
  void SetPath(const std::string& realPath);
  // The file's name without directory and extension, as #use names it.
  std::string_view BaseName() const { return std::string_view(filePath).substr(baseStart_, baseLength_); }

  KxString path;
  std::string filePath;
  u32 modificationTime = 0;
  u8 flags = 0;
  KModList modules;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

 private:
  // Where the base name lies in filePath, found when the path is set.
  std::size_t baseStart_ = 0;
  std::size_t baseLength_ = 0;
};

// The key of the name hash: a name and a library (null: any library).
struct ModName {
  KxString name;
  KLibEntry* library = nullptr;
};

template <>
struct TaKeyTraits<ModName> {
  static const char* Text(const ModName& key) { return key.name.c_str(); }
  static u32 Hash(const ModName& key) { return key.name.Hash(); }
  static int Compare(const ModName& a, const ModName& b) { return CompareWordOrder(a.name.c_str(), b.name.c_str()); }
  static bool Equal(const ModName& a, const ModName& b) {
    return a.name == b.name && (a.library == nullptr || b.library == nullptr || a.library == b.library);
  }
};

class KLibMaster {
 public:
  KLibMaster();
  ~KLibMaster();
  KLibMaster(const KLibMaster&) = delete;
  KLibMaster& operator=(const KLibMaster&) = delete;

  // The module registered under a matching key, or null.
  KModEntry* FindModule(const ModName& key) const { return names.Find(key); }
  void UnregisterAll();
  // Drops every library's modules, then frees every library.
  void DropAll();
  // The first library whose base name (no directory, no extension) equals the
  // name's base name without regard to case; null when none does.
  KLibEntry* FindLibraryByBaseName(const std::string& name) const;

  TaDUniqueHash<ModName, KModEntry> names;
  KWalkFIFO<KLibEntry> libraries;  // in the order of the library directory file
};

extern KLibMaster* gModuleMaster;
extern KLibMaster* gDescriptionMaster;
extern MEM_POOL gModEntryPool;
extern MEM_POOL gLibEntryPool;

void CreateLibraryMasters();
void DestroyLibraryMasters();

// Clears every library's flags and every module's linked flag in gModuleMaster.
void ClearLinkedFlags();

// 1 when the file changed or cannot be examined (the time then stays), else 0;
// stores the file's last-write time. Warns (810) when an editor holds unsaved
// changes of the file.
int HasFileChanged(const std::string& path, u32* modificationTime);

// Finds the one description of a function: text is a name, or "NAME in
// LIBRARY" as EnumDescriptions forms it; library narrows the search to the
// library with that path (compared without regard to case). True when exactly
// one description matches; the out entry holds the last match.
bool FindDescription(const char* text, KModEntry** entry, const char* library);

// Passes "NAME in LIBRARY" for every registered description to the list, in
// the order of the name hash.
class DescriptionList {
 public:
  virtual ~DescriptionList() = default;
  virtual void AddText(const char* text) = 0;
};
void EnumDescriptions(DescriptionList& list);

// The path upper-cased, as library paths are compared.
std::string UpperCasePath(const std::string& path);
