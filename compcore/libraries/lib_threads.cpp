/*
 * Feeds module headers and bodies to the compiler line by line out of the shared text of their
 * library file. ModThread reads one part of one module and drops its text when the part ends; that
 * null text is the signal on which the derived sources move on. OneLbThread then steps along the
 * library's module list, while LbRegLnkThread asks nextUnresolvedModule for another body. Both
 * report the change of module together with the first line of the new one.
 */
#include "compcore/libraries/lib_threads.h"

#include <set>
#include <vector>

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/library_diagnostics.h"
#include "resources/message_names.h"
#include "support/session_reset.h"
#include "support/source_lines.h"

namespace {

// The library files whose first line ended by a CR alone was flagged in this compile.
std::set<std::string> gLoneCrFiles;

void ForgetLoneCrFiles() { gLoneCrFiles.clear(); }

}  // namespace

void ModThread::SetModule(KModEntry* module) {
  // Close comes first, while the old module is still current.
  Close();
  module_ = module;
  if (module_ != nullptr) OpenPart();
}

void ModThread::ReleaseFile() { text_.reset(); }

void ModThread::Reset() {
  if (module_ == nullptr) return;
  Close();
  OpenPart();
}

void ModThread::OpenPart() {
  const std::string& path = module_->owner->filePath;
  text_ = SharedLibraryText(path);
  const KModEntry& module = *module_;
  // Set to the line before the first count, since GetLine raises it ahead of each read.
  lineCount = static_cast<u16>(PartLine(module));
  column = 0;
  endedByLoneCr_ = false;
  if (!text_) return;
  LibDiag().SetInputFileName(path, 0);
  const i32 start = PartStart(module);
  // Part offsets count from the start of the file, but plain begins at file offset base. A start
  // below base has no place in the text, so the part is left unread; with base 50, a start of 1050
  // becomes index 1000.
  if (start < 0 || static_cast<u32>(start) < text_->base) {
    text_.reset();
    return;
  }
  next_ = static_cast<std::size_t>(start) - text_->base;
  LibraryLinkHooks& hooks = LibLink();
  hooks.BeginDebugPointFile(path, lineCount, 0, hooks.CurrentCodeAddress());
}

bool ModThread::HasMore() { return module_ != nullptr && text_ != nullptr; }

i16 ModThread::GetLine(std::string* line) {
  endedByLoneCr_ = false;
  if (!text_ || module_ == nullptr || line == nullptr) return kLineNone;
  ++lineCount;
  const std::string& plain = text_->plain;
  if (next_ >= plain.size()) {
    // Dropping the text makes HasMore false and later calls return kLineNone until a part is
    // opened again or SeekRead restores a position.
    text_.reset();
    return kLineNone;
  }
  SourceLine found = SourceLineAt(plain, next_);
  // A line whose end lies past the part is not the part's.
  if (static_cast<i64>(text_->base) + static_cast<i64>(found.next) > PartEnd(*module_)) {
    text_.reset();
    return kLineNone;
  }
  line->assign(plain, found.start, found.end - found.start);
  next_ = found.next;
  // The insert runs just for a line ended by a lone CR, and its second member is true on the first
  // such line of a file, so later ones are not flagged.
  endedByLoneCr_ = found.loneCr && gLoneCrFiles.insert(module_->owner->filePath).second;
  return kLineRead;
}

LibraryReadMark ModThread::TellRead() const {
  // Position -1 stands for a part not being read; otherwise it is a file offset, which stays valid
  // after the text has been dropped.
  LibraryReadMark mark{module_, -1, lineCount, column};
  if (text_) mark.position = static_cast<i64>(text_->base) + static_cast<i64>(next_);
  return mark;
}

bool ModThread::SeekRead(const LibraryReadMark& mark) {
  // A mark fits only the module it was taken from; a caller must make that module current first.
  if (module_ == nullptr || mark.part != module_) return false;
  if (mark.position < 0) {
    text_.reset();
  } else {
    if (!text_) text_ = SharedLibraryText(module_->owner->filePath);
    // The end of the text itself is an acceptable position: the next GetLine then finds no line.
    if (!text_ || mark.position < static_cast<i64>(text_->base) ||
        mark.position - static_cast<i64>(text_->base) > static_cast<i64>(text_->plain.size()))
      return false;
    next_ = static_cast<std::size_t>(mark.position - static_cast<i64>(text_->base));
  }
  lineCount = mark.lineCount;
  column = mark.column;
  endedByLoneCr_ = false;
  return true;
}

void OneLbThread::SetLibrary(KLibEntry* library) {
  library_ = library;
  Reset();
}

void OneLbThread::Reset() {
  cursor_ = library_ != nullptr ? library_->modules.First() : nullptr;
  SetModule(cursor_ != nullptr ? cursor_->element : nullptr);
}

bool OneLbThread::HasMore() { return library_ != nullptr && ModThread::HasMore(); }

i16 OneLbThread::GetLine(std::string* line) {
  i16 result = kLineRead;
  // The inner loop moves along the list until a module's text opens or the list ends. The outer
  // one tries again, because an opened part may still hold no line.
  while (ModThread::GetLine(line) == kLineNone) {
    result = kLineNextModule;
    while (!ModThread::HasMore() && cursor_ != nullptr) {
      cursor_ = ModuleToRead(cursor_->next);
      SetModule(cursor_ != nullptr ? cursor_->element : nullptr);
    }
    if (cursor_ == nullptr) {
      Close();
      return kLineNone;
    }
  }
  return result;
}

Ta1WayNode<KModEntry>* OneLbThread::ModuleToRead(Ta1WayNode<KModEntry>* node) const {
  while (node != nullptr && node->next != nullptr && PartIsEmpty(*node->element)) node = node->next;
  return node;
}

void LbRegLnkThread::Reset() {
  // Cleared before the call below, which would otherwise demand definitions for names of an
  // abandoned pass.
  awaited_.clear();
  if (master_ != nullptr) SetModule(nextUnresolvedModule(*this));
}

void LbRegLnkThread::Forget() {
  ReleaseFile();
  module_ = nullptr;
  master_ = nullptr;
  awaited_.clear();
}

bool LbRegLnkThread::HasMore() { return master_ != nullptr && ModThread::HasMore(); }

i16 LbRegLnkThread::GetLine(std::string* line) {
  i16 result = kLineRead;
  while (ModThread::GetLine(line) == kLineNone) {
    result = kLineNextModule;
    Close();
    // By now the body has been read to its end, so the call can check that it defined the name it
    // was linked for.
    KModEntry* next = nextUnresolvedModule(*this);
    if (next == nullptr) return kLineNone;
    SetModule(next);
  }
  return result;
}

KModEntry* nextUnresolvedModule(LbRegLnkThread& source) {
  if (LibDiag().HasErrors()) return nullptr;
  if (source.master() == nullptr) return nullptr;  // nothing to link from: the names stay unresolved
  LibraryLinkHooks& hooks = LibLink();
  // The modules read since the last call: each must have defined the name
  // it was linked for.
  std::vector<LbRegLnkThread::AwaitedName> awaited;
  // The swap empties the source's list at once, so names already checked are not checked again,
  // whichever way this returns.
  awaited.swap(source.awaited());
  for (const LbRegLnkThread::AwaitedName& a : awaited) {
    if (!hooks.IsUndefinedName(a.name)) continue;
    LibError(kMsgLinkedButUndefined, a.name.c_str(), a.module->owner->filePath.c_str());
    return nullptr;
  }
  hooks.PruneResolvedNames();
  KxString name;
  bool have = hooks.TakeUnresolvedName(&name);
  for (; have; have = hooks.TakeUnresolvedName(&name)) {
    // The null library lets the name match a module of any library. A name that no registered
    // module declares is passed over.
    KModEntry* module = source.master()->FindModule(ModName{name, nullptr});
    if (module == nullptr) continue;
    const std::string& path = module->owner->filePath;
    // Each module is linked once per compile. If it declares A and B, was linked for A, and B is
    // still taken here as unresolved, reading it again would not help, so this is an error.
    if (module->flags & kModLinked) {
      LibError(kMsgLinkedButUndefined, name.c_str(), path.c_str());
      return nullptr;
    }
    // Marked before its body is read, so a name left open by that body cannot select the same
    // module again.
    module->flags = static_cast<u8>(module->flags | kModLinked);
    source.awaited().push_back({name, module});
    LibStatus(0, kMsgLinkingModule, IsEncryptedFile(path) ? "" : name.c_str(), path.c_str());
    return module;
  }
  return nullptr;
}

std::unique_ptr<OneLbHdrThread> OpenLibraryHeaders(KLibEntry* library) {
  auto headers = std::make_unique<OneLbHdrThread>();
  // SetLibrary also resets, so the first module is already opened when the caller receives the
  // source; a null library gives a source without lines.
  headers->SetLibrary(library);
  return headers;
}

namespace {
// Ties the set of flagged files to the life of a compile, so a file flagged in one compile can be
// flagged again in the next.
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kLibraries, StateLife::kCompile, "libraries/lib_threads",
                                                   ForgetLoneCrFiles);
}
