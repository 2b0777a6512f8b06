#include "gui/widgets/message_window.h"

#include <QCloseEvent>

#include "gui/settings/settings_records.h"

MessageWindowWidget::MessageWindowWidget(int rows, MessageWindowPort* port, QWidget* parent)
    : detail::MessageModelHolder(rows, port), TextPaneWidget(*messageModel, parent) {
  followLook([] { return PaneStyleFrom(gDisplaySettings.message); });
}

MessageWindowWidget::MessageWindowWidget(MessagePaneModel& model, QWidget* parent)
    : detail::MessageModelHolder(model), TextPaneWidget(*messageModel, parent) {
  followLook([] { return PaneStyleFrom(gDisplaySettings.message); });
}

void MessageWindowWidget::closeEvent(QCloseEvent* event) {
  bool may = false;
  Guarded([&] { may = messageModel->CanClose(); });
  if (may) {
    event->accept();
  } else {
    event->ignore();
  }
}
