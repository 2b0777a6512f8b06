/*
 * Reads and fills an open dialog through its Qt widgets, without knowing which dialog it is.
 * DescribeDialog and AnswerDialog both branch on the dialog's kind: message box, file dialog, or
 * any other. For other dialogs both go through Fields, so a name printed by the first is one the
 * second can look up, and ValueOf and SetValue use the same text form for a value. Failures come
 * back as text, and an empty string means success.
 */
#include "gui/shell/dialog_answer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

std::string Bytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

// Widgets without an object name cannot be addressed, and the qt_ prefix marks parts Qt makes
// itself, such as the line edit inside a spin box, which would otherwise be listed as a second
// field.
bool IsField(const QWidget* w) {
  const QString name = w->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QSpinBox*>(w) != nullptr;
}

// Plain push buttons are left out because they hold no value; only checkable buttons count. A file
// dialog yields an empty list, which keeps its inner widgets out of reach.
QList<QWidget*> Fields(QDialog& dialog) {
  QList<QWidget*> fields;
  if (qobject_cast<QFileDialog*>(&dialog) != nullptr) return fields;
  for (QWidget* w : dialog.findChildren<QWidget*>())
    if (IsField(w) && (qobject_cast<QAbstractButton*>(w) == nullptr ||
                       qobject_cast<QAbstractButton*>(w)->isCheckable()))
      fields.push_back(w);
  return fields;
}

QString ValueOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
  return {};
}

// Returns false, leaving the widget as it was, when the value does not suit its kind. A check box
// or radio button takes just "0" or "1", the same text ValueOf gives.
bool SetValue(QWidget* w, const QString& value) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(value);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable()) {
      c->setEditText(value);
    } else {
      // A fixed list takes only the text of an existing item, matched whole and with its case.
      int index = c->findText(value);
      if (index < 0) return false;
      c->setCurrentIndex(index);
    }
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (value != QLatin1String("0") && value != QLatin1String("1")) return false;
    b->setChecked(value == QLatin1String("1"));
  } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
    bool ok = false;
    // The whole text must be a number: "12" is taken, "12a" is refused. A number outside the spin
    // box's range is then brought to the nearest limit by setValue.
    int n = value.toInt(&ok);
    if (!ok) return false;
    s->setValue(n);
  }
  return true;
}

// Clicking the real button closes the box with that button as its result, as a user's click would.
// kKeep has no entry in the table, so it ends in the same refusal as a button the box lacks.
std::string AnswerMessageBox(QMessageBox& box, AnswerButton button) {
  static constexpr std::pair<AnswerButton, QMessageBox::StandardButton> kButtons[] = {
      {AnswerButton::kOk, QMessageBox::Ok},
      {AnswerButton::kCancel, QMessageBox::Cancel},
      {AnswerButton::kYes, QMessageBox::Yes},
      {AnswerButton::kNo, QMessageBox::No}};
  for (const auto& [answer, standard] : kButtons) {
    if (answer != button) continue;
    QAbstractButton* b = box.button(standard);
    if (b == nullptr) return "the box has no such button";
    b->click();
    return {};
  }
  return "the box has no such button";
}

}  // namespace

std::string DescribeDialog(QDialog& dialog) {
  std::string text = "dialog: " + Bytes(dialog.windowTitle()) + "\n";
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) return text + "  text: " + Bytes(box->text()) + "\n";
  if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
    QStringList selected = files->selectedFiles();
    return text + "  file=" + (selected.isEmpty() ? std::string() : Bytes(selected.front())) + "\n";
  }
  for (QWidget* w : Fields(dialog)) text += "  " + Bytes(w->objectName()) + "=" + Bytes(ValueOf(w)) + "\n";
  return text;
}

std::string AnswerDialog(QDialog& dialog, const std::vector<std::pair<std::string, std::string>>& fields,
                         AnswerButton button) {
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  if (box != nullptr) {
    if (!fields.empty()) return "a message box has no fields";
    return AnswerMessageBox(*box, button);
  }
  // Checked before the loop, so a wrong button is refused while the fields are still untouched.
  if (button == AnswerButton::kYes || button == AnswerButton::kNo) return "yes and no answer message boxes";
  auto* files = qobject_cast<QFileDialog*>(&dialog);
  if (button == AnswerButton::kKeep && files != nullptr) return "a file dialog is not kept open";
  // Fields are set in the order given. The first one that fails ends the call: the earlier ones
  // keep their new values and the dialog stays open.
  for (const auto& [name, value] : fields) {
    const QString text = QString::fromLocal8Bit(value.c_str());
    if (files != nullptr && name == "file") {
      // A relative name is taken from the program's working folder. The
      // dialog may still be settling its own first selection: its name field
      // is set as well, so that OK reads this name and no other.
      const QString path = QDir::current().absoluteFilePath(text);
      files->selectFile(path);
      if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(path);
      continue;
    }
    QWidget* field = nullptr;
    // The widgets are gathered again for each name, since setting an earlier field may have
    // changed the dialog. If two share a name, the last one found is used. In a file dialog the
    // list is empty, so a name other than "file" is reported as no field.
    for (QWidget* w : Fields(dialog))
      if (w->objectName() == QString::fromLatin1(name.c_str())) field = w;
    if (field == nullptr) return "no field " + name;
    if (!SetValue(field, text)) return "field " + name + " cannot take " + value;
  }
  if (button == AnswerButton::kKeep) return {};
  if (button == AnswerButton::kCancel) {
    dialog.reject();
    return {};
  }
  // Clicking OK runs whatever the dialog connected to that button, which a direct accept() would
  // bypass. Dialogs without a standard OK button fall through to accept().
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
      ok->click();
      return {};
    }
  }
  dialog.accept();
  return {};
}
