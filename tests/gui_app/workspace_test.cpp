#include "gui/app/workspace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "support/session_reset.h"
#include "tests/gui_editor/edit_fixture.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

class WorkspaceTest : public EditorTest {
 protected:
  WorkspaceTest() { ResetCompileSession(); }
  ~WorkspaceTest() override { ResetCompileSession(); }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The compiled file's diagnostics at (line, column).
  void Compiled(const std::string& file, const std::vector<std::pair<int, int>>& at) {
    gMainFileName = file;
    SetDiagnosticFile(gMainFileName.c_str(), 1);
    for (auto [line, column] : at) AddDiagnostic(0, line, column, "%s", "undeclared");
  }
  static std::vector<std::pair<int, int>> Lines() {
    std::vector<std::pair<int, int>> out;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) out.emplace_back(e->line, e->column);
    return out;
  }

  Workspace workspace;
};

// Editors of one file share its buffer; each opened editor is announced, and
// a closed one leaves the workspace and its set of files.
TEST_F(WorkspaceTest, EditorsOfOneFileShareItsBuffer) {
  std::string path = Write("a.c", "one\n");
  std::vector<EditorPaneModel*> announced;
  workspace.onEditorOpened = [&](EditorPaneModel& pane) { announced.push_back(&pane); };
  EditorPaneModel& first = workspace.OpenEditor(path);
  EditorPaneModel& second = workspace.OpenEditor(path);
  EditorPaneModel& untitled = workspace.OpenEditor("");
  EXPECT_EQ(announced, (std::vector<EditorPaneModel*>{&first, &second, &untitled}));
  EXPECT_EQ(first.edit().sharedBuffer(), second.edit().sharedBuffer());
  EXPECT_NE(untitled.edit().sharedBuffer(), first.edit().sharedBuffer());
  EXPECT_EQ(workspace.EditorOf(path), &second);

  workspace.CloseEditor(&second);
  EXPECT_EQ(workspace.EditorOf(path), &first);
  EXPECT_EQ(workspace.editors().size(), 2u);
  EXPECT_EQ(workspace.files().panes().size(), 2u);
  EXPECT_EQ(workspace.files().models().size(), 2u);
  workspace.CloseEditor(&first);
  EXPECT_EQ(workspace.EditorOf(path), nullptr);
}

// The message pane finds the editors of its entries through the workspace:
// the open one, else one opened on the file; a missing file gives none.
TEST_F(WorkspaceTest, TheMessagePaneOpensEditorsOfExistingFilesOnly) {
  std::string path = Write("main.c", "int x = y;\n");
  Compiled(path, {{1, 9}});
  MessagePaneModel& messages = workspace.OpenMessages(40);
  ASSERT_EQ(workspace.editors().size(), 1u);
  EXPECT_EQ(messages.current_editor(), workspace.editors()[0].get());
  EXPECT_EQ(workspace.EditorForFile(path), workspace.editors()[0].get());
  EXPECT_EQ(workspace.EditorForFile(dir.path() + "/missing.c"), nullptr);
  EXPECT_EQ(workspace.editors().size(), 1u);
  EXPECT_EQ(&workspace.OpenMessages(40), &messages);
  workspace.CloseMessages();
  EXPECT_EQ(workspace.messages(), nullptr);
}

// Closing an editor that the message pane marked makes the pane forget it:
// moving to the next message and closing the pane touch no freed editor.
TEST_F(WorkspaceTest, ClosingAMarkedEditorIsToldToTheMessagePane) {
  std::string path = Write("main.c", "a\nb\nc\n");
  Compiled(path, {{1, 1}, {3, 1}});
  MessagePaneModel& messages = workspace.OpenMessages(40);
  messages.NextMessage();
  ASSERT_NE(messages.marked_editor(), nullptr);
  workspace.CloseEditor(workspace.EditorOf(path));
  EXPECT_EQ(messages.current_editor(), nullptr);
  EXPECT_EQ(messages.marked_editor(), nullptr);
  messages.FocusOut();
  workspace.CloseMessages();
  EXPECT_EQ(workspace.messages(), nullptr);
}

// The compiler's messages about the edited file follow the edits made in its
// editor: lines opened above move them down, typing before a message's column
// on its line moves the column, deleting its line drops it (the message before
// becomes current), and edits of another file move nothing.
TEST_F(WorkspaceTest, CompilerMessagesFollowTheEditsOfTheirFile) {
  std::string path = Write("src.c", "a\nb\nc\nint x = y;\ne\nint z = w;\n");
  EditorPaneModel& pane = workspace.OpenEditor(path);
  Compiled(pane.GetFileName(), {{4, 9}, {6, 9}});
  MessagePaneModel& messages = workspace.OpenMessages(40);
  messages.NextMessage();
  ASSERT_EQ(messages.cursor(), 1);

  pane.SetCaretPosition(P(0, 0));
  pane.Char(13);
  pane.Char(13);
  EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{6, 9}, {8, 9}}));

  pane.SetCaretPosition(P(5, 4));
  for (char c : std::string("long ")) pane.Char(static_cast<unsigned char>(c));
  EXPECT_EQ(pane.edit().LineText(5), "int long x = y;");
  EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{6, 14}, {8, 9}}));

  EditorPaneModel& foreign = workspace.OpenEditor(Write("other.c", "x\n"));
  foreign.Char(13);
  EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{6, 14}, {8, 9}}));

  pane.SetSelection(P(7, 0), P(8, 0));
  pane.KeyDelete();
  EXPECT_EQ(pane.edit().LineText(7), "");
  EXPECT_EQ(Lines(), (std::vector<std::pair<int, int>>{{6, 14}}));
  EXPECT_EQ(messages.cursor(), 0);
  ASSERT_NE(messages.current(), nullptr);
  EXPECT_EQ(messages.current()->line, 6);
  EXPECT_EQ(messages.used(), 1);
}

}  // namespace
