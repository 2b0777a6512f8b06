// vekstage libscan FILE...: scans library files as the library index does and
// prints each module's names and header and body ranges, and each function
// description's range. Misplaced markers are printed as diagnostics.
#include <cstdio>
#include <string>

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/lib_scanner.h"
#include "compcore/libraries/library_diagnostics.h"
#include "support/kx_string.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_command.h"

namespace {

// Scans each operand file into two fresh lists, modules and descriptions, and prints both in list
// order. What the scanner reports goes through one diagnostics object, which is installed before
// the first scan and removed after the last. Its error flag outlives the single file and decides
// the exit status once every operand has been handled.
class StageLibraryDiagnostics : public LibraryDiagnostics {
 public:
  // Only texts with bit 0 of the flags set are shown, and on standard error, so the listing on
  // standard output stays unmixed.
  void StatusLine(unsigned flags, const std::string& text) override {
    if (flags & 1) std::fprintf(stderr, "%s\n", text.c_str());
  }
  void ReportErrorHere(int msgNo, const std::string& text) override {
    failed = true;
    PrintStageDiagnostic(stdout, file, 1, 1, true, msgNo, text);
  }
  // Control does not return to the scanner. The message is printed and the flag set before the
  // throw, because the handler in RunLibScan prints nothing.
  void ReportFatalAt(int line, int column, int msgNo, const std::string& text) override {
    failed = true;
    PrintStageDiagnostic(stdout, file, line, column, true, msgNo, text);
    VEK_THROW(xCCErrOvflo);
  }
  void SetDiagnosticFile(const std::string& name, bool) override { file = name; }
  void SetInputFileName(const std::string& name, int) override { file = name; }
  bool HasErrors() const override { return failed; }

  std::string file;
  bool failed = false;
};

void PrintNames(const KModEntry& entry) {
  entry.names.ForEach([](const KxString* name) { std::printf(" %s", name->c_str()); });
}

void PrintIndex(const KLibEntry& modules, const KLibEntry& descriptions) {
  int index = 0;
  for (auto* node = modules.modules.First(); node != nullptr; node = node->next) {
    const KModEntry& m = *node->element;
    std::printf("module %d:", ++index);
    PrintNames(m);
    std::printf("\n  header %d..%d line %d\n  body %d..%d line %d\n", m.headerStart, m.headerEnd, m.headerLine,
                m.bodyStart, m.bodyEnd, m.bodyLine);
  }
  for (auto* node = descriptions.modules.First(); node != nullptr; node = node->next) {
    std::printf("description:");
    PrintNames(*node->element);
    std::printf("\n  text %d..%d\n", node->element->bodyStart, node->element->bodyEnd);
  }
}

int RunLibScan(StageArgs& args) {
  if (!args.NoUnknownOptions("libscan")) return kStageUsage;
  if (args.operands().empty()) {
    std::fprintf(stderr, "vekstage libscan: give at least one library file\n");
    return kStageUsage;
  }
  KxStringInit();
  CreateLibraryMasters();
  StageLibraryDiagnostics diagnostics;
  SetLibraryDiagnostics(&diagnostics);
  int rc = kStageOk;
  for (const std::string& file : args.operands()) {
    if (args.operands().size() > 1) std::printf("== %s\n", file.c_str());
    // The scanner reads the file itself, as the library index does; a file
    // that cannot be read ends as in every subcommand.
    std::string contents;
    // The contents serve only as a readability check. A failure skips this file, not the rest, and
    // a later failure replaces an earlier status.
    if (int read = ReadStageFile(file, &contents); read != kStageOk) {
      rc = read;
      continue;
    }
    if (IsEncryptedFile(file)) std::printf("(encrypted)\n");
    diagnostics.file = file;
    auto* modules = new KLibEntry(file);
    auto* descriptions = new KLibEntry(file);
    try {
      // After a throw, the entries gathered so far are still printed and freed below.
      scanLibraryFile(file, modules, descriptions);
    } catch (const xErr&) {
    }
    PrintIndex(*modules, *descriptions);
    delete modules;
    delete descriptions;
  }
  // The diagnostics object is a local, so the global pointer to it must be cleared before
  // returning.
  SetLibraryDiagnostics(nullptr);
  DestroyLibraryMasters();
  KxStringTerm();
  // A read failure outranks scan errors: with one unreadable file and one faulty one, the read
  // status is returned.
  if (rc == kStageOk && diagnostics.failed) rc = kStageFailed;
  return rc;
}

}  // namespace

VEK_STAGE_COMMAND("libscan", "FILE...", "scan library files into modules and function descriptions", RunLibScan);
