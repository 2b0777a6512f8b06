// The commands of the current text pane that open help and printing windows:
// function help (the lookup dialog for the word at the caret, else the
// browser first), the library function browser, print, print setup and
// print preview through the program's one printer. Installed on the main
// window by the desktop; the script lines reach them here too.
#pragma once

#include <QPointer>
#include <string>

#include <functional>

#include "gui/app/print_request.h"
#include "gui/dialogs/func_lookup_dialog.h"

class Desktop;
class MainWindow;
class QPrinter;
class TextPaneWidget;
class PaneModel;
class PanePreviewDialog;
class QFont;

class PaneCommands {
 public:
  explicit PaneCommands(Desktop& desktop) : desktop_(desktop) {}
  void install(MainWindow& window);

  // The current child window's text pane, or null.
  TextPaneWidget* currentPane() const;
  // The functions described by the libraries of the project in force (its
  // own library directory file when it names one), read when they changed.
  // False when they cannot be read (reported).
  static bool readyDescriptions();
  // Function help: with a word, that function's lookup (showing only);
  // without, the word at the current pane's caret, through the browser when
  // it has no description. Returns the dialog opened (null: none).
  FuncLookupDialog* functionHelp(const std::string& word = "");
  // The lookup dialog set up last, while it is open.
  FuncLookupDialog* lookupDialog() const { return lookup_; }
  // Opens the browser (modal) narrowed to a library (empty: all); the
  // choice opens a lookup when it names a description.
  // shown: told the dialog before it runs.
  void browse(const std::string& library = "", const std::function<void(FuncBrowserDialog&)>& shown = {});
  // Prints the current pane without asking; returns the pages printed, -1
  // when there is no pane, kPrintFailed when the printer cannot be opened.
  int print(const PrintRequest& request);
  // The print command: the print dialog, then the pages chosen.
  void printCommand();
  void printSetup();
  // The preview (modal) of the current pane; shown: told before it runs.
  void preview(const std::function<void(PanePreviewDialog&)>& shown = {});
  // Sends the one printer's output to a PDF file (empty: back to the printer).
  void printToPdf(const std::string& file);

 private:
  // The print dialog, then the pages chosen, of any pane's text.
  void PrintWithDialog(PaneModel& model, const QFont& font);
  FuncLookupDialog* openLookup(const std::string& name, TextPaneWidget* pane, bool lookupOnly, i32 caret);

  Desktop& desktop_;
  QPointer<FuncLookupDialog> lookup_;
  QPointer<TextPaneWidget> printedPane_;
};
