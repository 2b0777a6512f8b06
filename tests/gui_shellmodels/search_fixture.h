// An editor pane over a file of the test's text, with the search state reset
// before and after, and the editor's questions answered from a list.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "gui/editor/editor_pane.h"
#include "support/session_reset.h"
#include "tests/gui_editor/edit_fixture.h"

class SearchFixture : public EditorTest {
 protected:
  SearchFixture() { ResetCompileSession(); }
  ~SearchFixture() override { ResetCompileSession(); }
  std::unique_ptr<EditorPaneModel> Open(const std::string& text) {
    const std::string path = dir / "src.c";
    std::ofstream(path, std::ios::binary) << text;
    auto pane = EditorPaneModel::Open(path, &files);
    pane->SetCellSize(8, 16);
    pane->SetClientSize(400, 200);
    pane->edit().SetPrompter(&prompter);
    return pane;
  }
  EditorSet files;
  ListPrompter prompter;
};
