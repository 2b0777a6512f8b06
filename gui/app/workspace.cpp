/*
 * Keeps the open editor panes and one message pane that works with them. Edits reported by the
 * editor set shift the positions of the messages, and the message pane, made with this workspace
 * as its port, gets its editors through EditorForFile. Closing an editor tells the message pane
 * first.
 */
#include "gui/app/workspace.h"

#include <algorithm>

#include "platform/path_resolver.h"
#include "support/xerr.h"

Workspace::Workspace() {
  files_.onEdited = [this](const std::string& file, i32 from, i32 oldEnd, i32 newEnd) {
    // The compiler's messages about the file keep to their text.
    MessagePaneModel::ShiftMessages(file, from, oldEnd, newEnd, messages_.get());
  };
}

Workspace::~Workspace() {
  // Messages go while the editors still exist, and the editors go before files_, whose address
  // they were opened with.
  messages_.reset();
  editors_.clear();
}

EditorPaneModel& Workspace::OpenEditor(const std::string& name) {
  editors_.push_back(EditorPaneModel::Open(name, &files_));
  EditorPaneModel& pane = *editors_.back();
  if (onEditorOpened) onEditorOpened(pane);
  return pane;
}

void Workspace::CloseEditor(EditorPaneModel* pane) {
  auto it = std::find_if(editors_.begin(), editors_.end(), [pane](const auto& p) { return p.get() == pane; });
  if (it == editors_.end()) return;
  if (messages_ != nullptr) messages_->ForgetEditors();
  editors_.erase(it);
}

EditorPaneModel* Workspace::EditorOf(const std::string& file) const {
  // OpenEditor appends, so searching from the back finds the newest pane.
  for (auto it = editors_.rbegin(); it != editors_.rend(); ++it)
    if ((*it)->edit().buffer().HoldsFile(file)) return it->get();
  return nullptr;
}

MessagePaneModel& Workspace::OpenMessages(int rows) {
  if (messages_ == nullptr) {
    messages_ = std::make_unique<MessagePaneModel>(rows, this);
  } else {
    messages_->Reload();
  }
  return *messages_;
}

void Workspace::CloseMessages() {
  if (messages_ != nullptr && messages_->CanClose()) messages_.reset();
}

PaneModel* Workspace::EditorForFile(const std::string& file) {
  if (file.empty()) return nullptr;
  if (EditorPaneModel* open = EditorOf(file)) return open;
  // Loading a missing file can succeed with an empty buffer, so without this check a stale name
  // would open an empty pane.
  if (!ResolveExistingPath(file)) return nullptr;
  try {
    return &OpenEditor(file);
  } catch (const xErr&) {
    return nullptr;
  }
}
