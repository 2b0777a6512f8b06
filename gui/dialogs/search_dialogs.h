// The find, replace and go-to dialogs: thin views over the models of
// gui/shellmodels/search_dialogs.h. Each fills its controls from its model,
// keeps OK enabled as the model says, and hands the input back when it
// closes. Controls are named by their ids (id101 ...) for tests and scripts.
//
//   FindDialogModel find(SearchContextOf(pane));
//   if (FindDialog::Run(parent, find)) find.Run(pane);
//   ReplaceDialogModel replace(SearchContextOf(pane));
//   DialogResult r = ReplaceDialog::Run(parent, replace);   // the model is closed
//   replace.Run(pane, r);
//   GotoDialogModel go;
//   if (GotoDialog::Run(parent, go)) go.Run(pane);
#pragma once

#include <QDialog>

#include "gui/shellmodels/search_dialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class FindDialog : public QDialog {
 public:
  FindDialog(FindDialogModel& model, QWidget* parent = nullptr);
  // Runs the dialog modally; true after OK (the model accepted).
  static bool Run(QWidget* parent, FindDialogModel& model);
  void accept() override;

 private:
  void UpdateEnabling();
  FindDialogModel& model_;
  QComboBox* text_;
  QCheckBox* matchCase_;
  QCheckBox* backward_;
  QCheckBox* fromCaret_;
  QCheckBox* wholeWord_;
  QPushButton* ok_;
};

class ReplaceDialog : public QDialog {
 public:
  ReplaceDialog(ReplaceDialogModel& model, QWidget* parent = nullptr);
  // Runs the dialog modally and closes the model with the result.
  static DialogResult Run(QWidget* parent, ReplaceDialogModel& model);
  DialogResult result() const { return result_; }
  void done(int code) override;

 private:
  void UpdateEnabling();
  ReplaceDialogModel& model_;
  DialogResult result_ = DialogResult::kCancel;
  bool replaceAll_ = false;
  QComboBox* find_;
  QComboBox* replacement_;
  QCheckBox* matchCase_;
  QCheckBox* backward_;
  QCheckBox* noPrompt_;
  QCheckBox* fromCaret_;
  QCheckBox* inSelection_;
  QCheckBox* wholeWord_;
  QPushButton* ok_;
  QPushButton* replaceAllButton_;
};

class GotoDialog : public QDialog {
 public:
  GotoDialog(GotoDialogModel& model, QWidget* parent = nullptr);
  static bool Run(QWidget* parent, GotoDialogModel& model);
  void accept() override;

 private:
  GotoDialogModel& model_;
  QLineEdit* line_;
};
