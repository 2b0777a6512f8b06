/*
 * Asks for a pass phrase without putting its characters in the text field: keys go into a separate
 * entry and the field shows only masks. Accepting turns the entry into a digest, and closing in
 * any way clears entry and field. Over wraps this in a function that opens the dialog on demand.
 */
#include "gui/dialogs/pass_phrase_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_controls.h"

// Turns off input methods, drops and the context menu, which could put text into the field without
// passing through keyPressEvent.
SecretLineEdit::SecretLineEdit(QWidget* parent) : QLineEdit(parent) {
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void SecretLineEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
      key == Qt::Key_Backtab) {
    event->ignore();  // the dialog's
    return;
  }
  if (key == Qt::Key_Backspace) {
    entry_.Backspace();
  } else if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
    // No paste, copy, undo or other editing: the field holds masks only.
  } else {
    const QString typed = event->text();
    for (QChar c : typed) {
      const char16_t unit = c.unicode();
      // Each character becomes one byte: U+00E9 is kept as 0xE9, while U+20AC and control
      // characters are dropped.
      if (unit >= 0x20 && unit <= 0xFF && unit != 0x7F) entry_.Append(static_cast<char>(unit));
    }
  }
  ShowMasks();
  event->accept();
}

void SecretLineEdit::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

void SecretLineEdit::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }

void SecretLineEdit::ShowMasks() { setText(QString::fromLatin1(entry_.Masked().c_str())); }

PassPhraseDialog::PassPhraseDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Board Pass Phrase"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("The board asks for its pass phrase:"), this));
  edit_ = new SecretLineEdit(this);
  edit_->setObjectName(QStringLiteral("id103"));
  layout->addWidget(edit_);
  remember_ = new QCheckBox(QStringLiteral("Do not ask again while the program runs"), this);
  remember_->setObjectName(QStringLiteral("id101"));
  layout->addWidget(remember_);
  auto* buttons = OkCancelButtons(this);
  layout->addWidget(buttons);
  edit_->setFocus();
}

// Wipes this object's copy of the digest only.
PassPhraseDialog::~PassPhraseDialog() {
  if (answer_) WipeSecret(answer_->digest.data(), answer_->digest.size());
}

void PassPhraseDialog::accept() {
  // Must precede QDialog::accept, which calls done, and done clears the entry.
  answer_ = PassPhraseAnswer{edit_->entry().TakeDigest(), remember_->isChecked()};
  QDialog::accept();
}

void PassPhraseDialog::done(int result) {
  edit_->entry().Clear();
  edit_->clear();
  QDialog::done(result);
}

// The guarded pointer turns null if the parent is destroyed first; the dialog then opens without a
// parent.
PassPhraseAsker PassPhraseDialog::Over(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return [owner]() -> std::optional<PassPhraseAnswer> {
    PassPhraseDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The result is built before the dialog's destructor wipes answer_.
    return dialog.answer();
  };
}
