#include "compcore/input/conditionals.h"

#include <string>

#include "compcore/input/diagnostics.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

std::vector<u8> gConditionalStack;
std::vector<u8> gConditionalTaken;
std::vector<ConditionalOpening> gConditionalOpenings;

namespace {

size_t gSourceBase = 0;

bool RegionActive() { return gConditionalStack.empty() || gConditionalStack.back() == 1; }

bool EnclosingActive() {
  size_t n = gConditionalStack.size();
  return n < 2 || gConditionalStack[n - 2] == 1;
}

void Push(u8 active, ConditionalOpening at) {
  gConditionalStack.push_back(active);
  gConditionalTaken.push_back(active);
  gConditionalOpenings.push_back(at);
}

void Pop() {
  gConditionalStack.pop_back();
  gConditionalTaken.pop_back();
  gConditionalOpenings.pop_back();
}

// The condition of an #if or #elif: a line with none (also after its macros
// are expanded) is reported where the condition should start, unless its
// expansion reported an error, and is false.
u8 EvaluateCondition() {
  ScopedValue mode(gConstExprMode, 1);
  // Where the condition starts; at the end of the line, the directive's last
  // character.
  char* start = gSrcCursor;
  SkipBlanksAt(&start);
  u16 at = static_cast<u16>(start - gLineStart);
  if (*start == 0 && at > 0) --at;
  const u16 line = MapPosition(gSrcLineMap, at);
  const u16 column = MapPosition(gSrcColumnMap, at);
  const i16 errors = gErrorCount;
  ReadExpandedLine(gLogicalLine);
  SkipBlanks();
  if (*gSrcCursor == 0) {
    // An expansion that failed has said why already.
    if (gErrorCount == errors) ReportErrorAt(line, column, kMsgNotConstant);
    return 0;
  }
  i16 value = FrontEnd().EvalConstInt();
  return value != 0 ? 1 : 0;
}

// #ifdef (wantDefined 1) and #ifndef (0).
void DefinedTest(bool wantDefined, ConditionalOpening at) {
  if (!RegionActive()) {
    Push(0, at);
    return;
  }
  char name[kMaxIdentifierBytes + 1];
  if (FrontEnd().ReadIdentifier(name) == 0) {
    ReportErrorHere(kMsgMacroNameExpected);
    Push(wantDefined ? 0 : 1, at);
    return;
  }
  bool defined = LookupMacroBody(name) != nullptr;
  Push(defined == wantDefined ? 1 : 0, at);
}

// The levels below the source's base are the enclosing text's: this source
// has none open then.
bool SourceHasOpenLevel() { return gConditionalStack.size() > gSourceBase; }

// #else and #elif: the new value of the top level.
void NextBranch(bool isElif) {
  if (!SourceHasOpenLevel()) {
    ReportErrorHere(kMsgNoOpenConditional);
    return;
  }
  u8& top = gConditionalStack.back();
  u8& taken = gConditionalTaken.back();
  if (!EnclosingActive()) {
    top = 0;
  } else if (top == 1) {
    taken = 1;
    top = 0;
  } else if (taken != 0) {
    top = 0;
  } else {
    top = isElif ? EvaluateCondition() : 1;
    if (top != 0) taken = 1;
  }
}

}  // namespace

void ProcessConditional() {
  for (;;) {
    expandLine();
    SetCurrentLine(gLogicalLine->data);
    if (gLogicalLine->data[0] != '#' && RegionActive()) return;
    if (gEndOfInput != 0) return;
    const ConditionalOpening at{GetSourceLine(), GetSourceColumn()};
    if (MatchKeyword("#ifdef")) {
      DefinedTest(true, at);
    } else if (MatchKeyword("#ifndef")) {
      DefinedTest(false, at);
    } else if (MatchKeyword("#if")) {
      Push(RegionActive() ? EvaluateCondition() : 0, at);
    } else if (MatchKeyword("#else")) {
      NextBranch(false);
    } else if (MatchKeyword("#elif")) {
      NextBranch(true);
    } else if (MatchKeyword("#endif")) {
      if (!SourceHasOpenLevel()) {
        ReportErrorHere(kMsgNoOpenConditional);
      } else {
        Pop();
      }
    } else if (RegionActive()) {
      return;
    }
  }
}

void ResetConditionals() {
  gConditionalStack.clear();
  gConditionalTaken.clear();
  gConditionalOpenings.clear();
  gSourceBase = 0;
}

size_t ConditionalSourceBase() { return gSourceBase; }
void SetConditionalSourceBase(size_t base) { gSourceBase = base; }
size_t ConditionalDepth() { return gConditionalStack.size(); }

void CloseSourceConditionals() {
  while (SourceHasOpenLevel()) {
    const ConditionalOpening at = gConditionalOpenings.back();
    Pop();
    // As bracket matching reports what a file left open: straight into the
    // list, so that the end of a source never throws.
    ScopedValue number(gReportNumber, static_cast<int>(kMsgConditionalUnclosed));
    const std::string text = LoadResString(kMsgConditionalUnclosed);
    ReportError(at.line, at.column, "%s", text.c_str());
  }
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kCompile, "input/conditionals",
                                            ResetConditionals);
}
