// The progress box of a long operation that runs on the GUI thread: the
// operation shows the box, writes its current step under the box's fixed
// text, and calls Pump at its own pace; Pump handles the waiting events and,
// once the user has cancelled (the Cancel button, Escape or closing the box),
// closes the box and throws xUserCancel, which unwinds the operation to its
// command wrapper. The cancel also reaches a waiting link request at once
// through the cancel hook, so a long wait for the board ends without waiting
// for the next pump.
#pragma once

#include <functional>
#include <string>

// The box on the screen. The Qt box implements it; tests record it.
class ProgressBoxView {
 public:
  virtual ~ProgressBoxView() = default;
  // Shows the box (with or without its Cancel button); the main window takes
  // no input while it is open.
  virtual void Open(const std::string& caption, bool withCancel) = 0;
  virtual void ShowText(const std::string& text) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Takes the box away and gives the main window its input back.
  virtual void Close() = 0;
  // Handles the events waiting now (input, timers, the link's frames).
  virtual void ProcessEvents() = 0;
};

class ProgressBox {
 public:
  // The view used from the next Show on; null: a box that shows nothing.
  void SetView(ProgressBoxView* view) { view_ = view; }
  // Called at once when the user cancels (the link's cancel of its request).
  void SetCancelHook(std::function<void()> hook) { cancelHook_ = std::move(hook); }

  // Shows the box with a fixed first line. A box already open stays as it is
  // (caption, Cancel button); only its fixed text changes (nested operations).
  void Show(bool withCancel, const std::string& caption, const std::string& text);
  // Shows the line under the fixed text, replacing the previous line.
  void AppendLine(const std::string& line);
  void SetCaption(const std::string& caption);
  // The next box opened is the wider one (a targetless compile's, which
  // names its board): 600 to 480 of the usual width.
  void SetWide(bool wide) { wide_ = wide; }
  bool wide() const { return wide_; }
  // Ends the operation's use of the box: closes it when open.
  void Close();
  // Handles waiting events; throws xUserCancel when the user has cancelled.
  // Does nothing while no box is open.
  void Pump();
  // The user's cancel (Cancel, Escape, closing the box): the cancel hook runs
  // now, the next Pump throws.
  void Cancel();

  // From Show to Close, also after a cancel closed the box: operations that
  // show a message box of their own close the progress box first.
  bool shown() const { return shown_; }
  bool boxOpen() const { return open_; }
  bool cancelled() const { return cancelled_; }
  const std::string& fixedText() const { return fixedText_; }
  // What the box shows: the fixed text and the last line.
  const std::string& displayed() const { return displayed_; }
  const std::string& caption() const { return caption_; }
  bool withCancel() const { return withCancel_; }

 private:
  void Display(const std::string& text);
  void CloseBox();

  ProgressBoxView* view_ = nullptr;
  std::function<void()> cancelHook_;
  bool shown_ = false;
  bool open_ = false;
  bool cancelled_ = false;
  bool withCancel_ = false;
  bool wide_ = false;
  std::string caption_;
  std::string fixedText_;
  std::string displayed_;
};

// The program's progress box.
ProgressBox& TheProgressBox();
