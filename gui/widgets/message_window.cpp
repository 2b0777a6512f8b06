/*
 * Shows the message list and lets its model decide whether the window may close.
 */
#include "gui/widgets/message_window.h"

#include <QCloseEvent>

#include "gui/settings/settings_records.h"

MessageWindowWidget::MessageWindowWidget(int rows, MessageWindowPort* port, QWidget* parent)
    : detail::MessageModelHolder(rows, port), TextPaneWidget(*messageModel, parent) {
  followSettings();
}

MessageWindowWidget::MessageWindowWidget(MessagePaneModel& model, QWidget* parent)
    : detail::MessageModelHolder(model), TextPaneWidget(*messageModel, parent) {
  followSettings();
}

void MessageWindowWidget::followSettings() {
  followLook([this] {
    const DisplaySettings& d = gDisplaySettings;
    // These two colours go into the model, not into the returned style, and are refreshed each
    // time the look is computed.
    messageModel->current_text = d.currentMessageFg.useDefault != 0 ? kCurrentMessageText : d.currentMessageFg.colour;
    messageModel->current_background =
        d.currentMessageBg.useDefault != 0 ? kCurrentMessageBackground : d.currentMessageBg.colour;
    return PaneStyleFrom(d.message);
  });
}

void MessageWindowWidget::closeEvent(QCloseEvent* event) {
  // Starts as false, so the window stays open if CanClose() does not finish.
  bool may = false;
  Guarded([&] { may = messageModel->CanClose(); });
  if (may) {
    event->accept();
  } else {
    event->ignore();
  }
}
