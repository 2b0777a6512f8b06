/*
 * Answers what the fixup and symbol table code ask through their host interfaces, mostly by
 * forwarding to the compiler's globals and free functions. InstallCompilerHosts registers one
 * static object for each interface. AsmReportsToDiagnostics works separately: while it is in
 * force, assembler reports go through ForwardAsmReport, which picks a reporter kind from the
 * severity and then a place in the source. Message numbers travel either as an argument or through
 * gReportNumber, which is set just for the length of a call.
 */
#include "driver/compiler_hosts.h"

#include <cstring>
#include <string>
#include <utility>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "frontend/asm_block.h"
#include "frontend/call_compiler.h"
#include "frontend/cofunctions.h"
#include "frontend/expression_compiler.h"
#include "frontend/front_end_entries.h"
#include "compcore/input/char_class.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/status_line.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/symbols/symbol_table.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "support/scoped_value.h"

namespace {

constexpr u16 kDefinedHere = 0x0001;

// The part after the last separator of either kind: lib\sub/x.lib gives x.lib. A path without
// separators comes back whole.
std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* cut = slash > backslash ? slash : backslash;
  return cut != nullptr ? cut + 1 : path;
}

}  // namespace

bool CompilerFixupHost::WatchCompile() const { return IsWatchCompile(); }
bool CompilerFixupHost::NoBouncers() const { return XmemWithoutBouncers(); }
CpuKind CompilerFixupHost::TargetCpuKind() const { return gTargetCpuKind; }
bool CompilerFixupHost::ReadingProgramText() const { return gInputState.state == kInputProgram; }
ADDR24 CompilerFixupHost::CurrentCodeAddress() const { return ::CurrentCodeAddress(); }
void CompilerFixupHost::StoreByte(ADDR24 location, u8 value) { ::StoreByte(location, value); }
void CompilerFixupHost::StoreWord(ADDR24 location, u16 value) { ::StoreWord(location, value); }

// The flags argument is left unnamed because the jump is patched from its opcode, site and target
// alone.
void CompilerFixupHost::PatchJump(u8 opcode, ADDR24 site, ADDR24 target, u16) {
  ::PatchJump(JumpRecord{opcode, site}, target);
}

void CompilerFixupHost::ReportErrorAt(int msgNo, int line, int column, const char* text) {
  // ReportError takes no message number, so the number is put in gReportNumber for this call and
  // the old one comes back on return. The text goes through "%s" so that a percent sign in it is
  // not read as a format.
  ScopedValue number(gReportNumber, msgNo);
  ReportError(line, column, "%s", text);
}

void CompilerFixupHost::ReportWarningAt(int msgNo, int serious, int line, int column, const char* text) {
  ScopedValue number(gReportNumber, msgNo);
  ReportWarning(serious, line, column, "%s", text);
}

void CompilerFixupHost::ReportErrorHere(int msgNo, const char* text) { ReportTextHere(0, text, msgNo); }
void CompilerFixupHost::ReportSeriousWarningHere(int msgNo, const char* text) { ReportTextHere(1, text, msgNo); }
std::string CompilerFixupHost::GetDiagnosticFile() const { return ::GetDiagnosticFile(); }

void CompilerFixupHost::SetDiagnosticFile(const char* name, int programFileFlag) {
  ::SetDiagnosticFile(name, programFileFlag);
}

FixupPlace CompilerFixupHost::CurrentPlace() const {
  // The name may be null, and the place then gets an empty file name instead.
  const char* file = ::GetDiagnosticFile();
  // A reference made for the whole program (the start-up code's call of
  // main) has no line: ReportLineHere gives kDiagWholeProgram then.
  return FixupPlace{static_cast<i16>(ReportLineHere()), static_cast<i16>(ReportColumnHere()),
                    file != nullptr ? file : "", gDiagnostics.programFileFlag};
}

std::optional<FixupSymbolInfo> CompilerFixupHost::LookupGlobalSymbol(const char* name) const {
  // Without slots there is nothing to search, so the lookup is not attempted and the name counts
  // as unknown.
  if (gGlobalSymTable.slots.empty()) return std::nullopt;
  SymbolEntry* symbol = LookupSymbol(name, 0, &gGlobalSymTable);
  if (symbol == nullptr) return std::nullopt;
  FixupSymbolInfo info;
  info.line = symbol->line;
  info.column = symbol->column;
  info.file = symbol->file != nullptr ? symbol->file : "";
  info.farStub = symbol->thirdAddress;
  return info;
}

void CompilerFixupHost::ClearGlobalDefinedMark(const char* name) {
  if (gGlobalSymTable.slots.empty()) return;
  // Clears just bit 0 of the flag word, so the symbol's other flags survive. A name that is not in
  // the table is ignored.
  if (SymbolEntry* symbol = LookupSymbol(name, 0, &gGlobalSymTable)) symbol->flagWord &= ~kDefinedHere;
}

// No module index, or no such module in it, gives nullopt. A module without an owner is still
// found, but its library name stays unset; otherwise the name is the owner's file name without its
// directory.
std::optional<FixupLibraryModule> CompilerFixupHost::FindLibraryModule(const KxString& name) const {
  if (gModuleMaster == nullptr) return std::nullopt;
  KModEntry* module = gModuleMaster->FindModule(ModName{name, nullptr});
  if (module == nullptr) return std::nullopt;
  FixupLibraryModule found;
  found.firstLine = module->headerLine;
  if (module->owner != nullptr) found.library = BaseName(module->owner->path.c_str());
  return found;
}

i16 CompilerSymbolHost::SourceLine() const { return static_cast<i16>(GetSourceLine()); }
i16 CompilerSymbolHost::SourceColumn() const { return static_cast<i16>(GetSourceColumn()); }
const char* CompilerSymbolHost::CurrentFileName() const { return LastRecordedFileName(); }
i16 CompilerSymbolHost::PointedSize(const SymbolEntry&) const { return 0; }
bool CompilerSymbolHost::IdentifierByte(unsigned char c) const { return IsIdentChar(static_cast<char>(c)); }
SymbolHost::ByteClasses CompilerSymbolHost::IdentifierClasses() const {
  return {gCharClass, kClassIdentChar, kClassLead};
}
bool CompilerSymbolHost::LeadByte(unsigned char c) const { return IsLeadByte(static_cast<char>(c)); }
void CompilerSymbolHost::ReportErrorHere(int msgNo, const char* text) { ReportTextHere(0, text, msgNo); }
void CompilerSymbolHost::ReportSeriousWarningHere(int msgNo, const char* text) { ReportTextHere(1, text, msgNo); }
void CompilerSymbolHost::ShowStatusBox(const char* text) { StatusLine(1, "%s", text); }

namespace {

// Reporter kinds of ReportTextHere.
int DiagnosticKind(AsmSeverity severity) {
  switch (severity) {
    case AsmSeverity::Trivial: return 2;
    case AsmSeverity::Warning:
    case AsmSeverity::Serious: return 1;
    case AsmSeverity::Error: return 0;
    case AsmSeverity::Fatal: break;
  }
  return 3;
}

// A report that names its own place (a declaration) stands there.
void ReportAtOwnPlace(int kind, const AsmDiagnostic& d) {
  const char* current = GetDiagnosticFile();
  // The name is copied so that the restore does not depend on a pointer into state that
  // SetDiagnosticFile changes below.
  std::string file = current != nullptr ? current : "";
  u8 programFile = gDiagnostics.programFileFlag;
  // The destructor puts back file and flag on every way out, also when the report leaves by an
  // exception; otherwise later reports would name the wrong file. The string is declared before
  // the guard and so is destroyed after it, which keeps the reference valid.
  struct Restore {
    const std::string& file;
    u8 flag;
    ~Restore() { SetDiagnosticFile(file.c_str(), flag); }
  } restore{file, programFile};
  SetDiagnosticFile(d.file.c_str(), 1);
  // A column of 0 or less is reported as column 1.
  ReportTextAt(kind, d.line, d.column > 0 ? d.column : 1, d.text.c_str(), d.number);
}

// A report on a line of the program's own assembly points into that line;
// one on generated code points at the statement being compiled.
void ForwardAsmReport(const AsmDiagnostic& d) {
  int kind = DiagnosticKind(d.severity);
  // Both a file and a positive line are needed to name a place; with one of them missing, the
  // report falls back to the current source.
  if (!d.file.empty() && d.line > 0) {
    ReportAtOwnPlace(kind, d);
    return;
  }
  // While the assembler feed is active, the column is not looked up and counts as 0. A column of 0
  // or less sends the report to the current source position, since it cannot point into the line.
  int column = gAsmFeedActive == 0 ? AsmSourceColumn(d.column) : 0;
  if (column > 0) {
    ReportTextAt(kind, GetSourceLine(), column, d.text.c_str(), d.number);
  } else {
    ReportTextHere(kind, d.text.c_str(), d.number);
  }
}

}  // namespace

// SetAsmReportSink returns the sink it replaces, and the destructor installs that one again.
// Nested objects must therefore end in the reverse order of their creation, or an older sink would
// be put back too early.
AsmReportsToDiagnostics::AsmReportsToDiagnostics() : previous_(SetAsmReportSink(ForwardAsmReport)) {}

AsmReportsToDiagnostics::~AsmReportsToDiagnostics() { SetAsmReportSink(std::move(previous_)); }

void InstallCompilerHosts() {
  // Static because the hosts are registered by address and must outlive this call. Calling again
  // registers the same objects.
  static CompilerFixupHost fixupHost;
  static CompilerSymbolHost symbolHost;
  SetFixupHost(&fixupHost);
  SetSymbolHost(&symbolHost);
  InstallExpressionCompiler();
  static FunctionCallCompiler calls;
  SetCallCompiler(&calls);
  static CostateExpressionCompiler costateExpressions;
  SetCostateExpressions(&costateExpressions);
}
