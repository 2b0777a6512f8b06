/*
 * Carries out directive lines until a line is left for the compile. DispatchDirective takes each
 * line from its start and CarryOut matches its keyword, then changes the shared compile state or
 * calls a handler through Directives(). The helpers all work on the one source cursor, so each
 * step continues where the last one left it. Operands evaluated here are macro-expanded first and
 * read in constant-expression mode.
 */
#include "compcore/input/directives.h"

#include <cstring>
#include <string>

#include "compcore/input/char_class.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_history.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_directive_handlers.h"
#include "compcore/input/seam_front_end.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

BiosExitJump gBiosExitJump = {0, 0};
u32 gBiosCodeEnd = 0;
ADDR24 gStaticVarsStart = 0;
ADDR24 gXmemReservedPage = 0;

namespace {

#define kUnrecognizedPragma "unrecognized token '%.*s' ignored"

void ExpandRest() { ReadExpandedLine(gLogicalLine); }

void SkipSpacesTabs() {
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') {
    ++gSrcCursor;
    // The column advances with the cursor, so that reported positions stay right.
    ++gSrcColumn;
  }
}

i16 EvalOperand() {
  ScopedValue mode(gConstExprMode, 1);
  return FrontEnd().EvalConstInt();
}

void HandlePragma() {
  ExpandRest();
  while (*gSrcCursor != 0) {
    SkipSpacesTabs();
    if (*gSrcCursor == 0) break;
    if (MatchKeyword("Zilog180")) {
      Directives().SetTargetCpu(CpuKind::Z180);
    } else if (MatchKeyword("Quendle")) {
      Directives().SetTargetCpu(CpuKind::Quendle);
    } else if (MatchKeyword("CompileBIOS")) {
      Directives().BeginBiosCompile();
    } else if (MatchKeyword("CompileProgram")) {
      // Without a BIOS compile in progress the word is accepted and does nothing.
      if (gCompilingBios != 0) Directives().EndBiosCompile();
    } else if (MatchKeyword("DATAWAITSUSED")) {
      SkipSpacesTabs();
      if (MatchKeyword("on")) {
        gDataWaitsUsed = true;
      } else if (MatchKeyword("off")) {
        gDataWaitsUsed = false;
      } else {
        ReportTrivialWarningHere(kMsgDataWaits);
      }
    } else {
      // The rest of the line, at most as much as a 256-byte buffer holds.
      char text[256];
      // The format has 33 characters, so room is 223. The 29 fixed characters around the token,
      // 223 of text and the terminator make 253, which fits.
      int room = static_cast<int>(sizeof text - std::strlen(kUnrecognizedPragma));
      int n = static_cast<int>(std::strlen(gSrcCursor));
      FormatInto(text, sizeof text, kUnrecognizedPragma, n < room ? n : room, gSrcCursor);
      ReportTrivialWarningTextHere(text);
      // Skips all n characters even when fewer were shown; otherwise the loop would report the
      // remainder as another token.
      gSrcColumn = static_cast<i16>(gSrcColumn + n);
      gSrcCursor += n;
    }
  }
}

void HandleUndef() {
  char name[kMaxIdentifierBytes + 1];
  if (FrontEnd().ReadIdentifier(name) == 0) {
    FrontEnd().ReportNameError("");
  } else {
    // The old definition has to be taken before UndefineMacro removes it, since the history entry
    // is made from it.
    const MacroDefinition before = CurrentMacroDefinition(name);
    UndefineMacro(name);
    RecordMacroChange(name, before);
  }
}

// Carries out the directive at the cursor. Returns 0 when the line is not a
// directive of this table, 1 when it was carried out, 2 for #undef.
int CarryOut() {
  // This chain needs MatchKeyword to compare whole words: #use is tested before #useix, and a
  // prefix match would take the longer directive for the shorter one.
  DirectiveHandlers& h = Directives();
  OriginKind origin;
  if (MatchKeyword("#undef")) {
    HandleUndef();
    return 2;
  }
  if (MatchKeyword("#pragma")) {
    HandlePragma();
  } else if (MatchKeyword("#include")) {
    h.ReportIncludeNotSupported();
  } else if (MatchKeyword("#use")) {
    h.HandleUseDirective();
  } else if (MatchKeyword("#define")) {
    parseDefine();
  } else if (MatchKeyword("#error")) {
    // The argument tells the shared handler which directive it serves: 0 for #error, 1 for #warns,
    // 2 for #warnt, 3 for #fatal.
    h.HandleMessageDirective(0);
  } else if (MatchKeyword("#warns")) {
    h.HandleMessageDirective(1);
  } else if (MatchKeyword("#warnt")) {
    h.HandleMessageDirective(2);
  } else if (MatchKeyword("#fatal")) {
    h.HandleMessageDirective(3);
  } else if (MatchKeyword("#useix")) {
    // Bit 0x08 of the second flag byte and gNoUseIxDefault state the same choice in opposite
    // senses, so both directives change the two together.
    gDefaultFuncFlags[1] = static_cast<u8>(gDefaultFuncFlags[1] | 0x08);
    gNoUseIxDefault = 0;
  } else if (MatchKeyword("#nouseix")) {
    gDefaultFuncFlags[1] = static_cast<u8>(gDefaultFuncFlags[1] & ~0x08);
    gNoUseIxDefault = 1;
  } else if (MatchKeyword("#linenum")) {
    ExpandRest();
    // An operand of 10 stores 11 here, while #functnum below stores one less than its operand, so
    // 5 gives 4.
    gCurrentLineNo = static_cast<i16>(EvalOperand() + 1);
  } else if (MatchKeyword("#functnum")) {
    ExpandRest();
    gFunctionCount = static_cast<i16>(EvalOperand() - 1);
  } else if (MatchKeyword("#funcchain")) {
    h.HandleFuncchainDirective();
  } else if (MatchKeyword("#makechain")) {
    h.HandleMakechainDirective();
  } else if (MatchKeyword("#debug")) {
    h.SetDebugMode(gDefaultFuncFlags, 1);
  } else if (MatchKeyword("#nodebug")) {
    h.SetDebugMode(gDefaultFuncFlags, 0);
  } else if (MatchKeyword("#step")) {
    gDefaultFuncFlags[0] = static_cast<u8>(gDefaultFuncFlags[0] | 0x10);
  } else if (MatchKeyword("#nostep")) {
    gDefaultFuncFlags[0] = static_cast<u8>(gDefaultFuncFlags[0] & ~0x10);
  } else if (MatchKeyword("#memmap")) {
    // The handler reads its operands at the cursor, so macros in them are expanded before the
    // call.
    ExpandRest();
    h.HandleMemmapDirective();
  } else if (MatchKeyword("#class")) {
    ExpandRest();
    h.HandleClassDirective();
  } else if (MatchKeyword("#corg")) {
    // Obsolete where the origin directives replace them: the Z180 has no others.
    if (gTargetCpuKind == CpuKind::Quendle) ReportSeriousWarningHere(kMsgCorgObsolete);
    ExpandRest();
    h.HandleOriginDirective(OriginKind::Corg);
  } else if (MatchKeyword("#dorg")) {
    if (gTargetCpuKind == CpuKind::Quendle) ReportSeriousWarningHere(kMsgDorgObsolete);
    ExpandRest();
    h.HandleOriginDirective(OriginKind::Dorg);
  } else if (gTargetCpuKind == CpuKind::Quendle && MatchOriginWord(&origin)) {
    h.HandleOriginDirective(origin);
  } else {
    return 0;
  }
  return 1;
}

}  // namespace

// On return the expanded line is ready for the compile, except after #undef, which returns without
// reading or expanding another line. Directives that were carried out are followed by the next
// line, so a run of them is handled in one call.
void DispatchDirective() {
  for (;;) {
    gSrcCursor = gLineBuffer;
    if (*gSrcCursor != '#' || gEndOfInput != 0) {
      ReadExpandedLine(gLogicalLine);
      return;
    }
    int done = CarryOut();
    if (done == 2) return;
    if (done == 0) {
      // Starts again at the beginning, so that the unknown line is expanded whole.
      gSrcCursor = gLineBuffer;
      ReadExpandedLine(gLogicalLine);
      return;
    }
    ReadNextLine();
  }
}

// Writes the kind only on a match; after a false result the caller's variable is unchanged.
bool MatchOriginWord(OriginKind* kind) {
  static const struct {
    const char* word;
    OriginKind kind;
  } kWords[] = {{"#rcodorg", OriginKind::Rcodorg}, {"#xcodorg", OriginKind::Xcodorg},
                {"#wcodorg", OriginKind::Wcodorg}, {"#rconorg", OriginKind::Rconorg},
                {"#rvarorg", OriginKind::Rvarorg}, {"#wvarorg", OriginKind::Wvarorg}};
  for (const auto& w : kWords)
    if (MatchKeyword(w.word)) {
      *kind = w.kind;
      return true;
    }
  return false;
}

i32 EvalConstantOperand(int severity) {
  // Looks ahead through a copy, so the cursor has not moved when a report is made or the
  // evaluation starts.
  char* at = gSrcCursor;
  SkipBlanksAt(&at);
  // An operand that begins like an identifier is refused unevaluated and gives 0, so a macro name
  // must be expanded before this call. Severity 0 is fatal, 1 an error and any other value a
  // trivial warning.
  if (IsIdentStart(*at)) {
    if (severity == 0) {
      ReportFatalHere(kMsgNotConstant);
    } else if (severity == 1) {
      ReportErrorHere(kMsgNotConstant);
    } else {
      ReportTrivialWarningHere(kMsgNotConstant);
    }
    return 0;
  }
  ScopedValue mode(gConstExprMode, 1);
  return FrontEnd().EvalConstLong();
}

void ResetDirectives() {
  gDataWaitsUsed = false;
  gBiosExitJump = {0, 0};
  gBiosCodeEnd = 0;
  gStaticVarsStart = 0;
  gXmemReservedPage = 0;
}

namespace {
// Between builds only this value is cleared; the others in ResetDirectives last until the run
// reset.
void ResetBiosCodeEnd() { gBiosCodeEnd = 0; }
VEK_SESSION_RESET const SessionReset kBuildReset(ResetRank::kInput, StateLife::kBuild, "input/directives",
                                                 ResetBiosCodeEnd);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/directives", ResetDirectives);
}  // namespace
