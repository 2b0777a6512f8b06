// The UI facade of the desktop program: message boxes as Qt boxes over the
// active window. The progress box stays the console's (a flag) until its
// window comes.
#pragma once

#include "platform/ui_facade.h"

class QtUi : public ConsoleUi {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
};
