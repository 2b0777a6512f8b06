// The library index's seams answered by the compiler and the application:
// unresolved names from the fixups, the block stack, the debug-point table,
// the current code cache and the source position (link hooks); the
// compiler's diagnostics list and status line (diagnostics); the program
// directory and the shell's settings (host). They are in force unless a test
// installs its own.
#pragma once

#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_host.h"
#include "compcore/libraries/library_input_seam.h"

class CompilerLibraryLinkHooks : public LibraryLinkHooks {
 public:
  bool TakeUnresolvedName(KxString* name) override;
  void PruneResolvedNames() override;
  bool IsUndefinedName(const KxString& name) override;
  void EndOfPart() override;
  void BeginDebugPointFile(const std::string& file, u16 line, u16 column, ADDR24 address) override;
  void EndDebugPointFile(u16 line, u16 column, ADDR24 address) override;
  ADDR24 CurrentCodeAddress() override;
  u16 CurrentSourceLine() override;
  u16 CurrentSourceColumn() override;
};

class CompilerLibraryDiagnostics : public LibraryDiagnostics {
 public:
  void StatusLine(unsigned flags, const std::string& text) override;
  void ReportErrorHere(int msgNo, const std::string& text) override;
  void ReportFatalAt(int line, int column, int msgNo, const std::string& text) override;
  void SetDiagnosticFile(const std::string& name, bool library) override;
  void SetInputFileName(const std::string& name, int flag) override;
  bool HasErrors() const override;
  bool StatusLinesQuiet() const override;
};

class AppLibraryHost : public LibraryHost {
 public:
  std::string ProgramDir() const override;
  std::string LibDirFile() const override;
  bool CompilingBios() const override;
  bool CompileBiosFirst() const override;
  // No editor exists yet to hold unsaved changes.
  bool EditorHasUnsavedChanges(const std::string&) const override { return false; }
};

CompilerLibraryLinkHooks& CompilerLinkHooks();
CompilerLibraryDiagnostics& CompilerLibDiagnostics();
AppLibraryHost& AppLibHost();
