// The watch dialog and the dump dialog: thin views over the watch lists'
// model and the dump dialog's model. Controls are named by their ids (id101
// ...) for tests and scripts.
//
//   WatchDialog::Run(parent, watches, limit, pc, selectedText, runWatches);
//   DumpDialogModel dump(flashSize);
//   DumpDialog::Run(parent, dump, services);
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "gui/datamodels/board_request.h"
#include "gui/datamodels/watch_window_model.h"
#include "gui/shellmodels/dump_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Adds watches (the newest first in its list), deletes the newest, and on OK
// evaluates a new text once; the board's limit of watches is kept.
class WatchDialog : public QDialog {
 public:
  // How the dialog ended: Cancel, OK without a text, OK with one.
  enum Ending { kCancelled = 0, kWithoutText = 2, kWithText = 3 };

  // runWatches: asks the board for the watches' values (after an Add, so
  // that the new watch shows its value at once).
  // request: what Add and Delete ask of the board goes through it; when
  // the link failed, the dialog closes as cancelled.
  WatchDialog(WatchWindowModel& watches, int limit, ADDR24 pc, const std::string& initial, QWidget* parent = nullptr,
              std::function<void()> runWatches = {}, BoardRequest request = {});
  // Runs the dialog modally, then: a text that is a watch, or none, runs the
  // watches; a new text is evaluated once (true: its value comes with the
  // results now asked for); Cancel does nothing. Each Add runs the watches.
  static bool Run(QWidget* parent, WatchWindowModel& watches, int limit, ADDR24 pc, const std::string& initial,
                  const std::function<void()>& runWatches, const BoardRequest& request = {});
  std::string text() const;
  void accept() override;

 private:
  void Add();
  void DeleteNewest();
  bool AtLimit();
  void UpdateEnabling();

  WatchWindowModel& watches_;
  int limit_;
  ADDR24 pc_;
  QComboBox* text_;
  QListWidget* list_;
  QPushButton* add_;
  QPushButton* delete_;
  std::function<void()> runWatches_;
  BoardRequest request_;
};

class DumpDialog : public QDialog {
 public:
  DumpDialog(DumpDialogModel& model, DumpDialogServices& services, QWidget* parent = nullptr);
  // Runs the dialog modally; true when it closed by OK.
  static bool Run(QWidget* parent, DumpDialogModel& model, DumpDialogServices& services);
  void accept() override;

 protected:
  // The Browse button's file dialog; empty when cancelled.
  virtual std::string chooseFile();

 private:
  void ToModel();
  void FromModel();

  DumpDialogModel& model_;
  DumpDialogServices& services_;
  QComboBox* address_;
  QCheckBox* toFile_;
  QComboBox* file_;
  QLineEdit* count_;
  QRadioButton* logical_;
  QRadioButton* physical_;
  QRadioButton* wholeFlash_;
  QPushButton* browse_;
};
