/*
 * Saves a place in the compiler input and returns to it, so that text can be read a second time. A
 * position joins the input counters, the conditional stacks, the line readers and the stream
 * offset of the active source; a text mark adds the cursor within the current line. Going back
 * works only while the same source is still active, because sources are held by pointer and are
 * not reopened.
 */
#include "compcore/input/input_position.h"

#include "compcore/input/conditionals.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/scanner.h"
#include "support/xerr.h"

namespace {

// Null means that no stream has to be moved: the state has no source, or the header stack is
// empty.
InThread* CurrentSource() {
  switch (gInputState.state) {
    case kInputProgram:
      return &gProgThread;
    case kInputHeaders:
      return gInputStackTop != nullptr ? gInputStackTop->headers.get() : nullptr;
    case kInputBodiesAfter:
    case kInputBodiesForced:
      return gLibBodyThread;
    default:
      return nullptr;
  }
}

}  // namespace

void SaveInputPosition(InputPosition* p) {
  p->state = gInputState.state;
  p->line = gInputState.line;
  p->column = gInputState.column;
  p->prologueStep = gInputState.prologueStep;
  p->linePosition = gInputState.linePosition;
  p->currentLineNo = gCurrentLineNo;
  p->endOfInput = gEndOfInput;
  p->source = CurrentSource();
  p->stackTop = gInputStackTop;
  p->stream = p->source != nullptr ? p->source->TellStream() : StreamMark{};
  // Mostly both empty, at the top level of the program.
  if (!p->conditionals.empty() || !gConditionalStack.empty()) p->conditionals = gConditionalStack;
  // The copy is skipped only when both sides are empty; a reused position with old entries must
  // still be overwritten by an empty stack.
  if (!p->conditionalsTaken.empty() || !gConditionalTaken.empty()) p->conditionalsTaken = gConditionalTaken;
  if (!p->conditionalOpenings.empty() || !gConditionalOpenings.empty()) p->conditionalOpenings = gConditionalOpenings;
  SaveLineReaders(&p->readers);
}

bool InputStillAt(const InputPosition& p) {
  return p.state == gInputState.state && p.line == gInputState.line && p.column == gInputState.column &&
         p.prologueStep == gInputState.prologueStep && p.linePosition == gInputState.linePosition &&
         p.currentLineNo == gCurrentLineNo && p.endOfInput == gEndOfInput &&
         p.stackTop == gInputStackTop && p.source == CurrentSource() &&
         p.conditionals.size() == gConditionalStack.size() && p.conditionalsTaken.size() == gConditionalTaken.size();
}

void RestoreInputPosition(const InputPosition& p) {
  bool sameSource = p.state == gInputState.state && p.stackTop == gInputStackTop && p.source == CurrentSource();
  if (!sameSource) VEK_THROW(xInternal);
  // The seek comes before the assignments below, so a failure here leaves the counters and
  // conditional stacks untouched.
  if (p.source != nullptr && (p.stream.stream == nullptr || !p.source->SeekStream(p.stream))) VEK_THROW(xInternal);
  gInputState.line = p.line;
  gInputState.column = p.column;
  gInputState.prologueStep = p.prologueStep;
  gInputState.linePosition = p.linePosition;
  gCurrentLineNo = p.currentLineNo;
  gEndOfInput = p.endOfInput;
  gConditionalStack = p.conditionals;
  gConditionalTaken = p.conditionalsTaken;
  gConditionalOpenings = p.conditionalOpenings;
  RestoreLineReaders(p.readers);
}

bool CanMarkText() {
  InThread* source = CurrentSource();
  // Without a stream in the mark, RestoreInputPosition would throw for this source.
  return source != nullptr && source->TellStream().stream != nullptr;
}

void MarkText(TextMark* mark) {
  SaveInputPosition(&mark->position);
  SaveSourceCursor(&mark->cursor);
}

void ReturnToText(const TextMark& mark) {
  // Goes first because it can throw, and the cursor must not be replaced then.
  RestoreInputPosition(mark.position);
  RestoreSourceCursor(mark.cursor);
}
