#include "gui/messages/message_pane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_panes/test_panes.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

// An editor of main.c that the message window may open.
class EditorPort : public MessageWindowPort {
 public:
  PaneModel* EditorForFile(const std::string& file) override {
    lookups.push_back(file);
    return file == "main.c" ? &editor : nullptr;
  }
  void ActivateEditor(PaneModel*) override { ++activations; }
  VectorPane editor{std::vector<std::string>(40, "int value = 1;")};
  std::vector<std::string> lookups;
  int activations = 0;
};

class MessagePaneTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetCompileSession();
    gMainFileName = "main.c";
    SetDiagnosticFile("main.c", 1);
    SetUi(&ui_);
  }
  void TearDown() override {
    SetUi(nullptr);
    ResetCompileSession();
  }
  static void Add(int kind, int line, int column, const std::string& text) {
    AddDiagnostic(kind, line, column, "%s", text.c_str());
    if (kind != 0) ++gDiagnostics.warnings;
  }
  static std::vector<int> Lines() {
    std::vector<int> out;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) out.push_back(e->line);
    return out;
  }
  static std::string PaneLine(PaneModel& pane, int n) {
    LineLease lease(pane, n);
    return lease.text() != nullptr ? lease.text() : "<none>";
  }
  ScopedResourceModule english_{OpenEnglishModule()};
  RecordingUi ui_;
};

TEST_F(MessagePaneTest, ListIsCutToMaxErrorsWithASummary) {
  for (int i = 1; i <= 12; ++i) Add(0, i, 1, "error " + std::to_string(i));
  gMaxErrorsShown = 10;
  MessagePaneModel pane(40, nullptr);
  EXPECT_EQ(gDiagnostics.all, 11);
  EXPECT_EQ(pane.used(), 11);
  EXPECT_EQ(PaneLine(pane, 9), "main.c:10:1: error 0: error 10");
  char expected[256];
  LoadResStringInto(kMsgSummaryErrors, expected, sizeof expected);
  EXPECT_EQ(PaneLine(pane, 10), FormatString(256, expected, 10));
  // A second fill does not add another summary.
  pane.FillList();
  EXPECT_EQ(gDiagnostics.all, 11);
}

// Each error and warning shows where it is and its kind, as the stage tool
// prints it; a summary shows its text alone.
TEST_F(MessagePaneTest, EntriesShowFileLineColumnAndKind) {
  gReportNumber = 493;
  Add(0, 4, 9, "'b' is not declared.");
  Add(2, 7, 3, "Serious.");
  Add(1, 12, 1, "Trivial.");
  gMaxErrorsShown = 10;
  MessagePaneModel pane(40, nullptr);
  EXPECT_EQ(PaneLine(pane, 0), "main.c:4:9: error 493: 'b' is not declared.");
  EXPECT_EQ(PaneLine(pane, 1).substr(0, 16), "main.c:7:3: warn");
  EXPECT_EQ(PaneLine(pane, 2).substr(0, 18), "main.c:12:1: warni");
  EXPECT_EQ(PaneLine(pane, 2).substr(PaneLine(pane, 2).size() - 8), "Trivial.");
}

// A report about the program as a whole (made with no file open, at the end
// of a compile: a missing main) names the program and no line; going to it
// opens the program at its top and marks no line.
TEST_F(MessagePaneTest, ReportAboutTheWholeProgramNamesTheProgramWithoutALine) {
  Add(0, 3, 2, "error");
  SetDiagnosticFile(LoadResString(kMsgNoFileName), 0);
  gReportNumber = 785;
  Add(0, kDiagWholeProgram, kDiagWholeProgram, "'main' is used but never defined.");
  EditorPort port;
  MessagePaneModel pane(40, &port);
  EXPECT_EQ(PaneLine(pane, 1), "main.c: error 785: 'main' is used but never defined.");
  pane.NextMessage();
  EXPECT_EQ(pane.current()->line, 0);
  EXPECT_EQ(pane.current_editor(), &port.editor);
  EXPECT_EQ(port.editor.GetCaretPosition(), P(0, 0));
  EXPECT_TRUE(port.editor.ranges() == nullptr || !port.editor.ranges()->Lookup(static_cast<u32>(P(0, 0))));
}

TEST_F(MessagePaneTest, WarningsBeyondTheLimitAreDroppedAndCounted) {
  Add(0, 1, 1, "e");
  for (int i = 2; i <= 6; ++i) Add(1, i, 1, "w");
  gMaxWarningsShown[0] = 2;
  gMaxWarningsShown[1] = 1;
  TrimToLimits(CurrentMessageLimits());
  EXPECT_EQ(gDiagnostics.all, 5);  // e, three warnings, the summary
  EXPECT_EQ(gDiagnostics.warnings, 3);
  sError* last = gDiagnostics.head;
  while (last->next != nullptr) last = last->next;
  EXPECT_EQ(last->kind, -1);
}

TEST_F(MessagePaneTest, NextAndPreviousWrapAround) {
  for (int i = 1; i <= 3; ++i) Add(0, i * 2, 1, "error");
  EditorPort port;
  MessagePaneModel pane(40, &port);
  EXPECT_EQ(pane.cursor(), 0);
  pane.PreviousMessage();
  EXPECT_EQ(pane.cursor(), 2);
  EXPECT_EQ(pane.current()->line, 6);
  EXPECT_EQ(port.editor.GetCaretPosition(), P(5, 0));
  pane.NextMessage();
  EXPECT_EQ(pane.cursor(), 0);
  EXPECT_EQ(pane.current()->line, 2);
  // The current entry's source line is coloured in the editor, and its line
  // in the list.
  ASSERT_NE(port.editor.ranges(), nullptr);
  EXPECT_TRUE(port.editor.ranges()->Lookup(static_cast<u32>(P(1, 3))));
  EXPECT_FALSE(port.editor.ranges()->Lookup(static_cast<u32>(P(2, 0))));
  ASSERT_NE(pane.ranges(), nullptr);
  EXPECT_TRUE(pane.ranges()->Lookup(static_cast<u32>(P(0, 2))));
  EXPECT_GE(port.activations, 2);
}

TEST_F(MessagePaneTest, ClickSelectsTheEntryUnderTheMouse) {
  for (int i = 1; i <= 3; ++i) Add(0, i * 10, 4, "error");
  EditorPort port;
  MessagePaneModel pane(40, &port);
  ShowPane(pane, 60, 10);
  pane.MouseDown(20, 20 * 1 + 5, false);  // second line
  pane.MouseUp();
  EXPECT_EQ(pane.cursor(), 1);
  EXPECT_EQ(pane.current()->line, 20);
  EXPECT_EQ(pane.current_editor(), &port.editor);
  EXPECT_EQ(pane.marked_editor(), &port.editor);
  EXPECT_EQ(port.editor.GetCaretPosition(), P(19, 3));
  // Below the last entry: the last entry.
  pane.MouseDown(20, 20 * 8 + 5, false);
  pane.MouseUp();
  EXPECT_EQ(pane.cursor(), 2);
  // Arrow keys do nothing in the list.
  i32 caret = pane.GetCaretPosition();
  pane.HandleKey(PaneKey::kUp, false, false);
  EXPECT_EQ(pane.GetCaretPosition(), caret);
  // F1 shows the further information.
  pane.Help();
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, kNoFurtherInformation);
}

TEST_F(MessagePaneTest, EditsMoveAndDropEntries) {
  Add(0, 5, 3, "a");
  Add(0, 8, 6, "b");
  Add(0, 9, 1, "c");
  EditorPort port;
  MessagePaneModel pane(40, &port);
  pane.NextMessage();  // "b" is current
  ASSERT_EQ(pane.current()->line, 8);

  // Two lines inserted above line 5 move every entry down.
  MessagePaneModel::ShiftMessages("main.c", P(2, 0), P(2, 0), P(4, 0), &pane);
  EXPECT_EQ(Lines(), (std::vector<int>{7, 10, 11}));
  // Typing on b's line before its column moves the column.
  MessagePaneModel::ShiftMessages("main.c", P(9, 2), P(9, 2), P(9, 5), &pane);
  EXPECT_EQ(gDiagnostics.head->next->column, 9);
  // Another file: nothing moves.
  MessagePaneModel::ShiftMessages("other.c", P(0, 0), P(0, 0), P(5, 0), &pane);
  EXPECT_EQ(Lines(), (std::vector<int>{7, 10, 11}));
  // Deleting b's source line drops it; the entry before it becomes current.
  MessagePaneModel::ShiftMessages("main.c", P(9, 0), P(10, 0), P(9, 0), &pane);
  EXPECT_EQ(Lines(), (std::vector<int>{7, 10}));
  EXPECT_EQ(pane.cursor(), 0);
  EXPECT_EQ(pane.current()->line, 7);
  EXPECT_EQ(pane.used(), 2);
}

// An editor that closes is forgotten: closing the window afterwards touches
// no editor (the port's editor is gone by then).
TEST_F(MessagePaneTest, ForgottenEditorsAreNotTouchedAgain) {
  Add(0, 2, 1, "error");
  auto port = std::make_unique<EditorPort>();
  MessagePaneModel pane(40, port.get());
  pane.NextMessage();
  EXPECT_NE(pane.marked_editor(), nullptr);
  pane.ForgetEditors();
  EXPECT_EQ(pane.current_editor(), nullptr);
  EXPECT_EQ(pane.marked_editor(), nullptr);
  port->editor.AddColorRange(P(0, 0), P(1, 0), 1, 2, false);
  pane.FocusOut();
  EXPECT_NE(port->editor.ranges(), nullptr);
}

}  // namespace
