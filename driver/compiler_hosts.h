// The compiler's own answers to what fixups and the symbol table ask of the
// rest of the compiler: code generation, diagnostics, the scanner, the
// library index and the compile's mode words.
#pragma once

#include "compcore/symbols/fixup_host.h"
#include "compcore/symbols/symbol_host.h"
#include "image/image_report.h"

class CompilerFixupHost final : public FixupHost {
 public:
  bool WatchCompile() const override;
  bool NoBouncers() const override;
  CpuKind TargetCpuKind() const override;
  bool ReadingProgramText() const override;
  ADDR24 CurrentCodeAddress() const override;
  void StoreByte(ADDR24 location, u8 value) override;
  void StoreWord(ADDR24 location, u16 value) override;
  void PatchJump(u8 opcode, ADDR24 site, ADDR24 target, u16 flags) override;
  void ReportErrorAt(int msgNo, int line, int column, const char* text) override;
  void ReportWarningAt(int msgNo, int serious, int line, int column, const char* text) override;
  void ReportErrorHere(int msgNo, const char* text) override;
  void ReportSeriousWarningHere(int msgNo, const char* text) override;
  std::string GetDiagnosticFile() const override;
  void SetDiagnosticFile(const char* name, int programFileFlag) override;
  FixupPlace CurrentPlace() const override;
  std::optional<FixupSymbolInfo> LookupGlobalSymbol(const char* name) const override;
  void ClearGlobalDefinedMark(const char* name) override;
  std::optional<FixupLibraryModule> FindLibraryModule(const KxString& name) const override;
};

class CompilerSymbolHost final : public SymbolHost {
 public:
  i16 SourceLine() const override;
  i16 SourceColumn() const override;
  const char* CurrentFileName() const override;
  // The element size of a pointer to the symbol needs the expression compiler;
  // until it exists the size is 0.
  i16 PointedSize(const SymbolEntry& entry) const override;
  bool IdentifierByte(unsigned char c) const override;
  ByteClasses IdentifierClasses() const override;
  bool LeadByte(unsigned char c) const override;
  void ReportErrorHere(int msgNo, const char* text) override;
  void ReportSeriousWarningHere(int msgNo, const char* text) override;
  void ShowStatusBox(const char* text) override;
};

// While it lives, every report of the assembler and of the emit caches joins
// the compiler's diagnostics with its severity: at the place it names (an
// origin's declaration), at its column of an assembly line of the source, else
// at the current source position. Errors count as the compile's errors; fatal
// ones (a region full) end the compile.
class AsmReportsToDiagnostics {
 public:
  AsmReportsToDiagnostics();
  ~AsmReportsToDiagnostics();
  AsmReportsToDiagnostics(const AsmReportsToDiagnostics&) = delete;
  AsmReportsToDiagnostics& operator=(const AsmReportsToDiagnostics&) = delete;

 private:
  AsmReportSink previous_;
};

// Installs both, and the front end's compilers that reach each other through
// their entries (they live for the whole run).
void InstallCompilerHosts();
