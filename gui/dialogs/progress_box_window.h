// The progress box on the screen: a small box over the main window with the
// operation's text (id101) and, when asked for, a Cancel button (id2). It is
// application-modal without a loop of its own, so the main window takes no
// input while the operation pumps events through it. Cancel, Escape and
// closing the box all tell the model, whose next pump ends the operation.
#pragma once

#include <QPointer>

#include "gui/shellmodels/progress_box.h"

class QDialog;
class QLabel;
class QWidget;

class ProgressBoxWindow : public ProgressBoxView {
 public:
  // The box of the model, over parent; the model's view while this exists.
  ProgressBoxWindow(ProgressBox& model, QWidget* parent);
  ~ProgressBoxWindow() override;
  ProgressBoxWindow(const ProgressBoxWindow&) = delete;
  ProgressBoxWindow& operator=(const ProgressBoxWindow&) = delete;

  void Open(const std::string& caption, bool withCancel) override;
  void ShowText(const std::string& text) override;
  void SetCaption(const std::string& caption) override;
  void Close() override;
  void ProcessEvents() override;

  // The box while it is open (tests, screenshots).
  QDialog* box() const { return box_; }

 private:
  ProgressBox& model_;
  QPointer<QWidget> parent_;
  QPointer<QDialog> box_;
  QLabel* text_ = nullptr;
};
