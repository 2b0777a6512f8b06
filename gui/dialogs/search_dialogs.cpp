/*
 * Builds the find, replace and go-to dialogs from their models and writes the user's input back.
 * The find text goes into the model at each edit, because the model decides from it whether OK is
 * enabled; the check boxes are read when the dialog closes. Find and go-to hand over their input
 * in accept, while replace does so in done, since it must also tell its model about a cancel. Each
 * static Run keeps the dialog on the stack, so the model has to outlive only that call.
 */
#include "gui/dialogs/search_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_controls.h"
#include "gui/dialogs/latin1_text.h"
#include "gui/shellmodels/search_state.h"

namespace {


// An editable combo box listing a history newest first, showing the text.
QComboBox* HistoryBox(QWidget* parent, const char* id, const std::vector<std::string>& history,
                      const std::string& text) {
  auto* box = HistoryCombo(parent, id, static_cast<int>(kSearchTextMax));
  for (const std::string& entry : history) box->addItem(FromBytes(entry));
  // Set after the items are in, because an empty combo box takes its first added item as the
  // current text.
  box->setCurrentText(FromBytes(text));
  // With the whole text selected, the first typed character replaces it.
  box->lineEdit()->selectAll();
  return box;
}

QCheckBox* Check(QWidget* parent, const char* id, const char* label, bool on) {
  auto* box = Named(new QCheckBox(QString::fromLatin1(label), parent), id);
  box->setChecked(on);
  return box;
}

// Hands the OK button out through ok, so that the caller can enable and disable it later.
QDialogButtonBox* OkCancel(QDialog* dialog, QPushButton** ok) {
  auto* buttons = OkCancelButtons(dialog);
  *ok = buttons->button(QDialogButtonBox::Ok);
  return buttons;
}

}  // namespace

// ---------------------------------------------------------------- find

FindDialog::FindDialog(FindDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("Find"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  text_ = HistoryBox(this, "id101", model.history(), model.text);
  form->addRow(QStringLiteral("&Find:"), text_);
  layout->addLayout(form);
  matchCase_ = Check(this, "id102", "Match &case", model.matchCase);
  wholeWord_ = Check(this, "id106", "&Whole words", model.wholeWord);
  backward_ = Check(this, "id104", "Search &backward", model.backward);
  fromCaret_ = Check(this, "id105", "From c&ursor", model.fromCaret);
  for (QCheckBox* box : {matchCase_, wholeWord_, backward_, fromCaret_}) layout->addWidget(box);
  layout->addWidget(OkCancel(this, &ok_));
  // Connected only now that ok_ exists, since UpdateEnabling uses it. The text set while building
  // the combo box raised no call, so the first state is worked out by hand below.
  connect(text_, &QComboBox::editTextChanged, this, [this] { UpdateEnabling(); });
  UpdateEnabling();
  text_->setFocus();
}

void FindDialog::UpdateEnabling() {
  // The model judges its own text, so that is updated before CanAccept is asked. The typed text
  // therefore stays in the model even after Cancel, unlike the check boxes.
  model_.text = ToBytes(text_->currentText());
  ok_->setEnabled(model_.CanAccept());
}

void FindDialog::accept() {
  model_.text = ToBytes(text_->currentText());
  // The test is repeated for calls of accept that do not come from the enabled button; the dialog
  // then stays open.
  if (!model_.CanAccept()) return;
  model_.matchCase = matchCase_->isChecked();
  model_.wholeWord = wholeWord_->isChecked();
  model_.backward = backward_->isChecked();
  model_.fromCaret = fromCaret_->isChecked();
  model_.Accept();
  QDialog::accept();
}

bool FindDialog::Run(QWidget* parent, FindDialogModel& model) {
  FindDialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- replace

ReplaceDialog::ReplaceDialog(ReplaceDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("Replace"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  find_ = HistoryBox(this, "id101", model.findHistory(), model.find);
  replacement_ = HistoryBox(this, "id102", model.replaceHistory(), model.replacement);
  form->addRow(QStringLiteral("&Find:"), find_);
  form->addRow(QStringLiteral("&Replace with:"), replacement_);
  layout->addLayout(form);
  matchCase_ = Check(this, "id103", "Match &case", model.matchCase);
  wholeWord_ = Check(this, "id110", "&Whole words", model.wholeWord);
  backward_ = Check(this, "id105", "Search &backward", model.backward);
  noPrompt_ = Check(this, "id106", "&No prompt", model.noPrompt);
  fromCaret_ = Check(this, "id108", "From c&ursor", model.fromCaret);
  inSelection_ = Check(this, "id109", "In &selection", model.inSelection);
  inSelection_->setEnabled(model.inSelectionEnabled());
  for (QCheckBox* box : {matchCase_, wholeWord_, backward_, noPrompt_, fromCaret_, inSelection_})
    layout->addWidget(box);
  QDialogButtonBox* buttons = OkCancel(this, &ok_);
  // A button with the action role makes the button box emit neither accepted nor rejected, so its
  // click needs a handler of its own.
  replaceAllButton_ = Named(buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole), "id107");
  connect(replaceAllButton_, &QPushButton::clicked, this, [this] {
    // Set before accept, which ends in done, where the flag turns the result from kOk into
    // kReplaceAll.
    replaceAll_ = true;
    accept();
  });
  layout->addWidget(buttons);
  connect(find_, &QComboBox::editTextChanged, this, [this] { UpdateEnabling(); });
  UpdateEnabling();
  find_->setFocus();
}

void ReplaceDialog::UpdateEnabling() {
  model_.find = ToBytes(find_->currentText());
  ok_->setEnabled(model_.CanAccept());
  // Replace All follows the same condition as OK, as both need a text the model accepts.
  replaceAllButton_->setEnabled(model_.CanAccept());
}

void ReplaceDialog::done(int code) {
  // OK, Replace All, Cancel and Escape all arrive here, because QDialog's accept and reject call
  // done. The texts and boxes are thus stored in the model after a cancel too.
  model_.find = ToBytes(find_->currentText());
  model_.replacement = ToBytes(replacement_->currentText());
  // Refusing an accept means returning before QDialog::done, which leaves the dialog open and the
  // model not closed.
  if (code == QDialog::Accepted && !model_.CanAccept()) return;
  model_.matchCase = matchCase_->isChecked();
  model_.wholeWord = wholeWord_->isChecked();
  model_.backward = backward_->isChecked();
  model_.noPrompt = noPrompt_->isChecked();
  model_.fromCaret = fromCaret_->isChecked();
  model_.inSelection = inSelection_->isChecked();
  // Escape gives kCancel whatever the flag says; an accepted close gives kReplaceAll after that
  // button and kOk otherwise.
  result_ = code != QDialog::Accepted ? DialogResult::kCancel
            : replaceAll_             ? DialogResult::kReplaceAll
                                      : DialogResult::kOk;
  model_.Close(result_);
  QDialog::done(code);
}

DialogResult ReplaceDialog::Run(QWidget* parent, ReplaceDialogModel& model) {
  ReplaceDialog dialog(model, parent);
  // The code from exec is not used, since it cannot tell OK from Replace All; result_ can.
  dialog.exec();
  return dialog.result();
}

// ---------------------------------------------------------------- go to

GotoDialog::GotoDialog(GotoDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("Go to Line"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  line_ = Named(new QLineEdit(FromBytes(model.text()), this), "id101");
  line_->setMaxLength(static_cast<int>(GotoDialogModel::kMaxText));
  form->addRow(QStringLiteral("&Line number:"), line_);
  layout->addLayout(form);
  // Kept only to satisfy OkCancel: this dialog leaves its OK button enabled for any text.
  QPushButton* ok = nullptr;
  layout->addWidget(OkCancel(this, &ok));
  line_->setFocus();
}

void GotoDialog::accept() {
  // The text reaches the model only on OK, so a cancel leaves the model as it was.
  model_.SetText(ToBytes(line_->text()));
  QDialog::accept();
}

bool GotoDialog::Run(QWidget* parent, GotoDialogModel& model) {
  GotoDialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}
