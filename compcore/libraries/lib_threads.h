// Line sources that read library text into the compiler: one range of one
// module (ModThread: the header range or the body range), the same range of
// every module of a library in turn (OneLbThread, for #use), and the bodies
// of the modules that define still-unresolved names (LbRegLnkThread:
// automatic linking).
#pragma once

#include <memory>
#include <string>

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_input_seam.h"

class ModThread : public virtual LibraryInThread {
 public:
  // Closes the current module, makes the module current and resets.
  void SetModule(KModEntry* module);
  void Reset() override;
  bool HasMore() override;
  i16 GetLine(char* buffer, int size) override;
  // The part is the module; its file is opened again when the end of the
  // part closed it.
  LibraryReadMark TellRead() const override;
  bool SeekRead(const LibraryReadMark& mark) override;

  KModEntry* module() const { return module_; }

 protected:
  virtual i32 PartStart() const = 0;
  virtual i32 PartEnd() const = 0;
  virtual i16 PartLine() const = 0;

  KModEntry* module_ = nullptr;
};

class ModHdrThread : public virtual ModThread {
 protected:
  i32 PartStart() const override { return module_->headerStart; }
  i32 PartEnd() const override { return module_->headerEnd; }
  i16 PartLine() const override { return module_->headerLine; }
};

class ModBodyThread : public virtual ModThread {
 protected:
  i32 PartStart() const override { return module_->bodyStart; }
  i32 PartEnd() const override { return module_->bodyEnd; }
  i16 PartLine() const override { return module_->bodyLine; }
};

// Walks every module of one library; modules that cannot be read are passed over.
class OneLbThread : public virtual ModThread {
 public:
  // Makes the library current and resets.
  void SetLibrary(KLibEntry* library);
  void Reset() override;
  bool HasMore() override;
  i16 GetLine(char* buffer, int size) override;

 private:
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
  i16 GetLine(char* buffer, int size) override;

 private:
  KLibMaster* master_;
};

// The module to link next for the line source: the module of the first
// unresolved name that a registered module declares, marked linked; null
// after an error, when no such name is left, or (with error 521) when that
// module was linked already.
KModEntry* nextUnresolvedModule(LbRegLnkThread& source);

// The decrypting reader shared by all library line sources, with the name of
// the file it was opened on and that file's time and length then: a library
// replaced since is opened again.
struct TKxE {
  std::unique_ptr<TKxEncrypt> reader;
  std::string name;
  u32 time = 0;
  u32 length = 0;
};
extern TKxE* gLibraryReader;
void DestroyLibraryReader();

// A source of the headers of every module of the library: what the #use
// handling pushes on the input stack once it has found the library
// (KLibMaster::FindLibraryByBaseName), registered its module names
// (KLibEntry::RegisterModules with any library) and marked its headers in use.
std::unique_ptr<OneLbHdrThread> OpenLibraryHeaders(KLibEntry* library);
