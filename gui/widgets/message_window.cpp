#include "gui/widgets/message_window.h"

#include <QCloseEvent>

MessageWindowWidget::MessageWindowWidget(int rows, MessageWindowPort* port, QWidget* parent)
    : detail::MessageModelHolder(rows, port), TextPaneWidget(*messageModel, parent) {}

MessageWindowWidget::MessageWindowWidget(MessagePaneModel& model, QWidget* parent)
    : detail::MessageModelHolder(model), TextPaneWidget(*messageModel, parent) {}

void MessageWindowWidget::closeEvent(QCloseEvent* event) {
  bool may = false;
  Guarded([&] { may = messageModel->CanClose(); });
  if (may) {
    event->accept();
  } else {
    event->ignore();
  }
}
