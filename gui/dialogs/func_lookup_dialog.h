// The function lookup and insert dialog and the library function browser:
// thin views over gui/shellmodels/func_lookup.h and func_browser.h. The
// lookup is modeless: its upper pane shows the description block as
// written; the parameter view steps through the parameters beside an
// editable argument pane, and OK there writes the call into the editor it
// was opened from. The browser is modal and leaves its choice in
// gBrowseResult. Controls are named by their ids (id101 ...).
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <memory>
#include <optional>

#include "gui/shellmodels/func_browser.h"
#include "gui/shellmodels/func_lookup.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class FuncLookupDialog : public QDialog {
 public:
  FuncLookupDialog(std::unique_ptr<FuncLookupModel> model, QWidget* parent = nullptr);

  FuncLookupModel& model() { return *model_; }
  // The texts shown: the lookup pane's, and the argument pane's.
  QString lookupText() const;
  QString argumentText() const;
  void setArgumentText(const QString& text);
  void setParameterView(bool on);
  void next();
  void previous();
  // The look of its text panes: a font, and colours unless left default.
  struct Look {
    QFont font;
    std::optional<QColor> text, background, selectionText, selectionBackground;
  };
  void applyLook(const Look& look);
  // What the browse button does (opens a further dialog) and what the print
  // button does (prints the description block); none: nothing.
  std::function<void()> onBrowse;
  std::function<void()> onPrint;
  // What the Help button of the lookup and the browser opens for the
  // function shown or chosen (empty: none is), set by the shell; none: the
  // button does nothing.
  static std::function<void(const std::string& function)> helpOpener;
  void accept() override;
  // OK in the parameter view: the call written into the editor, or empty
  // when the dialog writes nothing there. The dialog closes.
  std::string insertCall();

 private:
  void ShowParameter();
  std::string PaneText() const;

  std::unique_ptr<FuncLookupModel> model_;
  QPlainTextEdit* lookup_;
  QRadioButton* descriptionView_;
  QRadioButton* parameterView_;
  QWidget* parameters_;
  QLineEdit* number_;
  QLineEdit* type_;
  QLineEdit* name_;
  QPlainTextEdit* description_;
  QPlainTextEdit* argument_;
};

class FuncBrowserDialog : public QDialog {
 public:
  FuncBrowserDialog(FuncBrowserModel& model, QWidget* parent = nullptr);
  // Runs the dialog modally; true after OK with a choice.
  static bool Run(QWidget* parent, FuncBrowserModel& model);
  void accept() override;
  // Shows the functions of one library (empty: all).
  void setLibrary(const QString& library);
  QStringList entries() const;

 private:
  void Fill();
  FuncBrowserModel& model_;
  QListWidget* categories_;
  QComboBox* library_;
  QComboBox* functions_;
};
