/*
 * Keeps the state of the box apart from its view, so it works the same with a null view. open_
 * follows the box itself, while shown_ lasts until the operation calls Close. Cancel only sets a
 * flag and runs the hook; the exception is left to Pump, which the operation calls itself.
 */
#include "gui/shellmodels/progress_box.h"

#include "support/xerr.h"

void ProgressBox::Show(bool withCancel, const std::string& caption, const std::string& text) {
  shown_ = true;
  fixedText_ = text;
  if (open_) return;
  open_ = true;
  cancelled_ = false;
  withCancel_ = withCancel;
  caption_ = caption;
  if (view_ != nullptr) view_->Open(caption, withCancel);
  Display(fixedText_);
}

void ProgressBox::AppendLine(const std::string& line) {
  if (!open_) return;
  Display(fixedText_.empty() ? line : fixedText_ + "\n" + line);
}

void ProgressBox::SetCaption(const std::string& caption) {
  if (!open_) return;
  caption_ = caption;
  if (view_ != nullptr) view_->SetCaption(caption);
}

void ProgressBox::Close() {
  shown_ = false;
  CloseBox();
}

void ProgressBox::Pump() {
  if (!open_) return;
  if (view_ != nullptr) view_->ProcessEvents();
  if (!cancelled_) return;
  // The second call of the hook for one cancel, after the one in Cancel, so the hook must bear
  // repeating.
  if (cancelHook_) cancelHook_();
  CloseBox();
  throw xUserCancel("gui\\shellmodels\\progress_box", __LINE__);
}

void ProgressBox::Cancel() {
  if (!open_ || cancelled_) return;
  cancelled_ = true;
  if (cancelHook_) cancelHook_();
}

void ProgressBox::Display(const std::string& text) {
  displayed_ = text;
  if (view_ != nullptr) view_->ShowText(text);
}

void ProgressBox::CloseBox() {
  if (!open_) return;
  open_ = false;
  displayed_.clear();
  if (view_ != nullptr) view_->Close();
}

ProgressBox& TheProgressBox() {
  static ProgressBox box;
  return box;
}
