/*
 * Wraps panes in MDI child windows that delete themselves on closing and report when their pane is
 * gone. A frame may borrow a placement slot, which it marks open, fills with its normal rectangle
 * and marks closed when destroyed, unless the slot was released first. Editor frames add a caption
 * made from the file name and a question about unsaved changes before they close.
 */
#include "gui/shell/child_frames.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include "gui/editor/editor_pane.h"
#include "gui/settings/settings_options.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

PaneFrame::PaneFrame(QWidget* pane, std::function<void()> onGone, QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The frame becomes the pane's parent, so the pane dies after ~PaneFrame has run; the handler
  // below therefore uses its own copy of onGone and no member.
  setWidget(pane);
  // Emitted when the pane's own destructors have run: its model is free.
  connect(pane, &QObject::destroyed, this, [gone = std::move(onGone)] { gone(); });
  for (QAction* action : systemMenu()->actions()) action->setShortcut(QKeySequence());
}

PaneFrame::~PaneFrame() {
  if (slot_ != nullptr) slot_->open = 0;
}

// The slot is borrowed and must outlive its use here. The old one gets its rectangle before the
// switch.
void PaneFrame::usePlacementSlot(WindowPlacementSlot* slot) {
  if (slot_ != nullptr && slot_ != slot) capturePlacement();
  slot_ = slot;
  if (slot_ != nullptr) slot_->open = 1;
}

// A frame maximised before any normal place was noted falls back to its present geometry.
QRect PaneFrame::normalPlace() const {
  if (!isMaximized() && !isMinimized()) return geometry();
  return normal_.isValid() ? normal_ : geometry();
}

void PaneFrame::followNormalPlace() {
  // The state changes before the geometry that goes with it.
  if (!isMaximized() && !isMinimized()) normal_ = geometry();
}

void PaneFrame::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  followNormalPlace();
}

void PaneFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  followNormalPlace();
}

void PaneFrame::capturePlacement() {
  if (slot_ == nullptr) return;
  const QRect normal = normalPlace();
  slot_->state = 2;
  slot_->left = normal.left();
  slot_->top = normal.top();
  // QRect::right() is one less than left plus width: left 10 and width 300 give 309, but the slot
  // takes 310.
  slot_->right = normal.left() + normal.width();
  slot_->bottom = normal.top() + normal.height();
}

void PaneFrame::releaseSlotKeptOpen() {
  capturePlacement();
  // The destructor leaves a slot it no longer has alone.
  slot_ = nullptr;
}

void PaneFrame::closeKeepingOpen() {
  // Must come before close(), which leads to the destructor that would mark the slot closed.
  releaseSlotKeptOpen();
  close();
}

void PaneFrame::closeEvent(QCloseEvent* event) {
  capturePlacement();
  QMdiSubWindow::closeEvent(event);
}

// The cast holds because the base constructor has just set this EditorWindow as the widget.
EditorFrame::EditorFrame(EditorPaneModel& model, std::function<void()> onGone, QWidget* parent)
    : PaneFrame(new EditorWindow(model), std::move(onGone), parent), editor_(static_cast<EditorWindow*>(widget())) {
  updateCaption();
}

std::string EditorFrame::fileName() const { return editor_->editor().GetFileName(); }

// "/src/main.c" becomes "main.c - /src", and "/main.c" becomes "main.c - /".
std::string EditorCaption(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return file;
  // The folder after the name: a narrow caption still shows the name.
  return file.substr(slash + 1) + " - " + (slash == 0 ? std::string("/") : file.substr(0, slash));
}

void EditorFrame::updateCaption() {
  std::string caption = EditorCaption(fileName());
  setWindowTitle(QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())));
}

// A yes is remembered and not asked for again; a refusal is not.
bool EditorFrame::canClose() {
  if (mayClose_) return true;
  mayClose_ = AskToClose();
  return mayClose_;
}

bool EditorFrame::modified() const { return editor_->editor().edit().buffer().IsModified(); }

bool EditorFrame::AskToClose() {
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
      // A save that fails keeps the window open, as Cancel does.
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
    // onClosing waits for the accepted event, so a refused close does not report one.
    closed_ = event->isAccepted();
    if (closed_ && onClosing) onClosing();
  } else {
    event->ignore();
  }
}

MessageFrame::MessageFrame(MessagePaneModel& model, std::function<void()> onGone, QWidget* parent)
    : PaneFrame(new MessageWindowWidget(model), std::move(onGone), parent),
      messages_(static_cast<MessageWindowWidget*>(widget())) {
  setWindowTitle(QString::fromLatin1(LoadResString(kMsgMessageWindowCaption)));
}
