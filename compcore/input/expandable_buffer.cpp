#include "compcore/input/expandable_buffer.h"

#include "compcore/input/char_class.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

template <>
char ExpandableBuffer<char>::SkipBlanks(int skip) {
  blankCount = 0;
  for (;;) {
    char c = GetChar();
    bool didRefill = false;
    if (c == 0) {
      if (refill == 0 || gEndOfInput != 0) return 0;
      Refill();
      didRefill = true;
    }
    if (skip == 0) return didRefill ? 0 : c;
    if (didRefill) continue;
    if (IsBlankChar(c)) {
      ++blankCount;
      continue;
    }
    return c;
  }
}

template <>
void ExpandableBuffer<char>::TrimTrailingBlanks() {
  if (markers) {
    // Read forward: a marker's bytes may look like blanks from behind.
    int keep = 0;
    bool trailNext = false;  // the next character is the second byte of a double-byte one
    for (int i = 0; i < end;) {
      int size = MarkedUnitSize(data + i, end - i);
      if (size == kMarkerSize) {
        keep = i + size;
      } else {
        if (trailNext || !IsBlankChar(data[i])) keep = i + size;
        trailNext = !trailNext && IsLeadByte(data[i]);
      }
      i += size;
    }
    end = static_cast<u16>(keep);
    data[end] = 0;
    if (pos > end) pos = end;
    return;
  }
  while (end > 0 && IsBlankChar(data[end - 1])) {
    if (end >= 2 && IsLeadByte(data[end - 2])) break;
    --end;
  }
  data[end] = 0;
  if (pos > end) pos = end;
}

template <>
int ExpandableBuffer<char>::VisibleLength() {
  echoMarks = 0;
  applyMarks = 0;
  recorder = nullptr;
  pos = 0;
  hiddenBytes = 0;
  current = 0;
  pushedBack = 0;
  u8 savedRefill = refill;
  refill = 0;
  int n = 0;
  while (GetChar() != 0) ++n;
  refill = savedRefill;
  return n;
}

void RefillExpandableBuffer(ExpandableBuffer<char>* buffer) {
  buffer->hiddenBytes = 0;
  expandLine();
  if (buffer != gLogicalLine) {
    u8 savedRefill = buffer->refill;
    buffer->refill = 1;  // keep the reader's settings through Clear
    buffer->Clear();
    buffer->refill = savedRefill;
    buffer->Append(*gLogicalLine);
  }
  buffer->pos = 0;
  buffer->hiddenBytes = 0;
  buffer->current = 0;
  buffer->pushedBack = 0;
  SetCurrentLine(buffer->data);
  buffer->refilled = 1;
}

void ReportBufferTooLong() {
  // The line as read, before any macro expands, is already too long: said
  // so, under the same number.
  if (gReadingLogicalLine) {
    ReportTextHere(3, LoadResString(kMsgLogicalLineTooLong), kMsgExpansionTooLong);
  } else {
    ReportFatalHere(kMsgExpansionTooLong);
  }
  // A fatal report made after an earlier one does not throw; stop anyway.
  VEK_THROW(xCCErrOvflo);
}
