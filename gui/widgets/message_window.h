// The compiler message window: a text pane over its own message list model.
#pragma once

#include <memory>

#include "gui/messages/message_pane.h"
#include "gui/widgets/text_pane_widget.h"

namespace detail {
// Built before the pane widget that shows it.
struct MessageModelHolder {
  MessageModelHolder(int rows, MessageWindowPort* port) : messageModel(std::make_unique<MessagePaneModel>(rows, port)) {}
  std::unique_ptr<MessagePaneModel> messageModel;
};
}  // namespace detail

class MessageWindowWidget : private detail::MessageModelHolder, public TextPaneWidget {
 public:
  // rows: the size of the message ring; the port is not owned.
  MessageWindowWidget(int rows, MessageWindowPort* port, QWidget* parent = nullptr);

  MessagePaneModel& messages() { return *messageModel; }

 protected:
  void closeEvent(QCloseEvent* event) override;
};
