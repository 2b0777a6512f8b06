// The source files open together: the editing models and editor panes of one
// workspace. Opening a file that a model of the set shows shares its buffer,
// saving under a name another buffer of the set holds takes that buffer's
// place, and an edit in one pane redraws every pane of the buffer. Models and
// panes join the set they are made with and leave it when destroyed; the set
// outlives them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

class cBufFile;
class EditModel;
class EditorPaneModel;

class EditorSet {
 public:
  EditorSet() = default;
  EditorSet(const EditorSet&) = delete;
  EditorSet& operator=(const EditorSet&) = delete;

  // The buffer of the newest model that holds that file (cBufFile::HoldsFile:
  // the same file, or the same name with its letter case); untitled buffers
  // are never found.
  cBufFile* FindOpenBuffer(const std::string& name) const;

  // Oldest first.
  const std::vector<EditModel*>& models() const { return models_; }
  const std::vector<EditorPaneModel*>& panes() const { return panes_; }

  // Told after the text of a file between from and oldEnd became the text up
  // to newEnd through one of the set's panes.
  std::function<void(const std::string& file, i32 from, i32 oldEnd, i32 newEnd)> onEdited;

 private:
  friend class EditModel;
  friend class EditorPaneModel;
  void Join(EditModel* model) { models_.push_back(model); }
  void Leave(EditModel* model);
  void Join(EditorPaneModel* pane) { panes_.push_back(pane); }
  void Leave(EditorPaneModel* pane);

  std::vector<EditModel*> models_;
  std::vector<EditorPaneModel*> panes_;
};
