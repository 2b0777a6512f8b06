/*
 * Turns Qt key events into edits of the model and serves as that model's prompter and clipboard.
 * Both constructors end in Connect, which registers the window with the model, and the destructor
 * undoes this. Saving and typing run inside Guarded, with a result variable set beforehand that
 * keeps its value if the work does not finish.
 */
#include "gui/widgets/editor_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "gui/shellmodels/own_file_lock.h"
#include "gui/widgets/message_box.h"
#include "platform/ui_facade.h"

EditorWindow::EditorWindow(std::unique_ptr<EditorPaneModel> model, QWidget* parent)
    : EditorModelHolder(std::move(model)), TextPaneWidget(*editorModel, parent) {
  Connect();
}

EditorWindow::EditorWindow(EditorPaneModel& model, QWidget* parent)
    : EditorModelHolder(model), TextPaneWidget(*editorModel, parent) {
  Connect();
}

void EditorWindow::Connect() {
  viewport()->setCursor(Qt::IBeamCursor);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  followLook([this] { return PaneStyleFrom(editorModel->DisplayOptions()); });
  editorModel->edit().SetPrompter(this);
  editorModel->edit().SetClipboard(this);
  // The callback is tested at each change of mode, because onInsertModeChanged is empty until an
  // owner sets it, and calling an empty std::function throws.
  editorModel->onInsertMode = [this](bool insert) {
    if (onInsertModeChanged) onInsertModeChanged(insert);
  };
}

// A borrowed model outlives the window, so its pointers and callback to this window must be
// cleared. An owned model is still alive here, as bases are destroyed after this body.
EditorWindow::~EditorWindow() {
  editorModel->edit().SetPrompter(nullptr);
  editorModel->edit().SetClipboard(nullptr);
  editorModel->onInsertMode = nullptr;
}

bool EditorWindow::save() {
  bool ok = false;
  Guarded([&] { ok = WithOwnExecutableUnlocked([&] { return editorModel->Save(); }); });
  return ok;
}

bool EditorWindow::saveAs() {
  bool ok = false;
  // The program's own file is free while the dialog and the write run.
  Guarded([&] {
    ok = WithOwnExecutableUnlocked([&] {
      // A cancelled dialog gives no name: SaveAs is then skipped and the result is false. An
      // untitled model passes an empty name, which leaves nothing preselected.
      std::optional<std::string> name =
          AskSaveName(editorModel->IsUntitled() ? std::string() : editorModel->GetFileName());
      return name && editorModel->SaveAs(*name);
    });
  });
  return ok;
}

void EditorWindow::setAccessMode(EditorAccess mode) {
  editorModel->SetAccessMode(mode);
  reapplyLook();
}

int EditorWindow::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(this);
  SetUpMessageBox(box, text, caption, flags);
  return MessageBoxAnswer(runMessageBox(box));
}

std::optional<std::string> EditorWindow::AskSaveName(const std::string& current) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // File names use the local 8-bit coding both ways, unlike message texts, which are Latin-1.
  if (!current.empty()) dialog.selectFile(QString::fromLocal8Bit(current.data(), static_cast<qsizetype>(current.size())));
  if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QByteArray name = dialog.selectedFiles().front().toLocal8Bit();
  return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

std::optional<std::string> EditorWindow::GetText() {
  QString text = QGuiApplication::clipboard()->text();
  // A null string means the clipboard holds no text, which differs from an empty text.
  if (text.isNull()) return std::nullopt;
  QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool EditorWindow::focusNextPrevChild(bool) { return false; }

void EditorWindow::keyPressEvent(QKeyEvent* event) {
  // Dropping the keypad flag lets keypad Enter and digits act like those of the main block.
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  bool handled = true;
  Guarded([&] {
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Insert) {
      editorModel->KeyInsert();
    } else if (mods == Qt::NoModifier && event->key() == Qt::Key_Delete) {
      editorModel->KeyDelete();
    } else if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier && event->key() == Qt::Key_Backspace) {
      editorModel->Char(8);
    } else if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier &&
               (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      editorModel->Char(13);
    } else if (mods == Qt::NoModifier && event->key() == Qt::Key_Tab) {
      editorModel->Char(9);
    } else if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier && !event->text().isEmpty() &&
               event->text().front().unicode() >= 32 && event->text().front().unicode() != 127) {
      // The editor keeps bytes: characters outside Latin-1 cannot be typed.
      for (QChar c : event->text()) {
        // The test above sees only the first character, so each one is checked again: é (233) is
        // typed, € (0x20AC) beeps.
        if (c.unicode() >= 32 && c.unicode() < 256 && c.unicode() != 127) editorModel->Char(static_cast<unsigned char>(c.unicode()));
        else Beep();
      }
    } else {
      handled = false;
    }
  });
  // handled turns false only in the last branch, so a key whose edit fails midway is not passed to
  // the base class as well.
  if (!handled) TextPaneWidget::keyPressEvent(event);
}
