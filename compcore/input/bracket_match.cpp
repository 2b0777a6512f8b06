/*
 * Keeps a stack of open brackets, comments and #asm blocks and reports closers that do not fit and
 * openers left over. NoteBracket turns a character into a block type for MatchBlock, where even
 * types open and the next odd number closes. ClearBlockStack reports what is still open;
 * DiscardBlockStack and ResetBracketMatching empty the stack silently.
 */
#include "compcore/input/bracket_match.h"

#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/scanner_reports.h"
#include "platform/resource_module.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

BlockStack gBlockStack;
u8 gNoBracketCheck = 0;

namespace {

// The unmatched text of block types 2..11.
constexpr int kUnmatchedText[] = {kMsgBraceUnclosed,   kMsgBraceUnopened,   kMsgBracketUnclosed, kMsgBracketUnopened,
                                  kMsgParenUnclosed,   kMsgParenUnopened,   kMsgCommentUnclosed, kMsgCommentUnopened,
                                  kMsgAsmUnclosed,     kMsgEndasmUnopened};
constexpr const char* kCloserToken[] = {"}", "]", ")", "*/", "#endasm"};

void ReportAt(const MatchBlockInfo& at, int msgNo, const char* token, int line) {
  // A report that throws (a watch compile) must not leave the flags set.
  ScopedValue active(gBracketReportActive, 1);
  ScopedValue number(gReportNumber, msgNo);
  std::string format = LoadResString(msgNo);
  if (token != nullptr) {
    ReportError(at.line, at.column, format.c_str(), token, line);
  } else {
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    ReportError(at.line, at.column, "%s", format.c_str());
  }
}

}  // namespace

void NoteBracket(char c, int line, int column) {
  int type = 0;
  switch (c) {
    case '(': type = 6; break;
    case ')': type = 7; break;
    case '[': type = 4; break;
    case ']': type = 5; break;
    case '{': type = 2; break;
    case '}': type = 3; break;
    default: return;
  }
  if (gNoBracketCheck != 0) return;
  MatchBlock(type, line, column);
}

void MatchBlock(int type, int line, int column) {
  if (gNoBracketCheck != 0) return;
  MatchBlockInfo block{0, line, column, type};
  if (type < 2 || type > 11) return;
  if (type % 2 == 0) {
    gBlockStack.push(block);
    return;
  }
  if (gBlockStack.empty()) {
    ReportUnmatched(&block);
    return;
  }
  // A ')' has type 7 and fits only an opener of type 6 on top.
  if (gBlockStack.top().type == type - 1) {
    gBlockStack.pop();
    return;
  }
  if (gWatchCompileActive == 1) {
    ReportUnmatched(&block);
  } else {
    ReportWrongCloser(&gBlockStack.top(), &block);
  }
  // The opener is used up even by a wrong closer: in "(]" the ']' is reported and the '(' goes, so
  // it is not reported again later.
  gBlockStack.pop();
}

void ReportUnmatched(MatchBlockInfo* block) {
  if (block->type < 2 || block->type > 11) {
    ReportErrorHere(kMsgUnknownBlock);
    return;
  }
  // Type 7 gives index 5, the text for an unopened parenthesis.
  ReportAt(*block, kUnmatchedText[block->type - 2], nullptr, 0);
}

void ReportWrongCloser(MatchBlockInfo* open, MatchBlockInfo* closer) {
  // Type 5 gives index 1, "]"; a type that is not a closer gives an empty token. The report stands
  // at the closer and carries the opener's line as an argument.
  const char* token = (closer->type % 2 == 1 && closer->type >= 3 && closer->type <= 11)
                          ? kCloserToken[(closer->type - 3) / 2]
                          : "";
  ReportAt(*closer, kMsgWrongCloser, token, open->line);
}

void DiscardBlockStack() {
  while (!gBlockStack.empty()) gBlockStack.pop();
}

void ClearBlockStack() {
  // Without gResModule nothing is reported and the stack stays as it is.
  if (gResModule == nullptr) return;
  while (!gBlockStack.empty()) {
    // Openers come off innermost first, so the reports run from the last one opened to the first.
    MatchBlockInfo top = gBlockStack.top();
    ReportUnmatched(&top);
    gBlockStack.pop();
  }
}

void ResetBracketMatching() {
  while (!gBlockStack.empty()) gBlockStack.pop();
  gNoBracketCheck = 0;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/bracket_match",
                                            ResetBracketMatching);
}
