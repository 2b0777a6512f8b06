// Message boxes and other modal questions, behind one interface: the desktop
// program installs its own, tests install a recording one.
#pragma once

#include <string>
#include <vector>

// Buttons (low nibble) and icon (next nibble) of a box.
enum : unsigned {
  kBoxOk = 0x00,
  kBoxOkCancel = 0x01,
  kBoxYesNoCancel = 0x03,
  kBoxYesNo = 0x04,
  kBoxIconError = 0x10,
  kBoxIconQuestion = 0x20,
  kBoxIconWarning = 0x30,
  kBoxIconInfo = 0x40,
};

// Answers.
enum : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

class UiFacade {
 public:
  virtual ~UiFacade() = default;
  // Shows a box over the active window and returns the button pressed.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// Prints each box to standard error and answers OK (or Yes); used when no
// window system is present.
class ConsoleUi : public UiFacade {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
};

// Records every box and answers from a queue (default: the first button).
class RecordingUi : public UiFacade {
 public:
  struct Box {
    std::string text;
    std::string caption;
    unsigned flags;
  };
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;

  std::vector<Box> boxes;
  std::vector<int> answers;  // taken from the front; empty gives the default answer
};

// The interface in force. Never null: a ConsoleUi until one is installed.
UiFacade& Ui();

// Installs an interface (not owned); null restores the console one.
void SetUi(UiFacade* ui);
