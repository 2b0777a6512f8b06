// The UI facade of the desktop program: message boxes as Qt boxes over the
// active window. The progress box stays the console's (a flag) until its
// window comes.
#pragma once

#include "platform/ui_facade.h"

class QtUi : public ConsoleUi {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;

  // Unattended (a script's start, before any line of it can answer a box, and
  // its end): a box is shown to nobody; its text goes to standard error and it
  // is answered as by Cancel (else No, else OK).
  void SetUnattended(bool on) { unattended_ = on; }
  // A stop signal came: the box or dialog open now closes as by Cancel (else
  // No, else OK), and later boxes are answered so without being shown.
  void Stop();

 private:
  bool unattended_ = false;
  bool stopped_ = false;
};
