/*
 * Looks a file up among the set's models, last one first, with null for no match, and strikes out
 * departing members.
 */
#include "gui/editor/editor_set.h"

#include <algorithm>

#include "gui/editor/edit_model.h"

cBufFile* EditorSet::FindOpenBuffer(const std::string& name) const {
  for (auto it = models_.rbegin(); it != models_.rend(); ++it)
    if ((*it)->buffer().HoldsFile(name)) return &(*it)->buffer();
  return nullptr;
}

void EditorSet::Leave(EditModel* model) { std::erase(models_, model); }

void EditorSet::Leave(EditorPaneModel* pane) { std::erase(panes_, pane); }
