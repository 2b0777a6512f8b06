// Carries out a desktop script (vek --script FILE) in the running program,
// one line at a time from the event loop, so that a line may find a dialog
// opened by the command before it still open (to take its picture or answer
// it). A line waits while a command runs without a dialog; an answer given
// before its dialog opens is kept until one does. The first line that fails
// ends the program with status 1 and says why on standard error; the end of
// the script (or quit) ends it with 0. A stop signal ends it as the window's
// close does, asking nothing, with 128 + the signal's number.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QObject>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/app/script_line.h"

class Desktop;

class ScriptRunner : public QObject {
 public:
  // out: where dialogs and windows are printed.
  ScriptRunner(Desktop& desktop, std::string name, std::vector<std::string> lines, std::FILE* out);

  // Starts with the event loop; ends it with the script's status.
  void start();
  // The status once done; none while lines remain.
  std::optional<int> status() const { return status_; }
  // A stop signal (SIGINT ..., named): no further line runs (a wait for the
  // program's stop says it was interrupted); the main window closes with no
  // question asked (the changes of modified editors are named on standard
  // error and dropped, a dialog is cancelled), and the program ends with 128 +
  // signal.
  void interrupt(int signal, const char* name);

  // What a wait may last before the line fails.
  static constexpr int kWaitMs = 30000;
  // The pause before the line after an answer.
  static constexpr int kAfterAnswerMs = 50;

 private:
  void step();
  void schedule(int delayMs = 0);
  // Carries out a line; an empty result when done, else why it failed.
  std::string run(const ScriptLine& line);
  // The failure of an answer no dialog took.
  std::string unusedAnswer() const;
  std::string runCommand(int id);
  // Presses count keys, each in the widget keys go to then.
  void pressEach(int count, const std::function<void(QWidget*, int)>& press);
  std::string runKeys(const std::string& sequence);
  std::string runType(const std::string& text);
  std::string answer(QDialog& dialog, const ScriptLine& line);
  std::string printWindow(const ScriptLine& line);
  std::string expectStop(const ScriptLine& line);
  // While a wait-stop line waits: empty to go on waiting, "ok" when the
  // program stopped, else why the line failed.
  std::string stopWaitOver();
  // why, and after it the link failure that ended the session, if one did.
  std::string withLinkFailure(const std::string& why);
  std::string screenshot(const std::string& file);
  std::string click(const std::string& button);
  // Lookup, browser and printing lines.
  std::string runPaneLine(const ScriptLine& line);
  void finish(int status, const std::string& why = {});
  // The modal dialog now open, or null.
  static QDialog* openDialog();
  // A command started by the script has not returned yet.
  bool commandInFlight() const { return inFlight_ > 0; }

  Desktop& desktop_;
  std::string name_;
  std::vector<std::string> lines_;
  std::FILE* out_;
  std::size_t next_ = 0;
  int inFlight_ = 0;
  bool stepPending_ = false;
  std::optional<ScriptLine> pendingAnswer_;
  // The dialog whose answer's button is at work.
  QPointer<QDialog> answering_;
  // The dialog in which a click or key line pressed a button or a key, while
  // its work runs (an Add that compiles a watch and reads the board): the
  // next line waits for it, unless the work opened a dialog or a box.
  QPointer<QWidget> pressing_;
  std::size_t pendingAnswerLine_ = 0;
  QElapsedTimer waiting_;
  bool isWaiting_ = false;
  // A wait-stop line: its time.
  std::optional<int> stopWaitMs_;
  QElapsedTimer stopWaiting_;
  bool quitting_ = false;
  bool interrupted_ = false;
  std::optional<int> status_;
};
