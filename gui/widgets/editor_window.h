// The source editor window: a text pane over an editor pane model, with the
// I-beam cursor, the insert or overwrite caret, typing and the editing keys,
// the clipboard as Latin-1 bytes, Save As through a file dialog and the
// editing commands' questions in message boxes.
#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <functional>
#include <memory>

#include "gui/editor/editor_pane.h"
#include "gui/widgets/text_pane_widget.h"

namespace detail {
// Built before the pane widget that shows it; owns the model or borrows it.
struct EditorModelHolder {
  explicit EditorModelHolder(std::unique_ptr<EditorPaneModel> model)
      : ownedEditorModel(std::move(model)), editorModel(ownedEditorModel.get()) {}
  explicit EditorModelHolder(EditorPaneModel& model) : editorModel(&model) {}
  std::unique_ptr<EditorPaneModel> ownedEditorModel;
  EditorPaneModel* editorModel;
};
}  // namespace detail

class EditorWindow : private detail::EditorModelHolder,
                     public TextPaneWidget,
                     public EditPrompter,
                     public TextClipboard {
 public:
  explicit EditorWindow(std::unique_ptr<EditorPaneModel> model, QWidget* parent = nullptr);
  // Over a model owned elsewhere (the workspace), which must outlive the window.
  explicit EditorWindow(EditorPaneModel& model, QWidget* parent = nullptr);
  ~EditorWindow() override;

  EditorPaneModel& editor() { return *editorModel; }

  // Commands.
  bool save();
  bool saveAs();
  void setAccessMode(EditorAccess mode);

  // EditPrompter
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  std::optional<std::string> AskSaveName(const std::string& current) override;
  // TextClipboard
  std::optional<std::string> GetText() override;
  void SetText(const std::string& text) override { SetClipboardText(text); }

  // Told the insert (true) or overwrite mode (the status bar shows it).
  std::function<void(bool insertMode)> onInsertModeChanged;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Tab is the editor's own key (a tab typed), not a move to the next widget.
  bool focusNextPrevChild(bool next) override;
  // The modal steps, apart so that tests can answer them.
  virtual int runMessageBox(QMessageBox& box) { return box.exec(); }
  virtual int runFileDialog(QFileDialog& dialog) { return dialog.exec(); }

 private:
  void Connect();
};
