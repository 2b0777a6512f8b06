// The desktop program's open documents: the source files open in editor panes
// (their buffers and editing models in one editor set) and the compiler
// message pane. The workspace owns them; it answers the message pane's
// questions about editors, tells it when an editor pane closes, and passes the
// edits of a file on to the compiler's messages about it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/editor/editor_pane.h"
#include "gui/editor/editor_set.h"
#include "gui/messages/message_pane.h"

class Workspace : public MessageWindowPort {
 public:
  Workspace();
  ~Workspace() override;
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Opens an editor pane on a file (empty: untitled), sharing the buffer of a
  // pane that shows it already. Throws xFileOpen as the buffer does.
  EditorPaneModel& OpenEditor(const std::string& name);
  // Closes an editor pane of the workspace; the message pane forgets the
  // editors it marked. A pane the workspace does not hold is ignored.
  void CloseEditor(EditorPaneModel* pane);
  // The newest editor pane of that file (compared as the buffers compare
  // names), or null.
  EditorPaneModel* EditorOf(const std::string& file) const;
  // Oldest first.
  const std::vector<std::unique_ptr<EditorPaneModel>>& editors() const { return editors_; }
  EditorSet& files() { return files_; }

  // Opens the message pane (rows: its ring's size), or reloads the open one.
  MessagePaneModel& OpenMessages(int rows);
  void CloseMessages();
  // The open message pane, or null.
  MessagePaneModel* messages() const { return messages_.get(); }

  // Told of every editor pane the workspace opens (the shell gives it a window).
  std::function<void(EditorPaneModel& pane)> onEditorOpened;

  // MessageWindowPort: the open editor of a file, else one opened for it when
  // the file exists; null when there is none.
  PaneModel* EditorForFile(const std::string& file) override;
  void ActivateEditor(PaneModel* editor) override {
    if (onActivateEditor) onActivateEditor(editor);
  }
  // Told when the message window brings an editor up.
  std::function<void(PaneModel* editor)> onActivateEditor;

 private:
  EditorSet files_;
  std::vector<std::unique_ptr<EditorPaneModel>> editors_;
  std::unique_ptr<MessagePaneModel> messages_;
};
