// vekstage preprocess [--bios] [--lib FILE]... [--epoch SECONDS] FILE
// Reads FILE as the program text and prints each line the compiler would read
// (after logical lines, conditionals, directives and macro expansion) as
//   LINE:COL | text
// then the diagnostics. Empty lines are not shown; blocks (comments) still
// open at the end are reported as the closing of the program source does. Lines from another file are preceded by "# file NAME";
// directives handed to later compiler stages are shown as "> NAME ...".
// Conditionals are evaluated by the compiler's own constant expressions, which
// know the enumeration constants the lines before them declare.
// Without --lib the libraries are the installed ones beside the stage tool
// (the library directory and its default header, as a compile reads them);
// --lib registers a file as a library whose headers are its whole text, and
// the files so named are the only libraries.
// --bios reads the BIOS prologue instead of the program's.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "codegen/target_cpu.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/library_host.h"
#include "driver/compile_entry.h"
#include "driver/compile_environment.h"
#include "driver/compiler_tables.h"
#include "frontend/directive_stand_in.h"
#include "frontend/front_end_stand_in.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/builtin_macros.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_directive_handlers.h"
#include "support/scoped_value.h"
#include "support/xerr.h"
#include "tools/vekstage/preprocess_enums.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"

namespace {

std::time_t gFixedEpoch = 0;
std::time_t FixedClock() { return gFixedEpoch; }

int RunPreprocess(StageArgs& args) {
  bool bios = args.TakeFlag("--bios");
  std::vector<std::string> libs;
  while (auto lib = args.TakeOption("--lib")) libs.push_back(*lib);
  std::optional<std::string> epoch = args.TakeOption("--epoch");
  if (!args.NoUnknownOptions("preprocess")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage preprocess: give one file\n");
    return kStageUsage;
  }
  const std::string& file = args.operands()[0];
  std::string text;
  if (int rc = ReadStageFile(file, &text, kSourceBound); rc != kStageOk) return rc;

  // The compiler's hosts and tables: #if reads its expression as a compile does.
  CompileEnvironment environment(args.cpu(), false, EnvironmentEnd::kResetEverything);
  ReadCompilerConfigOnce();
  InitCompilerTables();
  MemoryLibraries libraries;
  for (const std::string& lib : libs) {
    std::string header;
    if (int rc = ReadStageFile(lib, &header); rc != kStageOk) return rc;
    libraries.AddLibrary(lib, header);
  }
  MemoryProgramText program(text);
  StandInDirectiveHandlers handlers;

  gMainFileName = file;
  gCompilingBios = bios ? 1 : 0;
  SetTargetCpu(args.cpu());
  if (epoch) {
    long long seconds = 0;
    std::from_chars(epoch->data(), epoch->data() + epoch->size(), seconds);
    gFixedEpoch = static_cast<std::time_t>(seconds);
    gBuiltinMacroClock = FixedClock;
  }
  SetProgramText(&program);
  // Without --lib the input reads the libraries of the installed directory.
  if (!libs.empty()) {
    SetLibraryServices(&libraries);
  } else if (ReadLibraryDirectory(LibHost().ProgramDir()) != 0) {
    std::fprintf(stderr, "vekstage preprocess: the library directory beside the stage tool cannot be read\n");
    SetProgramText(nullptr);
    return kStageNoInput;
  }
  SetDirectiveHandlers(&handlers);

  // A program is compiled after the BIOS, whose compile leaves the processor
  // names (QNK, Z180 ...) defined.
  if (!bios) {
    ScopedValue biosNames(gCompilingBios, 1);
    DefinePredefinedMacros();
  }
  int rc = kStageOk;
  std::string shownFile = file;
  size_t shownCalls = 0;
  PreprocessEnums enums;
  try {
    BeginInputCompile();
    while (ReadCompilerLine()) {
      for (; shownCalls < handlers.calls.size(); ++shownCalls) std::printf("> %s\n", handlers.calls[shownCalls].c_str());
      // Header lines come from the library recorded last; other lines from the input file.
      const char* recorded = LastRecordedFileName();
      std::string current = gInputState.state == kInputHeaders && recorded != nullptr ? recorded
                                                                                      : gInputState.inputFileName;
      if (!current.empty() && current != shownFile) {
        std::printf("# file %s\n", current.c_str());
        shownFile = current;
      }
      std::printf("%u:%u | %s\n", GetSourceLine(), GetSourceColumn(), gSrcCursor);
      enums.ReadLine();
    }
    for (; shownCalls < handlers.calls.size(); ++shownCalls) std::printf("> %s\n", handlers.calls[shownCalls].c_str());
    // Closing the program's line source reports the blocks still open.
    ClearBlockStack();
    EndProgramInput();
  } catch (const xCCErrOvflo&) {
    std::printf("-- compile stopped\n");
    rc = kStageFailed;
  } catch (const xErr& e) {
    std::printf("-- compile stopped: %s\n", e.Text().c_str());
    rc = kStageFailed;
  }
  ReportStageDiagnostics(stdout, file, file);
  if ((GetDiagnosticSummary() & 2) != 0) rc = kStageFailed;

  SetDirectiveHandlers(nullptr);
  SetLibraryServices(nullptr);
  SetProgramText(nullptr);
  gBuiltinMacroClock = nullptr;
  return rc;
}

}  // namespace

VEK_STAGE_COMMAND("preprocess", "[--bios] [--lib FILE]... [--epoch SECONDS] FILE",
                  "print the lines the compiler reads after preprocessing, and the diagnostics", RunPreprocess);
