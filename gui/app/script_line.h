// One line of a desktop script (vek --script FILE): a user action or a check,
// parsed without any window. Blank lines and lines starting with '#' are no
// actions.
//   command MENU/ITEM | command ID
//   key SEQUENCE
//   type TEXT                  \n Enter, \t Tab, \\ a backslash
//   answer [FIELD=VALUE ...] ok|cancel|yes|no
//   open FILE
//   wait-idle
//   expect-title TEXT
//   expect-status FIELD TEXT
//   print-window KIND [FILE]
//   watch EXPR | watch-delete | evaluate EXPR
//   stdin TEXT                 typed into the stdio window (escapes as type)
//   dump ADDRESS [COUNT]
//   screenshot FILE.png
//   lookup [WORD]              the lookup of WORD, else of the word at the caret
//   insert-call                OK in the lookup's parameter view
//   click BUTTON               a button of the open dialog, else of the lookup
//   browse LIBRARY
//   print [PAGES]              N, N-M or selection, and copies=N
//   preview
//   print-to-pdf FILE
//   quit
//   wait-stop [SECONDS]        the debugged program stopped (default 10 s)
//   expect-stop FILE:LINE      its last stop
//   break FILE:LINE            the editor's breakpoint command at that line
// Values with blanks are written in double quotes ("a b", \" and \\ inside).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ScriptVerb {
  kCommand,
  kKey,
  kType,
  kAnswer,
  kOpen,
  kWaitIdle,
  kExpectTitle,
  kExpectStatus,
  kPrintWindow,
  kWatch,
  kWatchDelete,
  kEvaluate,
  kStdin,
  kDump,
  kScreenshot,
  kQuit,
  kLookup,
  kInsertCall,
  kClick,
  kBrowse,
  kPrint,
  kPreview,
  kPrintToPdf,
  kWaitStop,
  kExpectStop,
  kBreak,
};

// How an answer closes its dialog.
// kKeep fills the fields and leaves the dialog open.
enum class AnswerButton { kOk, kCancel, kYes, kNo, kKeep };

struct ScriptLine {
  ScriptVerb verb = ScriptVerb::kQuit;
  // command: the command's number; key: the sequence; type: the text as
  // typed (escapes resolved); open, screenshot: the file; expect-title: the
  // title; expect-status: the field; print-window: the kind; watch,
  // evaluate: the expression; stdin: the keys; dump: the address; lookup:
  // the word (may be empty); click: the button's name; browse: the library; print: the pages;
  // print-to-pdf: the file.
  std::string text;
  // expect-status: the expected text; print-window: the editor's file;
  // dump: the count (empty: none given).
  std::string argument;
  int command = 0;
  // wait-stop: seconds; expect-stop, break: the line (text: the file).
  int number = 0;
  std::vector<std::pair<std::string, std::string>> fields;  // answer
  AnswerButton button = AnswerButton::kOk;
};

struct ScriptParse {
  std::optional<ScriptLine> line;  // none: nothing to do, or an error
  std::string error;               // why the line is wrong
};

ScriptParse ParseScriptLine(std::string_view text);

// The kinds of windows print-window names.
bool IsWindowKind(std::string_view kind);
