/*
 * Gives option dialogs their common frame: labelled rows, a button bar, help, and a commit step
 * that can refuse the input. Rows are added through the add methods, finish puts the buttons below
 * them, and OK and Apply both run commit_ through apply. A refusal keeps the dialog open and shows
 * its message. RangeSpinBox ties a Qt spin box to a RangeSpin, which decides the values that steps
 * lead to.
 */
#include "gui/dialogs/option_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_controls.h"
#include "gui/dialogs/latin1_text.h"

std::function<void(u32)> OptionDialog::helpOpener;

namespace {


}  // namespace

std::string FieldText(const QLineEdit* edit) { return ToBytes(edit->text()); }
std::string FieldText(const QComboBox* box) { return ToBytes(box->currentText()); }

RangeSpinBox::RangeSpinBox(RangeSpin& spin, const SpinRange& range, bool hex, QWidget* parent)
    : QSpinBox(parent), spin_(spin) {
  if (hex) {
    setDisplayIntegerBase(16);
    setSuffix(QStringLiteral("h"));
  }
  // For a logarithmic range the maximum is an exponent: 6 gives the range 1 to 64.
  setRange(range.logarithmic ? 1 : range.minimum, range.logarithmic ? (1 << range.maximum) : range.maximum);
  // Set before the connection below, so taking over the spin's value does not write it back.
  setValue(spin_.value());
  // Typed digits would be rounded as they come (64 read as 6, then 8): the
  // value changes by its steps only.
  lineEdit()->setReadOnly(true);
  connect(this, &QSpinBox::valueChanged, this, [this](int value) { Follow(value); });
}

// The spin may settle on another value than the one asked for. The box then takes that value,
// which emits valueChanged and enters here once more; the calls end when both agree.
void RangeSpinBox::Follow(int value) {
  spin_.SetValue(static_cast<u16>(value));
  if (spin_.value() != value) setValue(spin_.value());
}

// Replaces the box's fixed step: 3 makes three LineUp calls and -2 two LineDown calls. The box
// takes the result afterwards, in one change.
void RangeSpinBox::stepBy(int steps) {
  for (; steps > 0; --steps) spin_.LineUp();
  for (; steps < 0; ++steps) spin_.LineDown();
  setValue(spin_.value());
}

OptionDialog::OptionDialog(const char* title, u32 helpContext, QWidget* parent)
    : QDialog(parent), form_(new QFormLayout), helpContext_(helpContext) {
  setWindowTitle(QString::fromLatin1(title));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_);
}

// To be called once per dialog, as each call adds another button bar. A help context of 0 means no
// help: no button here, and F1 is left to QDialog.
void OptionDialog::finish(bool withApply) {
  auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
  if (withApply) buttons |= QDialogButtonBox::Apply;
  if (helpContext_ != 0) buttons |= QDialogButtonBox::Help;
  auto* box = new QDialogButtonBox(buttons, this);
  // Help is control 123 in every dialog, as scripts click it.
  if (QPushButton* help = box->button(QDialogButtonBox::Help)) Named(help, "id123");
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  if (QPushButton* apply = box->button(QDialogButtonBox::Apply))
    connect(apply, &QPushButton::clicked, this, [this] { OptionDialog::apply(); });
  connect(box, &QDialogButtonBox::helpRequested, this, [this] { openHelp(); });
  static_cast<QVBoxLayout*>(layout())->addWidget(box);
}

void OptionDialog::openHelp() {
  if (helpContext_ != 0 && helpOpener) helpOpener(helpContext_);
}

void OptionDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && helpContext_ != 0) {
    openHelp();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// True means the values were taken, or that there is no commit_ to ask. An empty message is the
// sign of success.
bool OptionDialog::apply() {
  if (!commit_) return true;
  OptionRefusal refusal = commit_();
  if (refusal.message.empty()) return true;
  // The box opens once the click that asked has returned: whoever pressed OK
  // (a user, a script) is not held inside it.
  const QString title = FromBytes(refusal.title.empty() ? ToBytes(windowTitle()) : refusal.title);
  const QString text = FromBytes(refusal.message);
  // The strings are captured by value because refusal is gone by then. With this as context, the
  // call is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this, title, text] {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.exec();
  });
  return false;
}

void OptionDialog::accept() {
  if (apply()) QDialog::accept();
}

QLineEdit* OptionDialog::addText(const char* name, const char* label, const std::string& value) {
  auto* edit = Named(new QLineEdit(FromBytes(value), this), name);
  form_->addRow(QString::fromLatin1(label), edit);
  return edit;
}

QLineEdit* OptionDialog::addShown(const char* name, const char* label, const std::string& value) {
  QLineEdit* edit = addText(name, label, value);
  edit->setReadOnly(true);
  return edit;
}

QCheckBox* OptionDialog::addCheck(const char* name, const char* label, bool on) {
  auto* box = Named(new QCheckBox(QString::fromLatin1(label), this), name);
  box->setChecked(on);
  form_->addRow(box);
  return box;
}

QComboBox* OptionDialog::addChoice(const char* name, const char* label, const std::vector<std::string>& choices,
                                   const std::string& current) {
  auto* box = Named(new QComboBox(this), name);
  for (const std::string& c : choices) box->addItem(FromBytes(c));
  // findText gives -1 for a text that is not among the choices, and the first choice is then
  // selected.
  box->setCurrentIndex(std::max(0, box->findText(FromBytes(current))));
  form_->addRow(QString::fromLatin1(label), box);
  return box;
}

RangeSpinBox* OptionDialog::addSpin(const char* name, const char* label, RangeSpin& spin, const SpinRange& range,
                                    bool hex) {
  auto* box = Named(new RangeSpinBox(spin, range, hex, this), name);
  form_->addRow(QString::fromLatin1(label), box);
  return box;
}
