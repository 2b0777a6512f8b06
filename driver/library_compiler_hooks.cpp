/*
 * Connects the library code to the compiler through three adapters: linking, diagnostics and
 * program settings. Their methods read or change the compiler's globals and convert strings and
 * integers on the way. Calls with a leading :: reach the free function, as the plain name would
 * find the method itself.
 */
#include "driver/library_compiler_hooks.h"

#include "driver/compile_entry.h"
#include "compcore/input/app_paths.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/status_line.h"
#include "compcore/symbols/fixups.h"
#include "image/debug_points.h"
#include "image/emit_cache.h"
#include "platform/resource_module.h"

// Each call removes one name from the front of the list. False means the list is empty, and *name
// is then left untouched.
bool CompilerLibraryLinkHooks::TakeUnresolvedName(KxString* name) {
  FixupAssoc* assoc = gUnresolvedNames.PopFront();
  if (assoc == nullptr) return false;
  *name = assoc->key;
  return true;
}

void CompilerLibraryLinkHooks::PruneResolvedNames() { ::PruneResolvedNames(); }

bool CompilerLibraryLinkHooks::IsUndefinedName(const KxString& name) {
  // A name counts as undefined when it has a fixup record whose defined field is 0. A name without
  // a record, or a missing fixup table, gives false.
  const KxFixupRec* record = gGlobalFixups != nullptr ? gGlobalFixups->Find(name) : nullptr;
  return record != nullptr && record->defined == 0;
}

void CompilerLibraryLinkHooks::EndOfPart() {
  CloseSourceConditionals();
  ClearBlockStack();
}

void CompilerLibraryLinkHooks::BeginDebugPointFile(const std::string& file, u16 line, u16 column, ADDR24 address) {
  ::BeginDebugPointFile(file, line, static_cast<u8>(column), address);
}

void CompilerLibraryLinkHooks::EndDebugPointFile(u16 line, u16 column, ADDR24 address) {
  ::EndDebugPointFile(line, column, address);
}

ADDR24 CompilerLibraryLinkHooks::CurrentCodeAddress() {
  // With no current code cache there is no address to give, so callers must expect gNoAddress.
  return gCurrentCodeCache != nullptr ? gCurrentCodeCache->current : gNoAddress;
}

u16 CompilerLibraryLinkHooks::CurrentSourceLine() { return GetSourceLine(); }
u16 CompilerLibraryLinkHooks::CurrentSourceColumn() { return GetSourceColumn(); }

// Just bit 0 of the flags is passed on: 3 becomes 1, and 2 becomes 0.
void CompilerLibraryDiagnostics::StatusLine(unsigned flags, const std::string& text) {
  ::StatusLine(static_cast<u8>(flags & 1), "%s", text.c_str());
}

bool CompilerLibraryDiagnostics::StatusLinesQuiet() const { return gStatusLinesQuiet != 0; }

void CompilerLibraryDiagnostics::ReportErrorHere(int msgNo, const std::string& text) {
  ReportTextHere(0, text.c_str(), msgNo);
}

void CompilerLibraryDiagnostics::ReportFatalAt(int line, int column, int msgNo, const std::string& text) {
  ReportFatalTextAt(line, column, msgNo, text.c_str());
}

// The compiler's flag has the opposite sense, 1 for a program file, so a library passes 0.
void CompilerLibraryDiagnostics::SetDiagnosticFile(const std::string& name, bool library) {
  ::SetDiagnosticFile(name.c_str(), library ? 0 : 1);
}

void CompilerLibraryDiagnostics::SetInputFileName(const std::string& name, int flag) {
  ::SetInputFileName(name.c_str(), static_cast<i16>(flag));
}

// The total includes the warnings, so errors exist when the two counts differ: 5 reports with 5
// warnings give false, 6 with 5 give true.
bool CompilerLibraryDiagnostics::HasErrors() const { return gDiagnostics.all != gDiagnostics.warnings; }

std::string AppLibraryHost::ProgramDir() const { return ProgramDirectory(); }
std::string AppLibraryHost::LibDirFile() const { return gLibDirFile; }
bool AppLibraryHost::CompilingBios() const { return gCompilingBios != 0; }
bool AppLibraryHost::CompileBiosFirst() const { return gCompileBiosFirst != 0; }

CompilerLibraryLinkHooks& CompilerLinkHooks() {
  // Made on the first call and kept for the rest of the run, so the returned reference stays
  // valid; the two functions below work the same way.
  static CompilerLibraryLinkHooks hooks;
  return hooks;
}

CompilerLibraryDiagnostics& CompilerLibDiagnostics() {
  static CompilerLibraryDiagnostics diagnostics;
  return diagnostics;
}

AppLibraryHost& AppLibHost() {
  static AppLibraryHost host;
  return host;
}

