// Line sources that read library text into the compiler: one range of one
// module (ModThread: the header range or the body range), the same range of
// every module of a library in turn (OneLbThread, for #use), and the bodies
// of the modules that define still-unresolved names (LbRegLnkThread:
// automatic linking).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_input_seam.h"
#include "compcore/libraries/library_text.h"

class ModThread : public virtual LibraryInThread {
 public:
  // Closes the current module, makes the module current and resets.
  void SetModule(KModEntry* module);
  void Reset() override;
  bool HasMore() override;
  // The lines whose line ends lie in the part, split as the scanner splits
  // them (SourceLineAt over the library's text).
  i16 GetLine(std::string* line) override;
  bool EndedByLoneCr() const override { return endedByLoneCr_; }
  // The part is the module; its file is read again when the end of the part
  // let it go.
  LibraryReadMark TellRead() const override;
  bool SeekRead(const LibraryReadMark& mark) override;

  KModEntry* module() const { return module_; }

 protected:
  // The part of a module this source reads.
  virtual i32 PartStart(const KModEntry& module) const = 0;
  virtual i32 PartEnd(const KModEntry& module) const = 0;
  virtual i16 PartLine(const KModEntry& module) const = 0;
  // True when the part of the module holds no line.
  bool PartIsEmpty(const KModEntry& module) const { return PartEnd(module) <= PartStart(module); }
  void ReleaseFile() override;

  KModEntry* module_ = nullptr;

 private:
  // Reads the module's part from its start (the file closed before).
  void OpenPart();

  std::shared_ptr<const LibraryText> text_;  // null: the part is not being read
  std::size_t next_ = 0;                     // where the next line starts in the text
  bool endedByLoneCr_ = false;
};

class ModHdrThread : public virtual ModThread {
 protected:
  i32 PartStart(const KModEntry& module) const override { return module.headerStart; }
  i32 PartEnd(const KModEntry& module) const override { return module.headerEnd; }
  i16 PartLine(const KModEntry& module) const override { return module.headerLine; }
};

class ModBodyThread : public virtual ModThread {
 protected:
  i32 PartStart(const KModEntry& module) const override { return module.bodyStart; }
  i32 PartEnd(const KModEntry& module) const override { return module.bodyEnd; }
  i16 PartLine(const KModEntry& module) const override { return module.bodyLine; }
};

// Walks every module of one library; modules that cannot be read are passed over,
// and so is a module whose part holds no line when another module follows it:
// reading it would only set the file name and the debug-point file that the
// next module sets again.
class OneLbThread : public virtual ModThread {
 public:
  // Makes the library current and resets.
  void SetLibrary(KLibEntry* library);
  void Reset() override;
  bool HasMore() override;
  i16 GetLine(std::string* line) override;

 private:
  // From node on: the first module whose part holds a line, else the last one.
  Ta1WayNode<KModEntry>* ModuleToRead(Ta1WayNode<KModEntry>* node) const;

  KLibEntry* library_ = nullptr;
  Ta1WayNode<KModEntry>* cursor_ = nullptr;
};

// The headers of every module of one library (what #use reads).
class OneLbHdrThread : public OneLbThread, public ModHdrThread {};

// The bodies of the modules that define names the program left unresolved.
class LbRegLnkThread : public ModBodyThread {
 public:
  explicit LbRegLnkThread(KLibMaster* master = nullptr) : master_(master) {}
  void SetMaster(KLibMaster* master) { master_ = master; }
  KLibMaster* master() const { return master_; }
  void Reset() override;
  bool HasMore() override;
  i16 GetLine(std::string* line) override;

  // The name the module being read was linked for, and that module: once the
  // body is read the name must be defined.
  struct AwaitedName {
    KxString name;
    KModEntry* module = nullptr;
  };
  std::vector<AwaitedName>& awaited() { return awaited_; }
  // Lets go of the master, the module it reads and the names it waits for:
  // their strings and blocks end with the session.
  void Forget();

 private:
  KLibMaster* master_;
  std::vector<AwaitedName> awaited_;
};

// The module to link next for the line source: the module of the first
// unresolved name that a registered module declares, marked linked; null
// after an error, when no such name is left, or (with error 521) when a
// module linked for a name was read without defining it.
KModEntry* nextUnresolvedModule(LbRegLnkThread& source);

// A source of the headers of every module of the library: what the #use
// handling pushes on the input stack once it has found the library
// (KLibMaster::FindLibraryByBaseName), registered its module names
// (KLibEntry::RegisterModules with any library) and marked its headers in use.
std::unique_ptr<OneLbHdrThread> OpenLibraryHeaders(KLibEntry* library);
