// The debugger's marks in the source editors, answered over the panes' colour
// ranges: one pane per file, opened on demand by the window that owns them.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "debug/source_editors.h"
#include "gui/panes/pane_model.h"

class PaneSourceEditors : public SourceEditors {
 public:
  // Opens an editor for a file; null when it cannot.
  using Opener = std::function<PaneModel*(const std::string& file)>;
  using Activator = std::function<void(const std::string& file)>;

  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  void SetActivator(Activator activator) { activator_ = std::move(activator); }
  // The editor of a file (null: closed).
  void SetEditor(const std::string& file, PaneModel* pane);
  PaneModel* Editor(const std::string& file) const;

  bool FindEditor(const std::string& file, bool open) override;
  void AddMark(const std::string& file, int line0, int column0, SourceMarkKind kind) override;
  void RemoveMark(const std::string& file, int line0, int column0) override;
  void RemoveAllMarks(const std::string& file) override;
  void MoveCaret(const std::string& file, int line0, int column0) override;
  void Activate(const std::string& file) override;

 private:
  std::map<std::string, PaneModel*> editors_;
  Opener opener_;
  Activator activator_;
};
