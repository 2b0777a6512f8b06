// The debugger core's views answered over the pane models: the fixed-width
// windows over a ring pane, the source marks over an editor's colour ranges.
#include <gtest/gtest.h>

#include <memory>

#include "debug/window_text.h"
#include "gui/debugviews/pane_source_editors.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "gui/panes/mark_colours.h"

namespace {

// Gives null when no range covers the position. The cast holds only for ranges whose data is a
// ColorPair, and end receives the position just past the range.
const ColorPair* RangeAt(const PaneModel& pane, int line, int column, u32* end = nullptr) {
  const RangeData* data = nullptr;
  if (pane.ranges() == nullptr || !pane.ranges()->Lookup(static_cast<u32>(PackPosition(line, column)), end, &data)) return nullptr;
  return static_cast<const ColorPair*>(data);
}

// The adapter's width is one less than the model's, since a line keeps at most width - 1
// characters. The cycle counts live in the adapter beside the ring's text, and Clear must empty
// them as well.
TEST(RingDebugPane, LinesCaretAndExecutionColours) {
  CircularPaneModel model(3, 11, 1);
  RingDebugPane pane(model);
  EXPECT_EQ(pane.Width(), 10);
  pane.Clear();
  pane.AppendLine("one");
  pane.AppendLine("two");
  pane.SetAutoScroll(false);
  pane.SetCaret(1, 2);
  pane.AppendLine("three");
  pane.AppendLine("four");  // the ring is full: "one" drops off
  EXPECT_STREQ(model.GetLineText(0), "two");
  EXPECT_EQ(model.GetCaretPosition(), PackPosition(2, 0)) << "the caret goes to the newest line, scrolling held or not";
  pane.SetAutoScroll(true);
  pane.MarkExecutionLines(1, 2);
  u32 end = 0;
  const ColorPair* c = RangeAt(model, 1, 0, &end);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->background, gExecCursorColors.background);
  EXPECT_EQ(c->foreground, gExecCursorColors.foreground);
  EXPECT_EQ(end, static_cast<u32>(PackPosition(2, 0)));
  pane.RemoveColours();
  EXPECT_EQ(RangeAt(model, 1, 0), nullptr);
  pane.AddCycles(5);
  pane.AddCycles(-1);
  EXPECT_EQ(pane.Cycles(), (std::vector<i16>{5, -1}));
  pane.Clear();
  EXPECT_TRUE(pane.Cycles().empty());
}

// The flags come from the low byte of AF: 0x41 has bits 6 and 0 set, shown as Z and C, while 0x12
// is A. The program counter is split, its segment 5 going to XPC and its offset to the PC line.
TEST(RingDebugPane, RegisterWindowTextThroughTheRing) {
  CircularPaneModel model(40, 40, 1);
  RingDebugPane pane(model);
  RegisterRecord r;
  r.af = 0x1241;
  r.bc = 0xBBCC;
  r.sp = 0x1234;
  r.pc = MakeAddr24(5, 0x2F00);
  r.afAlt = 0x1111;
  DebugPointSourceView sources;
  FormatRegisters(pane, r, sources);
  std::vector<std::string> lines;
  for (int i = 0; i < model.used(); ++i) lines.emplace_back(model.GetLineText(i));
  const std::vector<std::string> expected = {"----------", "PC@2f00", " Z     C  XPC 05", "A   12    AF' 1111",
                                             "BC  BBCC  BC' 0000"};
  ASSERT_GE(lines.size(), expected.size());
  // Counts back from the end, so lines standing before the register block do not matter; the first
  // four of the last nine are compared.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[lines.size() - 9 + i], expected[i]) << i;
}

// Supplies only three fixed lines; the caret and the colour ranges under test come from PaneModel.
class TextPane : public PaneModel {
 public:
  const char* GetLineText(int line) override { return line >= 0 && line < 3 ? "abcdef" : nullptr; }
  int GetLineCount() override { return 3; }
};

TEST(PaneSourceEditors, MarksCaretAndOpening) {
  PaneSourceEditors editors;
  TextPane pane;
  // Counts calls of the opener. Asking without permission to open does not reach it, the failed
  // "gone.c" and the first "a.c" make two, and the last request finds the editor already
  // registered.
  int opened = 0;
  std::string activated;
  editors.SetOpener([&](const std::string& file) -> PaneModel* {
    ++opened;
    return file == "a.c" ? &pane : nullptr;
  });
  editors.SetActivator([&](const std::string& file) { activated = file; });
  EXPECT_FALSE(editors.FindEditor("a.c", false)) << "not opened without asking";
  EXPECT_FALSE(editors.FindEditor("gone.c", true));
  EXPECT_TRUE(editors.FindEditor("a.c", true));
  EXPECT_TRUE(editors.FindEditor("a.c", false));
  EXPECT_EQ(opened, 2);

  // Columns count from 0, so the mark covers position 5 and ends at 6.
  editors.AddMark("a.c", 1, 5, SourceMarkKind::kBreakpoint);
  u32 end = 0;
  const ColorPair* c = RangeAt(pane, 1, 5, &end);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->background, gBreakpointColors.background);
  EXPECT_EQ(end, static_cast<u32>(PackPosition(1, 6))) << "one character";
  // The execution mark replaces it in place, and goes again.
  editors.AddMark("a.c", 1, 5, SourceMarkKind::kExecution);
  // A position carries one mark at a time, so a single RemoveMark leaves it without colour and the
  // breakpoint does not reappear.
  ASSERT_NE(RangeAt(pane, 1, 5), nullptr);
  EXPECT_EQ(RangeAt(pane, 1, 5)->background, gExecCursorColors.background);
  editors.RemoveMark("a.c", 1, 5);
  EXPECT_EQ(RangeAt(pane, 1, 5), nullptr);
  editors.AddMark("a.c", 0, 0, SourceMarkKind::kBreakpoint);
  editors.AddMark("a.c", 2, 1, SourceMarkKind::kBreakpoint);
  editors.RemoveAllMarks("a.c");
  EXPECT_EQ(RangeAt(pane, 0, 0), nullptr);
  EXPECT_EQ(RangeAt(pane, 2, 1), nullptr);

  editors.MoveCaret("a.c", 2, 3);
  EXPECT_EQ(pane.GetCaretPosition(), PackPosition(2, 3));
  editors.Activate("a.c");
  EXPECT_EQ(activated, "a.c");
  // Marks for a file without an editor are dropped.
  editors.AddMark("b.c", 0, 0, SourceMarkKind::kBreakpoint);
  // Setting null takes the file's editor out of the table, so the lookup gives null again.
  editors.SetEditor("a.c", nullptr);
  EXPECT_EQ(editors.Editor("a.c"), nullptr);
}

}  // namespace
