// vekstage asm [--debug] [--brk] FILE: assembles a file of assembly lines for
// the processor kind of --cpu into a fresh image and prints the download
// listing's records; diagnostics go to standard error.
//   #rcodorg/#xcodorg/#wcodorg/#rvarorg/#wvarorg/#rconorg ...  origin directives
//   #define NAME BODY                                          a macro
//   # anything else                                            a comment
// --debug assembles with the debug hook and debug points; --brk prints the
// debug-point table after the listing.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "codegen/asm_names_memory.h"
#include "image/image_report.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "image/emit_cache.h"
#include "codegen/statement_restart.h"
#include "isa/cpu_kind.h"
#include "image/build_flags.h"
#include "image/debug_points.h"
#include "image/download_listing.h"
#include "image/origins.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_command.h"

namespace {

struct OriginWord {
  const char* word;
  i32 kind;
};
const OriginWord kOriginWords[] = {{"#rcodorg", 1}, {"#xcodorg", 2}, {"#wcodorg", 3},
                                   {"#rvarorg", 4}, {"#wvarorg", 4}, {"#rconorg", 7}};

EmitCache* CacheOf(const std::string& word) {
  EmitCacheSet& set = DriverCaches();
  if (word == "#rcodorg") return &set.root;
  if (word == "#xcodorg") return &set.xmem;
  if (word == "#wcodorg") return &set.watch;
  if (word == "#rvarorg") return &set.variables;
  if (word == "#wvarorg") return &set.watchVariables;
  return gCurrentDataCache;
}

// Handles a directive line; false when the line is no directive.
bool Directive(const std::string& line, MemoryAsmNames* names) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "#define") {
    std::string name;
    std::string body;
    in >> name;
    std::getline(in, body);
    size_t first = body.find_first_not_of(" \t");
    names->DefineMacro(name, first == std::string::npos ? "" : body.substr(first));
    return true;
  }
  for (const OriginWord& w : kOriginWords) {
    if (word != w.word) continue;
    EmitCache* cache = CacheOf(word);
    cache->Flush();
    ParseOriginDirective(w.kind, cache, line.c_str() + line.find(word) + word.size());
    // Code goes on in the code cache of the origin resumed or applied last.
    std::string rest;
    bool activates = false;
    while (in >> rest) activates = activates || rest == "resume" || rest == "apply";
    if (activates && (w.kind == 1 || w.kind == 2) && cache->origin != nullptr) gCurrentCodeCache = cache;
    return true;
  }
  return false;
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
  MemoryAsmNames names;
  SetAsmNameTable(&names);
  int errors = 0;
  SetAsmReportSink([&errors](const AsmDiagnostic& d) {
    bool error = d.severity >= AsmSeverity::Error;
    if (error) ++errors;
    PrintStageDiagnostic(stderr, d.file, d.line, d.column, error, d.number, d.text);
  });
  gLoadFlags = 0x11;
  gCompileKind = 0;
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
        Directive(line.substr(first), &names);
        continue;
      }
      AssembleText(line.c_str(), debug);
    }
    gAsmSource = AsmSourcePosition{file, number};
    if (debug) EndDebugPointFile(static_cast<u16>(number), 1, CurrentCodeAddress());
    for (EmitCache* cache :
         {static_cast<EmitCache*>(&DriverCaches().root), static_cast<EmitCache*>(&DriverCaches().xmem),
          static_cast<EmitCache*>(&DriverCaches().watch), static_cast<EmitCache*>(&DriverCaches().constants)}) {
      if (cache->started) cache->Flush();
    }
    for (auto* extra : {DriverCaches().debugXmem.get(), DriverCaches().nodebugXmem.get()}) {
      if (extra != nullptr && extra->started) extra->Flush();
    }
    OriginCollision collision(gOrigins.origins);
    collision.CheckOriginOverlaps();
  } catch (const xErr&) {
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
