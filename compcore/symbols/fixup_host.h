// What name fixups need of the rest of the compiler: the image stores and
// jump patching of code generation, the diagnostics list, the symbol table,
// the library index and the compile's mode words. The compile driver installs
// the real one; tests install their own.
#pragma once

#include <optional>
#include <string>

#include "isa/cpu_kind.h"
#include "platform/types.h"
#include "support/addr24.h"
#include "support/kx_string.h"

struct FixupSymbolInfo {
  i16 line = 0;
  i16 column = 0;
  std::string file;      // declaring file; empty when unknown
  ADDR24 farStub = 0;    // root far-call stub of the function, 0 when none
};

// Where the compile reads: the first use of a name that stays undefined is
// reported there when nothing declared it.
struct FixupPlace {
  i16 line = 0;  // kDiagWholeProgram: a reference the build made for the whole program
  i16 column = 0;
  std::string file;
  int programFile = 1;
};

struct FixupLibraryModule {
  int firstLine = 0;      // index of the module's first line in its library
  std::string library;    // file name and extension of the library, empty when none
};

class FixupHost {
 public:
  virtual ~FixupHost() = default;

  // Mode words.
  virtual bool WatchCompile() const = 0;   // a watch or function compile runs
  virtual bool NoBouncers() const = 0;     // the "No Bouncers" option
  virtual CpuKind TargetCpuKind() const = 0;
  virtual bool ReadingProgramText() const = 0;  // input state 0: the program itself
  virtual ADDR24 CurrentCodeAddress() const = 0;

  // Code generation.
  virtual void StoreByte(ADDR24 location, u8 value) = 0;
  virtual void StoreWord(ADDR24 location, u16 value) = 0;
  virtual void PatchJump(u8 opcode, ADDR24 site, ADDR24 target, u16 flags) = 0;

  // Diagnostics, with texts already formatted.
  virtual void ReportErrorAt(int msgNo, int line, int column, const char* text) = 0;
  virtual void ReportWarningAt(int msgNo, int serious, int line, int column, const char* text) = 0;
  virtual void ReportErrorHere(int msgNo, const char* text) = 0;
  virtual void ReportSeriousWarningHere(int msgNo, const char* text) = 0;
  virtual std::string GetDiagnosticFile() const = 0;
  virtual void SetDiagnosticFile(const char* name, int programFileFlag) = 0;
  virtual FixupPlace CurrentPlace() const = 0;

  // Symbol table and library index.
  virtual std::optional<FixupSymbolInfo> LookupGlobalSymbol(const char* name) const = 0;
  virtual void ClearGlobalDefinedMark(const char* name) = 0;
  virtual std::optional<FixupLibraryModule> FindLibraryModule(const KxString& name) const = 0;
};

void SetFixupHost(FixupHost* host);
FixupHost& GetFixupHost();
