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

  // The progress box of long commands: shown with a Cancel button, one line
  // appended per step. Cancel is reported by the command that asks for it.
  virtual void ShowProgressBox(const std::string& caption, const std::string& text) = 0;
  virtual void CloseProgressBox() = 0;
  virtual bool ProgressBoxShown() const = 0;
  virtual void AppendProgressLine(const std::string& line) = 0;
};

// Prints each box to standard error and answers OK (or Yes); used when no
// window system is present.
class ConsoleUi : public UiFacade {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  // Progress lines are dropped: nobody watches them.
  void ShowProgressBox(const std::string&, const std::string&) override { shown_ = true; }
  void CloseProgressBox() override { shown_ = false; }
  bool ProgressBoxShown() const override { return shown_; }
  void AppendProgressLine(const std::string&) override {}

 private:
  bool shown_ = false;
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
  void ShowProgressBox(const std::string&, const std::string&) override { progressShown = true; }
  void CloseProgressBox() override { progressShown = false; }
  bool ProgressBoxShown() const override { return progressShown; }
  void AppendProgressLine(const std::string& line) override { progressLines.push_back(line); }

  std::vector<Box> boxes;
  std::vector<std::string> progressLines;
  bool progressShown = false;
  std::vector<int> answers;  // taken from the front; empty gives the default answer
};

// The interface in force: the newest stand-in while there is one (a build
// keeps its boxes, a debug session takes those of the link and the
// debugger), else the user's.
UiFacade& Ui();
// The user's interface, whatever stands in front of it: the boxes the
// user's own actions raise, and every question.
UiFacade& UserUi();

// Installs the user's interface (not owned); null restores the console one.
void SetUi(UiFacade* ui);
// A stand-in (not owned) in front of the user's interface until it is
// removed; stand-ins may be removed in any order.
void AddStandInUi(UiFacade* ui);
void RemoveStandInUi(UiFacade* ui);

// A stand-in that keeps every box it is shown (a build's boxes go with its
// diagnostics) and passes each question on to the user's interface: a
// question is never taken as answered.
class KeepingUi : public RecordingUi {
 public:
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
};
