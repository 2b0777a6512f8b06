#include "gui/shell/child_frames.h"

#include <QCloseEvent>

#include "gui/editor/editor_pane.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

EditorFrame::EditorFrame(EditorPaneModel& model, std::function<void()> onGone, QWidget* parent)
    : QMdiSubWindow(parent), editor_(new EditorWindow(model)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(editor_);
  // Emitted when the pane's own destructors have run: the model is free.
  connect(editor_, &QObject::destroyed, this, [gone = std::move(onGone)] { gone(); });
  updateCaption();
}

std::string EditorFrame::fileName() const { return editor_->editor().GetFileName(); }

void EditorFrame::updateCaption() {
  std::string name = fileName();
  setWindowTitle(QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
}

bool EditorFrame::canClose() {
  EditorPaneModel& model = editor_->editor();
  if (!model.edit().buffer().IsModified()) return true;
  char question[516];
  char format[257];
  LoadResStringInto(kMsgAskSaveChanges, format, sizeof format);
  FormatInto(question, sizeof question, format, fileName().c_str());
  char caption[81];
  LoadResStringInto(kMsgStatusCaption, caption, sizeof caption);
  switch (editor_->MessageBox(question, caption, kBoxYesNoCancel | kBoxIconQuestion)) {
    case kAnswerYes:
      if (!editor_->save()) return false;
      updateCaption();
      return true;
    case kAnswerNo: return true;
    default: return false;
  }
}

void EditorFrame::closeEvent(QCloseEvent* event) {
  if (canClose()) {
    QMdiSubWindow::closeEvent(event);
  } else {
    event->ignore();
  }
}

MessageFrame::MessageFrame(MessagePaneModel& model, std::function<void()> onGone, QWidget* parent)
    : QMdiSubWindow(parent), messages_(new MessageWindowWidget(model)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(messages_);
  connect(messages_, &QObject::destroyed, this, [gone = std::move(onGone)] { gone(); });
  setWindowTitle(QString::fromLatin1(LoadResString(kMsgMessageWindowCaption)));
}
