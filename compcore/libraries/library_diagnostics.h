// What the library index asks of the compiler's diagnostics and status line.
// The compiler's (driver/library_compiler_hooks.h) is in force unless
// another is installed (tests install their own).
#pragma once

#include <string>

#include "platform/types.h"

class LibraryDiagnostics {
 public:
  virtual ~LibraryDiagnostics() = default;
  // A status line: flag bit 0 shows it as a message box, else as a progress line.
  virtual void StatusLine(unsigned flags, const std::string& text) = 0;
  // A compiler error at the current source position; the compile goes on.
  virtual void ReportErrorHere(int msgNo, const std::string& text) = 0;
  // A fatal compiler error at a line and column of the diagnostics file; ends
  // the compile by throwing. Should it return, the caller stops its work.
  virtual void ReportFatalAt(int line, int column, int msgNo, const std::string& text) = 0;
  // The file under which later diagnostics are recorded.
  virtual void SetDiagnosticFile(const std::string& name, bool library) = 0;
  // The file being read, for line reports (also sets the diagnostics file).
  virtual void SetInputFileName(const std::string& name, int flag) = 0;
  // True when the current compile has recorded an error (not only warnings).
  virtual bool HasErrors() const = 0;
  // True while status lines are silenced (a box asked for then shows nothing).
  virtual bool StatusLinesQuiet() const { return false; }
};

// The implementation in force; never null.
LibraryDiagnostics& LibDiag();
// Installs an implementation (not owned); null restores the compiler's.
void SetLibraryDiagnostics(LibraryDiagnostics* diagnostics);
// The compiler's own (defined with the compile driver), set on first use; in
// force unless a test installs another.
void SetStandardLibraryDiagnostics(LibraryDiagnostics* diagnostics);

// The numbered text msgNo formatted with the arguments its catalogue entry
// declares (at most 1023 characters).
std::string LibText(int msgNo, ...);

// Shortcuts that format the numbered text first.
void LibStatus(unsigned flags, int msgNo, ...);
void LibError(int msgNo, ...);
void LibFatalAt(int line, int column, int msgNo, ...);
