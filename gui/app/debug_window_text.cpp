/*
 * Holds the lines of one debugger window in model_, which the shared formatters fill through
 * pane_. Show chooses the formatter by the window's kind, and the assembly kind goes on to
 * ShowCodeAt. FollowSelection lays a cycle total over the end of one line and keeps that line's
 * own text aside. RestoreSumLine therefore has to run before anything is rewritten, or old text
 * would later be put back over a new listing.
 */
#include "gui/app/debug_window_text.h"

#include <algorithm>

#include "debug/run_control.h"
#include "debug/window_text.h"

namespace {

// Ring sizes: lines, width (with its terminator), minimum lines.
constexpr int kRegisterLines = 64;
constexpr int kRegisterWidth = 41;
constexpr int kStackLines = 128;
constexpr int kStackWidth = 41;
constexpr int kStackWords = 16;
// Leaves 65 characters, enough for a cycle column ending at kCycleSumEnd (44); the narrow width
// leaves 40.
constexpr int kAssemblyWideWidth = 66;
constexpr int kAssemblyNarrowWidth = 41;

int WidthOf(DebugWindowKind kind, bool wide) {
  switch (kind) {
    case DebugWindowKind::kRegisters: return kRegisterWidth;
    case DebugWindowKind::kStack: return kStackWidth;
    case DebugWindowKind::kAssembly: return wide ? kAssemblyWideWidth : kAssemblyNarrowWidth;
  }
  return kRegisterWidth;
}

int LinesOf(DebugWindowKind kind) {
  switch (kind) {
    case DebugWindowKind::kRegisters: return kRegisterLines;
    case DebugWindowKind::kStack: return kStackLines;
    case DebugWindowKind::kAssembly: return DisasmWindowState::kMaxLines;
  }
  return kRegisterLines;
}

}  // namespace

int SendFlagOf(DebugWindowKind kind) {
  switch (kind) {
    case DebugWindowKind::kRegisters: return -1;
    case DebugWindowKind::kStack: return kSendStack;
    case DebugWindowKind::kAssembly: return kSendCode;
  }
  return -1;
}

const char* DebugWindowName(DebugWindowKind kind) {
  switch (kind) {
    case DebugWindowKind::kRegisters: return "registers";
    case DebugWindowKind::kStack: return "stack";
    case DebugWindowKind::kAssembly: return "assembly";
  }
  return "";
}

// pane_ is built on model_, so model_ must stay declared before it.
DebugWindowText::DebugWindowText(DebugWindowKind kind, bool wide)
    : kind_(kind), model_(LinesOf(kind), WidthOf(kind, wide), 0), pane_(model_) {}

void DebugWindowText::Show(const RegisterRecord& regs, TargetMemory& memory, SourcePositionView& sources) {
  RestoreSumLine();
  switch (kind_) {
    case DebugWindowKind::kRegisters:
      FormatRegisters(pane_, regs, sources);
      break;
    case DebugWindowKind::kStack:
      FormatStackWindow(pane_, regs, kStackWords, memory, sources);
      break;
    case DebugWindowKind::kAssembly:
      ShowCodeAt(regs.pc, regs.pc, memory);
      break;
  }
}

void DebugWindowText::ShowCodeAt(ADDR24 address, ADDR24 pc, TargetMemory& memory) {
  RestoreSumLine();
  FormatDisassembly(address, kDisasmForceRead, pc, pane_, memory);
}

std::vector<std::string> DebugWindowText::Lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < model_.used(); ++i) lines.emplace_back(model_.GetLineText(i));
  return lines;
}

// Cycles of 4, 0 and 7 give "  *11": the zero adds nothing but sets the mark.
std::string DebugWindowText::CycleSumText(int from, int to) const {
  if (from > to) std::swap(from, to);
  const std::vector<i16>& cycles = pane_.Cycles();
  bool unfixed = false;
  for (int line = std::max(from, 0); line <= to && line < static_cast<int>(cycles.size()); ++line)
    unfixed = unfixed || cycles[static_cast<std::size_t>(line)] == 0;
  return (unfixed ? "  *" : "") + std::to_string(CycleSum(from, to));
}

long DebugWindowText::CycleSum(int from, int to) const {
  if (from > to) std::swap(from, to);
  const std::vector<i16>& cycles = pane_.Cycles();
  long sum = 0;
  for (int line = std::max(from, 0); line <= to && line < static_cast<int>(cycles.size()); ++line) sum += cycles[static_cast<std::size_t>(line)];
  return sum;
}

void DebugWindowText::FollowSelection(int anchorLine, int movingLine) {
  if (anchorLine == sumAnchor_ && movingLine == sumMoving_) return;
  RestoreSumLine();
  sumAnchor_ = anchorLine;
  sumMoving_ = movingLine;
  const int first = std::min(anchorLine, movingLine);
  const int last = std::max(anchorLine, movingLine) - 1;
  // Adjacent lines such as 3 and 4 give first and last both 3, so no sum appears.
  if (first < 0 || last <= first || last >= model_.used()) return;
  const std::string total = CycleSumText(first, last);
  std::string text = model_.GetLineText(last);
  // A total of "123" starts at column 41 to end before 44; shorter lines are padded up to there.
  const std::size_t at = static_cast<std::size_t>(std::max(kCycleSumEnd - static_cast<int>(total.size()), 0));
  text.resize(std::max(text.size(), at), ' ');
  // Saved before SetLine and without the padding, so the line returns exactly as it was.
  sumLineText_ = model_.GetLineText(last);
  sumLine_ = last;
  model_.SetLine(last, (text.substr(0, at) + total).c_str());
}

// Forgetting the selection too lets the same two lines be summed again after a redraw.
void DebugWindowText::RestoreSumLine() {
  if (sumLine_ >= 0) model_.SetLine(sumLine_, sumLineText_.c_str());
  sumLine_ = -1;
  sumAnchor_ = -1;
  sumMoving_ = -1;
  sumLineText_.clear();
}
