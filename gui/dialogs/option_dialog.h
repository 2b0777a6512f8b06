// The base of the option dialogs: a form of named fields over a model, with
// OK (commit and close), Apply (commit and stay), Cancel (nothing committed)
// and Help (the dialog's help page, also F1). A commit that refuses a field
// shows its message in a box and keeps the dialog open. Fields are named for
// scripts and tests (README, "Desktop scripts").
#pragma once

#include <QDialog>
#include <QSpinBox>
#include <functional>
#include <string>
#include <vector>

#include "gui/optionmodels/range_spin.h"
#include "platform/types.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

// A field's refusal: the box's title and text; empty text when committed.
struct OptionRefusal {
  std::string title;
  std::string message;
};

// A spin over a RangeSpin: its arrows (and the Up, Down, Page Up and Page
// Down keys) step the spin's positions; its text shows the value and takes
// no typing. A value set (by a script) is rounded as the spin rounds it.
class RangeSpinBox : public QSpinBox {
 public:
  RangeSpinBox(RangeSpin& spin, const SpinRange& range, bool hex, QWidget* parent);
  void stepBy(int steps) override;

 private:
  void Follow(int value);
  RangeSpin& spin_;
};

class OptionDialog : public QDialog {
 public:
  OptionDialog(const char* title, u32 helpContext, QWidget* parent);

  // Reads the fields into the model and commits it.
  void setCommit(std::function<OptionRefusal()> commit) { commit_ = std::move(commit); }
  void accept() override;
  // Commits as OK does and stays open; true when committed.
  bool apply();

  QLineEdit* addText(const char* name, const char* label, const std::string& value);
  QCheckBox* addCheck(const char* name, const char* label, bool on);
  QComboBox* addChoice(const char* name, const char* label, const std::vector<std::string>& choices,
                       const std::string& current);
  RangeSpinBox* addSpin(const char* name, const char* label, RangeSpin& spin, const SpinRange& range, bool hex);
  // A read-only line of text.
  QLineEdit* addShown(const char* name, const char* label, const std::string& value);
  QFormLayout* form() { return form_; }
  // Adds the buttons (OK, Apply when asked, Cancel, Help) below the fields.
  void finish(bool withApply = true);

  // Opens a help page (the desktop's handler); tests replace it.
  static std::function<void(u32 context)> helpOpener;

 protected:
  // F1 anywhere in the dialog opens its help, as the Help button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void openHelp();

  QFormLayout* form_;
  u32 helpContext_;
  std::function<OptionRefusal()> commit_;
};

// Text of a field as the models take it.
std::string FieldText(const QLineEdit* edit);
std::string FieldText(const QComboBox* box);
