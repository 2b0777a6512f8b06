// The input stack's library services over the library masters and the
// library line sources: #use finds libraries in gModuleMaster and reads their
// headers through OneLbHdrThread; the linked bodies come from an
// LbRegLnkThread over gModuleMaster. The input stack uses them unless other
// services are installed (SetLibraryServices). LibraryThreadReader hands the
// library line sources' lines to the input stack whole, NUL bytes and all
// (the input stack reads them as blanks and reports them).
#pragma once

#include <memory>
#include <string>

#include "compcore/input/seam_line_sources.h"
#include "compcore/libraries/lib_threads.h"

// An input-stack line source over a library line source.
class LibraryThreadReader : public InThread {
 public:
  explicit LibraryThreadReader(LibraryInThread* source) : source_(source) {}
  void Reset() override;
  bool HasMore() override { return source_->HasMore(); }
  int GetLine(std::string* line) override;
  void Close() override { source_->Close(); }
  bool EndedByLoneCr() const override { return source_->EndedByLoneCr(); }
  StreamMark TellStream() override;
  bool SeekStream(const StreamMark& mark) override;

 private:
  void TakePosition();
  LibraryInThread* source_;
};

class MasterLibraries : public LibraryServices {
 public:
  MasterLibraries();
  ~MasterLibraries() override;
  LibraryRef* FindLibrary(const std::string& baseName) override;
  u8 LibraryFlags(LibraryRef* library) override;
  void SetLibraryFlags(LibraryRef* library, u8 flags) override;
  std::string LibraryPath(LibraryRef* library) override;
  bool IsEncryptedFile(const std::string& name) override;
  void RegisterModules(LibraryRef* library) override;
  std::unique_ptr<InThread> OpenHeaders(LibraryRef* library) override;
  InThread* LinkedBodies() override;
  void BeginCompile() override {}
  // Lets go of what the last compile's linking held (a session's reset).
  void Forget() { bodies_.Forget(); }

 private:
  LbRegLnkThread bodies_;
  LibraryThreadReader bodyReader_;
};
