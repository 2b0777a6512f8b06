// The child windows of the main window's area: each frame holds one text pane.
// An editor frame shows its file's name and folder as caption, asks to save a
// modified buffer before it closes (Yes saves, No drops the changes, Cancel
// keeps it open) and tells when its pane is gone. The message frame holds the compiler
// message window.
#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <string>

class EditorPaneModel;
class EditorWindow;
class MessagePaneModel;
class MessageWindowWidget;
struct WindowPlacementSlot;

// A child frame around one pane: it goes when closed, runs onGone once the
// pane's destructors have run, and leaves the keys to the main window's
// commands (its own menu has no shortcuts).
class PaneFrame : public QMdiSubWindow {
 public:
  PaneFrame(QWidget* pane, std::function<void()> onGone, QWidget* parent);
  ~PaneFrame() override;

  // The saved placement this frame keeps up to date (null: none); the slot
  // counts as open while the frame uses it.
  void usePlacementSlot(WindowPlacementSlot* slot);
  // The frame's normal rectangle into its slot.
  void capturePlacement();
  // Closed by the end of a debug session: the placement is captured and the
  // slot stays marked open, so the window comes back with the next session.
  void closeKeepingOpen();
  // The same for a frame that its owner takes away itself (hides and deletes).
  void releaseSlotKeptOpen();
  // The rectangle the frame has when it is neither maximised nor minimised:
  // where it was last shown so (a child window has no normal geometry of
  // its own in the window system).
  QRect normalPlace() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void followNormalPlace();

  WindowPlacementSlot* slot_ = nullptr;
  QRect normal_;
};

// An editor's caption: the file's name, then its folder ("a.c - /home/u");
// an untitled buffer's name as it is.
std::string EditorCaption(const std::string& file);

class EditorFrame : public PaneFrame {
 public:
  // The model is the workspace's; onGone runs once the pane no longer uses it.
  EditorFrame(EditorPaneModel& model, std::function<void()> onGone, QWidget* parent = nullptr);

  EditorWindow& editor() const { return *editor_; }
  std::string fileName() const;
  void updateCaption();
  // Asks to save a modified buffer; true when the frame may close. Once it
  // may, it does not ask again until forgetAnswer.
  bool canClose();
  void forgetAnswer() { mayClose_ = false; }
  // The frame closes without asking: changes not saved are dropped.
  void closeWithoutAsking() { mayClose_ = true; }
  bool modified() const;
  // Closed: the frame goes with the next turn of the event loop.
  bool closed() const { return closed_; }
  // Told when the frame closes (it still has its place and its caret).
  std::function<void()> onClosing;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool AskToClose();

  EditorWindow* editor_;
  bool closed_ = false;
  bool mayClose_ = false;
};

class MessageFrame : public PaneFrame {
 public:
  MessageFrame(MessagePaneModel& model, std::function<void()> onGone, QWidget* parent = nullptr);
  MessageWindowWidget& messages() const { return *messages_; }

 private:
  MessageWindowWidget* messages_;
};
