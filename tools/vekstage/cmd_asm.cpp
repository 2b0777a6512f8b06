// vekstage asm [--debug] [--brk] FILE: assembles a file of assembly lines for
// the processor kind of --cpu into a fresh image and prints the download
// listing's records; diagnostics go to standard error.
//   #rcodorg/#xcodorg/#wcodorg/#rvarorg/#wvarorg/#rconorg ...  origin directives
//   #define NAME BODY                                          a macro
//   # anything else                                            a comment
// The directives are carried out as the compiler carries them out (the origin
// words on either processor), and the end of the file ends the compile's
// output as a build does. --debug assembles with the debug hook and debug
// points; --brk prints the debug-point table after the listing.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "asm/asm_names_memory.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "codegen/statement_restart.h"
#include "driver/compile_output_end.h"
#include "frontend/origin_directives.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "image/build_flags.h"
#include "image/debug_points.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "isa/cpu_kind.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"

namespace {

// Labels and equates in memory; numeric macros are the compiler's, which
// #define lines fill.
class StageAsmNames : public MemoryAsmNames {
 public:
  bool MacroNumber(const std::string& name, i16* value) override {
    const char* body = LookupMacroBody(name.c_str());
    return body != nullptr && ParseMacroNumber(body, value);
  }
};

// The compiler's diagnostics of the lines so far, then forgotten.
int PrintCompilerDiagnostics(const std::string& file) {
  int errors = ReportStageDiagnostics(stderr, file, file);
  ClearDiagnostics();
  SetDiagnosticFile(file.c_str(), 1);
  return errors;
}

// Carries out a line that starts with '#' (the line of that number): #define
// and the origin words; any other such line is a comment.
void Directive(const std::string& line, int number) {
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  SetLogicalLineText(text.data(), static_cast<u16>(number));
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') {
    ++gSrcCursor;
    ++gSrcColumn;
  }
  if (MatchKeyword("#define")) {
    parseDefine();
    return;
  }
  OriginKind word;
  if (!MatchOriginWord(&word)) return;
  CarryOutOriginDirective(word);
  // Code goes on in the code cache of the origin resumed or applied last.
  std::istringstream words(line);
  std::string rest;
  bool activates = false;
  while (words >> rest) activates = activates || rest == "resume" || rest == "apply";
  EmitCache* cache = OriginTargetOf(word).cache;
  bool code = word == OriginKind::Rcodorg || word == OriginKind::Xcodorg;
  if (activates && code && cache->origin != nullptr) gCurrentCodeCache = cache;
}

int RunAsm(StageArgs& args) {
  bool debug = args.TakeFlag("--debug");
  bool brk = args.TakeFlag("--brk");
  if (!args.NoUnknownOptions("asm")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage asm: give one file\n");
    return kStageUsage;
  }
  const std::string& file = args.operands()[0];
  std::string contents;
  if (int rc = ReadStageFile(file, &contents); rc != kStageOk) return rc;

  BeginAsmSession(args.cpu());
  SetDiagnosticFile(file.c_str(), 1);
  StageAsmNames names;
  SetAsmNameTable(&names);
  int errors = 0;
  SetAsmReportSink([&errors](const AsmDiagnostic& d) {
    bool error = d.severity >= AsmSeverity::Error;
    if (error) ++errors;
    PrintStageDiagnostic(stderr, d.file, d.line, d.column, error, d.number, d.text);
  });
  gLoadFlags = kLoadListing | kLoadFlash;
  gCompileKind = CompileKind::kFullBuild;
  std::FILE* listing = std::tmpfile();
  AttachDownloadListing(listing);
  SelectEmitCacheSet();

  std::istringstream lines(contents);
  std::string line;
  int number = 0;
  try {
    while (std::getline(lines, line)) {
      ++number;
      gAsmSource = AsmSourcePosition{file, number};
      size_t first = line.find_first_not_of(" \t");
      // '#' starts a directive or a comment line.
      if (first != std::string::npos && line[first] == '#') {
        Directive(line, number);
        errors += PrintCompilerDiagnostics(file);
        continue;
      }
      AssembleText(line.c_str(), debug);
    }
    gAsmSource = AsmSourcePosition{file, number};
    if (debug) EndDebugPointFile(static_cast<u16>(number), 1, CurrentCodeAddress());
    FinishCompileOutput();
  } catch (const xErr&) {
    errors += PrintCompilerDiagnostics(file);
    std::fprintf(stderr, "%s:%d: assembly stopped\n", file.c_str(), number);
  }
  for (const std::string& name : names.Unresolved())
    std::fprintf(stderr, "%s: unresolved name %s\n", file.c_str(), name.c_str());

  std::fflush(listing);
  std::rewind(listing);
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, listing)) > 0) std::fwrite(buffer, 1, n, stdout);
  std::fclose(listing);
  AttachDownloadListing(nullptr);
  if (brk) {
    SaveDebugPointState();
    WriteDebugPointDump(stdout);
  }
  SetAsmReportSink(nullptr);
  SetAsmNameTable(nullptr);
  return errors == 0 && names.Unresolved().empty() ? kStageOk : kStageFailed;
}

}  // namespace

VEK_STAGE_COMMAND("asm", "[--debug] [--brk] FILE",
                  "assemble lines with origins, labels and equates; print the download listing", RunAsm);
