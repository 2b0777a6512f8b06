#include "compcore/libraries/lib_threads.h"

#include <cstring>

#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_file.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

TKxE* gLibraryReader = nullptr;

namespace {

void CutLineEnd(char* buffer) { buffer[std::strcspn(buffer, "\r\n")] = '\0'; }

void DropStream(LibraryInThread& source) {
  if (source.stream != nullptr) std::fclose(source.stream);
  source.stream = nullptr;
}

// The shared reader, opened on the path unless it is open there already.
TKxEncrypt& ReaderFor(const std::string& path) {
  if (gLibraryReader == nullptr) gLibraryReader = new TKxE();
  TKxE& shared = *gLibraryReader;
  if (!shared.reader || shared.name != path) {
    shared.reader = std::make_unique<TKxEncrypt>(path);
    shared.name = path;
    LibraryFileStatus(path, &shared.time, &shared.length);
  }
  return *shared.reader;
}

// Drops the shared reader when it is open on the path but the file has been
// replaced since (checked once per module opened, not per line).
void ForgetStaleReader(const std::string& path) {
  if (gLibraryReader == nullptr || !gLibraryReader->reader || gLibraryReader->name != path) return;
  u32 time = 0;
  u32 length = 0;
  LibraryFileStatus(path, &time, &length);
  if (time != gLibraryReader->time || length != gLibraryReader->length) gLibraryReader->reader.reset();
}

}  // namespace

void DestroyLibraryReader() {
  delete gLibraryReader;
  gLibraryReader = nullptr;
}

void ModThread::SetModule(KModEntry* module) {
  Close();
  module_ = module;
  ModThread::Reset();
}

void ModThread::Reset() {
  if (module_ == nullptr) return;
  Close();
  const std::string& path = module_->owner->filePath;
  ForgetStaleReader(path);
  stream = OpenLibraryFile(path, "rb");
  lineCount = static_cast<u16>(PartLine());
  column = 0;
  if (stream == nullptr) return;
  LibDiag().SetInputFileName(path, 0);
  if (PartStart() < 0 || std::fseek(stream, PartStart(), SEEK_SET) != 0) {
    DropStream(*this);
    return;
  }
  LibraryLinkHooks& hooks = LibLink();
  hooks.BeginDebugPointFile(path, lineCount, 0, hooks.CurrentCodeAddress());
}

bool ModThread::HasMore() { return module_ != nullptr && stream != nullptr; }

i16 ModThread::GetLine(char* buffer, int size) {
  if (stream == nullptr || module_ == nullptr || buffer == nullptr || size < 2) return kLineNone;
  TKxEncrypt& reader = ReaderFor(module_->owner->filePath);
  bool got = false;
  if (reader.IsEncrypted()) {
    long at = std::ftell(stream);
    // The reader writes a terminator after size bytes: leave it room.
    got = at >= 0 && reader.SeekTo(static_cast<u32>(at)) && reader.ReadDecryptedLine(buffer, size - 1) != nullptr;
    if (got) std::fseek(stream, static_cast<long>(reader.LastEnd()), SEEK_SET);
  } else {
    got = std::fgets(buffer, size, stream) != nullptr;
  }
  ++lineCount;
  if (!got) {
    DropStream(*this);
    return kLineNone;
  }
  long after = std::ftell(stream);
  if (after < 0 || after > PartEnd()) {
    DropStream(*this);
    return kLineNone;
  }
  CutLineEnd(buffer);
  return kLineRead;
}

LibraryReadMark ModThread::TellRead() const {
  LibraryReadMark mark{module_, -1, lineCount, column};
  if (stream != nullptr) mark.position = std::ftell(stream);
  return mark;
}

bool ModThread::SeekRead(const LibraryReadMark& mark) {
  if (module_ == nullptr || mark.part != module_) return false;
  if (mark.position < 0) {
    DropStream(*this);
  } else {
    if (stream == nullptr) {
      ForgetStaleReader(module_->owner->filePath);
      stream = OpenLibraryFile(module_->owner->filePath, "rb");
      if (stream == nullptr) return false;
    }
    if (std::fseek(stream, static_cast<long>(mark.position), SEEK_SET) != 0) return false;
    std::clearerr(stream);
  }
  lineCount = mark.lineCount;
  column = mark.column;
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

i16 OneLbThread::GetLine(char* buffer, int size) {
  i16 result = kLineRead;
  while (ModThread::GetLine(buffer, size) == kLineNone) {
    result = kLineNextModule;
    while (!ModThread::HasMore() && cursor_ != nullptr) {
      cursor_ = cursor_->next;
      SetModule(cursor_ != nullptr ? cursor_->element : nullptr);
    }
    if (cursor_ == nullptr) {
      Close();
      return kLineNone;
    }
  }
  CutLineEnd(buffer);
  return result;
}

void LbRegLnkThread::Reset() {
  if (master_ != nullptr) SetModule(nextUnresolvedModule(*this));
}

bool LbRegLnkThread::HasMore() { return master_ != nullptr && ModThread::HasMore(); }

i16 LbRegLnkThread::GetLine(char* buffer, int size) {
  i16 result = kLineRead;
  while (ModThread::GetLine(buffer, size) == kLineNone) {
    result = kLineNextModule;
    Close();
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
  hooks.PruneResolvedNames();
  KxString name;
  bool have = hooks.TakeUnresolvedName(&name);
  for (; have; have = hooks.TakeUnresolvedName(&name)) {
    KModEntry* module = source.master()->FindModule(ModName{name, nullptr});
    if (module == nullptr) continue;
    const std::string& path = module->owner->filePath;
    if (module->flags & kModLinked) {
      LibError(kMsgLinkedButUndefined, name.c_str(), path.c_str());
      return nullptr;
    }
    module->flags = static_cast<u8>(module->flags | kModLinked);
    LibStatus(0, kMsgLinkingModule, IsEncryptedFile(path) ? "" : name.c_str(), path.c_str());
    return module;
  }
  return nullptr;
}

std::unique_ptr<OneLbHdrThread> OpenLibraryHeaders(KLibEntry* library) {
  auto headers = std::make_unique<OneLbHdrThread>();
  headers->SetLibrary(library);
  return headers;
}

namespace {
const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/lib_threads", DestroyLibraryReader);
}
