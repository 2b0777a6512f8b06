// The pass-phrase dialog of a network board: a secret field (id103) that
// keeps the typed bytes in its own wiped buffer and shows only masks, a "do
// not ask again" box (id101), OK and Cancel. What leaves it is the digest.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <optional>

#include "gui/shellmodels/pass_phrase_entry.h"
#include "gui/shellmodels/pass_phrase_prompt.h"

class QCheckBox;

// A line that takes typed characters and Backspace only (no paste, no
// cursor moves, no undo), and never holds the text: it shows a mask per byte.
class SecretLineEdit : public QLineEdit {
 public:
  explicit SecretLineEdit(QWidget* parent = nullptr);
  PassPhraseEntry& entry() { return entry_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void ShowMasks();
  PassPhraseEntry entry_;
};

class PassPhraseDialog : public QDialog {
 public:
  explicit PassPhraseDialog(QWidget* parent = nullptr);
  ~PassPhraseDialog() override;

  // The answer after OK: the digest and the box's state; nothing otherwise.
  const std::optional<PassPhraseAnswer>& answer() const { return answer_; }
  void accept() override;
  void done(int result) override;

  // The asker for PassPhrasePrompt: runs the dialog modally over parent.
  static PassPhraseAsker Over(QWidget* parent);

 private:
  SecretLineEdit* edit_;
  QCheckBox* remember_;
  std::optional<PassPhraseAnswer> answer_;
};
