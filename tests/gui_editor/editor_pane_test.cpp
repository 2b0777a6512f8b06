#include "gui/editor/editor_pane.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "gui/panes/help_topic.h"
#include "gui/panes/mark_colours.h"
#include "gui/settings/app_settings.h"
#include "platform/resource_module.h"
#include "support/scoped_value.h"
#include "tests/gui_editor/edit_fixture.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

class CountingHost : public PaneHost {
 public:
  void Invalidate(const PixelRect&) override { ++invalidations; }
  void Beep() override { ++beeps; }
  void ShowHelp(const std::string& file, u32 context) override { help.emplace_back(file, context); }
  int invalidations = 0;
  int beeps = 0;
  std::vector<std::pair<std::string, u32>> help;
};

class EditorPaneTest : public EditorTest {
 protected:
  EditorSet files;
  static void Show(EditorPaneModel& pane) {
    pane.SetCellSize(8, 16);
    pane.SetClientSize(400, 200);
  }
  std::unique_ptr<EditorPaneModel> OpenWith(const std::string& text) {
    std::string path = dir.path() + "/src.c";
    std::ofstream(path, std::ios::binary) << text;
    auto pane = EditorPaneModel::Open(path, &files);
    Show(*pane);
    return pane;
  }
  static bool MarkedWith(EditorPaneModel& pane, int line, const MarkColours& colours) {
    const RangeData* data = nullptr;
    if (pane.ranges() == nullptr || !pane.ranges()->Lookup(static_cast<u32>(P(line, 0)), nullptr, &data)) return false;
    auto* pair = dynamic_cast<const ColorPair*>(data);
    return pair != nullptr && pair->foreground == colours.foreground && pair->background == colours.background;
  }
};

TEST_F(EditorPaneTest, TypingGoesThroughTheModelAndRedrawsEveryPaneOfTheBuffer) {
  auto first = OpenWith("one\ntwo\n");
  auto second = EditorPaneModel::Open(first->GetFileName(), &files);
  ASSERT_EQ(first->edit().sharedBuffer(), second->edit().sharedBuffer());
  CountingHost host;
  second->SetHost(&host);
  Show(*second);

  first->SetCaretPosition(P(1, 3));
  for (char c : std::string("!\rx")) first->Char(static_cast<unsigned char>(c));
  EXPECT_EQ(TextOf(first->edit().buffer()), "one\ntwo!\nx\n");
  EXPECT_EQ(first->GetCaretPosition(), P(2, 1));
  EXPECT_GT(host.invalidations, 0);
  EXPECT_EQ(second->GetLineCount(), 4);

  // Undo through the viewer: the typing on the new line, then the rest.
  first->Undo();
  EXPECT_EQ(TextOf(first->edit().buffer()), "one\ntwo!\n\n");
  first->Undo();
  EXPECT_EQ(TextOf(first->edit().buffer()), "one\ntwo\n");
  second->SetHost(nullptr);
}

TEST_F(EditorPaneTest, ThePanesSelectionIsWhatTypingAndCutReplace) {
  auto pane = OpenWith("alpha beta\n");
  MemoryClipboard clipboard;
  pane->edit().SetClipboard(&clipboard);
  pane->SetSelection(P(0, 6), P(0, 10));
  pane->CutSelection();
  EXPECT_EQ(clipboard.GetText().value_or(""), "beta");
  EXPECT_EQ(pane->edit().buffer().LineText(0), "alpha ");
  EXPECT_FALSE(pane->HasSelection());

  pane->SetSelection(P(0, 0), P(0, 5));
  pane->Char('Z');
  EXPECT_EQ(pane->edit().buffer().LineText(0), "Z ");
  pane->SetCaretPosition(P(0, 2));
  pane->PasteClipboard();
  EXPECT_EQ(pane->edit().buffer().LineText(0), "Z beta");
  EXPECT_EQ(pane->GetCaretPosition(), P(0, 6));
}

TEST_F(EditorPaneTest, MarksFollowTheirLinesAndGoWithThem) {
  auto pane = OpenWith("a\nb\nc\nd\ne\n");
  pane->SetBreakpointMark(2, true);
  pane->SetExecutionLine(3);
  EXPECT_TRUE(MarkedWith(*pane, 2, gBreakpointColors));
  EXPECT_TRUE(MarkedWith(*pane, 3, gExecCursorColors));
  EXPECT_FALSE(MarkedWith(*pane, 1, gBreakpointColors));

  // Enter at the start of the text pushes every line down.
  pane->SetCaretPosition(P(0, 0));
  pane->Char('\r');
  EXPECT_EQ(pane->breakpoint_marks(), std::set<int>{3});
  EXPECT_EQ(pane->execution_line(), 4);
  EXPECT_TRUE(MarkedWith(*pane, 3, gBreakpointColors));
  EXPECT_FALSE(MarkedWith(*pane, 2, gBreakpointColors));

  // Joining the marked line into the one above drops its mark; the lines
  // below come up.
  pane->SetCaretPosition(P(3, 0));
  pane->Char(8);
  EXPECT_TRUE(pane->breakpoint_marks().empty());
  EXPECT_EQ(pane->execution_line(), 3);
  EXPECT_TRUE(MarkedWith(*pane, 3, gExecCursorColors));
  EXPECT_TRUE(pane->ranges()->IsWellFormed());

  pane->SetExecutionLine(-1);
  EXPECT_FALSE(MarkedWith(*pane, 3, gExecCursorColors));
}

TEST_F(EditorPaneTest, DebugAccessMakesEveryPaneOfTheBufferReadOnlyWithTheDebugLook) {
  auto first = OpenWith("x\n");
  auto second = EditorPaneModel::Open(first->GetFileName(), &files);
  CountingHost host;
  second->SetHost(&host);
  ScopedValue editorLook(gDisplaySettings.editor, gDisplaySettings.editor);
  ScopedValue debugLook(gDisplaySettings.debugEditor, gDisplaySettings.debugEditor);
  gDisplaySettings.editor.foreground = {0, 0x112233};
  gDisplaySettings.editor.background = {0, 0x445566};
  gDisplaySettings.debugEditor.background = {0, 0x778899};
  gDisplaySettings.debugEditor.font.faceName[0] = '\0';

  first->SetAccessMode(EditorAccess::kDebugReadOnly);
  EXPECT_TRUE(second->readOnly());
  EXPECT_TRUE(second->grey_caret());
  second->Char('q');
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(first->edit().buffer().LineText(0), "x");
  PaneDisplayOptions look = first->DisplayOptions();
  EXPECT_EQ(look.foreground.colour, 0x112233u);  // the editor's, the debug one is default
  EXPECT_EQ(look.background.colour, 0x778899u);
  EXPECT_STREQ(look.font.faceName, gDisplaySettings.editor.font.faceName);
  // The other pane keeps its own look.
  EXPECT_EQ(second->access_mode(), EditorAccess::kEditable);

  first->SetAccessMode(EditorAccess::kEditable);
  second->Char('q');
  EXPECT_EQ(first->edit().buffer().LineText(0), "qx");
  EXPECT_FALSE(second->grey_caret());
  second->SetHost(nullptr);
}

TEST_F(EditorPaneTest, ReplaceAsksThroughThePrompterForEachMatch) {
  auto pane = OpenWith("ab ab ab\n");
  ListPrompter prompter({kAnswerYes, kAnswerNo, kAnswerYes});
  pane->edit().SetPrompter(&prompter);
  pane->SetCaretPosition(P(0, 0));
  ReplaceRequest request{"ab", "xyz", true, false, false};
  EXPECT_EQ(pane->Replace(request), 2);
  EXPECT_EQ(prompter.asked.size(), 3u);
  EXPECT_EQ(pane->edit().buffer().LineText(0), "xyz ab xyz");
  EXPECT_TRUE(ui.boxes.empty());

  // Nothing left to find: the not-found message goes to the prompter too.
  EXPECT_EQ(pane->Find("zzz"), -1);
  ASSERT_EQ(prompter.asked.size(), 4u);
  EXPECT_EQ(prompter.asked.back(), "not found: zzz");

  pane->SetCaretPosition(P(0, 0));
  EXPECT_EQ(pane->Find("ab"), P(0, 4));
  EXPECT_EQ(pane->SelectionStart(), P(0, 4));
  EXPECT_EQ(pane->SelectionStop(), P(0, 6));
  EXPECT_EQ(pane->SearchAgain(), -1);
}

TEST_F(EditorPaneTest, GoToLineCountsFromOneAndBeepsOutsideTheText) {
  auto pane = OpenWith("a\nb\nc");
  CountingHost host;
  pane->SetHost(&host);
  EXPECT_TRUE(pane->GoToLine(3));
  EXPECT_EQ(pane->GetCaretPosition(), P(2, 0));
  EXPECT_FALSE(pane->GoToLine(4));
  EXPECT_FALSE(pane->GoToLine(0));
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(pane->GetCaretPosition(), P(2, 0));
  pane->SetHost(nullptr);
}

// Closing the pane that opened a buffer leaves the buffer to the others: a
// pane opened later on the same file still shares it, every edit redraws the
// panes that remain, and the last pane keeps a live buffer.
TEST_F(EditorPaneTest, PanesOpenedAfterTheFirstClosedStillShareTheBuffer) {
  auto first = OpenWith("one\n");
  auto second = EditorPaneModel::Open(first->GetFileName(), &files);
  first.reset();
  auto third = EditorPaneModel::Open(second->GetFileName(), &files);
  ASSERT_EQ(second->edit().sharedBuffer(), third->edit().sharedBuffer());
  CountingHost host;
  second->SetHost(&host);
  Show(*second);
  third->SetCaretPosition(P(0, 3));
  third->Char('!');
  EXPECT_EQ(second->edit().LineText(0), "one!");
  EXPECT_GT(host.invalidations, 0);
  second->SetHost(nullptr);
  second.reset();
  third->Char('?');
  EXPECT_EQ(third->edit().LineText(0), "one!?");
  EXPECT_TRUE(third->Save());
}

// F1 and the help command ask the window for the editor's topic of the help
// file the settings name; the topic is a page beside the help file.
TEST_F(EditorPaneTest, HelpShowsTheEditorsTopic) {
  auto pane = OpenWith("x\n");
  CountingHost host;
  pane->SetHost(&host);
  EXPECT_TRUE(pane->Help());
  ASSERT_EQ(host.help.size(), 1u);
  EXPECT_EQ(host.help[0].first, std::string(gPersonalitySettings.helpFile));
  EXPECT_EQ(host.help[0].second, 0x2000000u);
  pane->SetHost(nullptr);

  // The guide's pages lie in docs beside the help file; a context without a
  // page of its own names its number.
  EXPECT_EQ(HelpTopicPage("/opt/vek/vek.hlp", kEditorHelpContext), "/opt/vek/docs/desktop.html");
  EXPECT_EQ(HelpTopicPage("vek.hlp", 0x1001000), ProgramDirectory() + "docs/topic-01001000.html");
  EXPECT_EQ(HelpTopicPage("vek.hlp", kContentsHelpContext), ProgramDirectory() + "docs/index.html");
}

}  // namespace
