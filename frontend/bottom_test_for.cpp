// The for loop of functions without the step bit: the condition is tested at
// the top on entry and at the bottom on every further pass, so that a pass
// takes one branch. The increment and the condition are compiled a second
// time after the body from the marked places of their text.
#include <utility>

#include "codegen/code_output.h"
#include "codegen/operand_move.h"
#include "frontend/dropped_code.h"
#include "frontend/emission.h"
#include "frontend/front_end_entries.h"
#include "frontend/front_end_state.h"
#include "frontend/statement_parts.h"
#include "frontend/statements.h"
#include "frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/input_position.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "image/emit_cache.h"
#include "support/scoped_value.h"

namespace {

// The loop's head as the top compiled it.
struct LoopHead {
  bool hasCondition = false;
  bool hasIncrement = false;
  bool failed = false;
  TextMark condition;
  TextMark increment;
  JumpRecord exit;
  ADDR24 bodyStart = 0;
};

// Compiles the increment only to pass its text (and report its faults); its
// code is dropped before it reaches the image, where it would stay when the
// body is compiled again in the following origin.
void PassIncrement(ADDR24 bodyStart) {
  DroppedCode increment;
  Expressions().CompileExpressionValue(0);
  increment.DropAndResumeAt(bodyStart);
}

void CompileHead(LoopHead* head) {
  FirstErrorOnly firstError;
  CompileForInitialisation();
  if (!AtChar(';')) {
    head->hasCondition = true;
    MarkText(&head->condition);
    Expressions().CompileConditionalBranch(&head->exit, gNoAddress, 0, ";");
  } else {
    ConsumeChar();
  }
  // The body starts where its room check leaves the code, in the view of
  // the page it runs in.
  gCurrentCodeCache->CheckRoom();
  head->bodyStart = CurrentCodeAddress();
  if (!AtChar(')')) {
    head->hasIncrement = true;
    MarkText(&head->increment);
    PassIncrement(head->bodyStart);
  }
  ExpectChar(')');
  head->failed = firstError.Failed();
}

// The increment, then the condition branching back to the body while true,
// compiled again quietly (the top reported their faults); the cursor goes
// back to where the body ended. After a fault in the head only the jump back.
void CompileBottom(const LoopHead& head) {
  bool increment = head.hasIncrement && !head.failed;
  bool condition = head.hasCondition && !head.failed;
  if (increment || condition) {
    TextMark after;
    MarkText(&after);
    auto blocks = gBlockStack;
    {
      ScopedValue quiet(gReportsEnabled, static_cast<u8>(0));
      gExprFailed = 0;
      if (increment) {
        ReturnToText(head.increment);
        Expressions().CompileExpressionValue(0);
      }
      if (condition) {
        ReturnToText(head.condition);
        ScopedValue bottomTest(gLoopBottomTest, static_cast<u8>(1));
        JumpRecord back;
        Expressions().CompileConditionalBranch(&back, head.bodyStart, 1, ";");
      }
    }
    ReturnToText(after);
    gBlockStack = std::move(blocks);
  }
  if (!condition) EmitJump(head.bodyStart, 0xC3, false);
}

}  // namespace

bool CanCompileBottomTestFor() { return gWatchBodyActive == 0 && CanMarkText(); }

void CompileBottomTestFor() {
  size_t breaks = gStatements.breakJumps.size();
  size_t continues = gStatements.continueJumps.size();
  size_t depth = gStatements.loops.size();
  LoopHead head;
  CompileHead(&head);
  PushLoopContext({true, true});
  CompileStatementRestartable();
  gStatements.kind = kStmtPlain;
  // Continue jumps arrive here: nothing held in HL can be trusted.
  ADDR24 continueTarget = CurrentCodeAddress();
  ForgetLastHlStore();
  CompileBottom(head);
  PatchAll(&gStatements.continueJumps, continues, continueTarget);
  if (head.hasCondition) PatchJump(head.exit, CurrentCodeAddress());
  PatchAll(&gStatements.breakJumps, breaks, CurrentCodeAddress());
  PopLoopContext(depth);
}
