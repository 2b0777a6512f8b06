// The UI facade of the desktop program: message boxes as Qt boxes over the
// active window. The progress box is shown as a flag only until its window
// comes.
#pragma once

#include "platform/ui_facade.h"

class QtUi : public UiFacade {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void ShowProgressBox(const std::string&, const std::string&) override { progressShown_ = true; }
  void CloseProgressBox() override { progressShown_ = false; }
  bool ProgressBoxShown() const override { return progressShown_; }
  void AppendProgressLine(const std::string&) override {}

 private:
  bool progressShown_ = false;
};
