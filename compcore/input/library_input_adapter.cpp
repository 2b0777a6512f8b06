/*
 * Lets the input stack read libraries without knowing the library types: opaque LibraryRef
 * pointers are cast to KLibEntry, and LibraryThreadReader wraps a library line source. FindLibrary
 * supplies the reference that the other calls take. OpenHeaders gives the caller a reader that
 * owns its source, while LinkedBodies lends one kept in the object.
 */
#include "compcore/input/library_input_adapter.h"

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_master.h"

namespace {

KLibEntry* Native(LibraryRef* library) { return reinterpret_cast<KLibEntry*>(library); }

// The headers of one library, owning their line source.
class OwnedHeaderReader : public LibraryThreadReader {
 public:
  // The base gets the raw pointer before the move empties source, as bases are initialized before
  // members.
  explicit OwnedHeaderReader(std::unique_ptr<OneLbHdrThread> source)
      : LibraryThreadReader(source.get()), source_(std::move(source)) {}

 private:
  std::unique_ptr<OneLbHdrThread> source_;
};

}  // namespace

// Copies the source's counters into the reader's own, where LoadPosition looks for them, so a call
// here that moves the source must end with it.
void LibraryThreadReader::TakePosition() {
  line = source_->lineCount;
  column = source_->column;
}

void LibraryThreadReader::Reset() {
  source_->Reset();
  TakePosition();
}

int LibraryThreadReader::GetLine(std::string* text) {
  i16 result = source_->GetLine(text);
  TakePosition();
  return result == kLineNone ? 0 : result;
}

StreamMark LibraryThreadReader::TellStream() {
  LibraryReadMark mark = source_->TellRead();
  return {mark.part, mark.position, mark.lineCount, mark.column};
}

bool LibraryThreadReader::SeekStream(const StreamMark& mark) {
  if (mark.stream == nullptr || !source_->SeekRead({mark.stream, mark.position, mark.line, mark.column})) return false;
  TakePosition();
  return true;
}

MasterLibraries::MasterLibraries() : bodies_(gModuleMaster), bodyReader_(&bodies_) {}
MasterLibraries::~MasterLibraries() = default;

LibraryRef* MasterLibraries::FindLibrary(const std::string& baseName) {
  if (gModuleMaster == nullptr) return nullptr;
  return reinterpret_cast<LibraryRef*>(gModuleMaster->FindLibraryByBaseName(baseName));
}

u8 MasterLibraries::LibraryFlags(LibraryRef* library) { return Native(library)->flags; }
void MasterLibraries::SetLibraryFlags(LibraryRef* library, u8 flags) { Native(library)->flags = flags; }
std::string MasterLibraries::LibraryPath(LibraryRef* library) { return Native(library)->filePath; }
bool MasterLibraries::IsEncryptedFile(const std::string& name) { return ::IsEncryptedFile(name); }

void MasterLibraries::RegisterModules(LibraryRef* library) {
  // With any library: a name that another library in use declares is fatal.
  if (gModuleMaster != nullptr) Native(library)->RegisterModules(*gModuleMaster, true);
}

std::unique_ptr<InThread> MasterLibraries::OpenHeaders(LibraryRef* library) {
  return std::make_unique<OwnedHeaderReader>(OpenLibraryHeaders(Native(library)));
}

InThread* MasterLibraries::LinkedBodies() {
  // Set at every start, since CompilerLibraries builds its object once and gModuleMaster may have
  // changed since then.
  bodies_.SetMaster(gModuleMaster);
  return &bodyReader_;
}
