// The compiler message window: a text pane over its own message list model.
#pragma once

#include <memory>

#include "gui/messages/message_pane.h"
#include "gui/widgets/text_pane_widget.h"

namespace detail {
// Built before the pane widget that shows it; owns the model or borrows it.
struct MessageModelHolder {
  MessageModelHolder(int rows, MessageWindowPort* port)
      : ownedMessageModel(std::make_unique<MessagePaneModel>(rows, port)), messageModel(ownedMessageModel.get()) {}
  explicit MessageModelHolder(MessagePaneModel& model) : messageModel(&model) {}
  std::unique_ptr<MessagePaneModel> ownedMessageModel;
  MessagePaneModel* messageModel;
};
}  // namespace detail

class MessageWindowWidget : private detail::MessageModelHolder, public TextPaneWidget {
 public:
  // rows: the size of the message ring; the port is not owned.
  MessageWindowWidget(int rows, MessageWindowPort* port, QWidget* parent = nullptr);
  // Over a model owned elsewhere (the workspace), which must outlive the window.
  explicit MessageWindowWidget(MessagePaneModel& model, QWidget* parent = nullptr);

  MessagePaneModel& messages() { return *messageModel; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The Message Window section's look, and its current-message colours for
  // the entry the window marks.
  void followSettings();
};
