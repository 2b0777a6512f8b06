// The models of the find, replace and go-to dialogs: their fields, what is
// enabled, the histories they offer and fill, and the command each runs in an
// editor pane once it closes with OK. A dialog view shows a model and hands
// the user's input back; the main window's commands use them so:
//
//   FindDialogModel find(SearchContextOf(pane));   // open with the caret and selection
//   if (view.Run(find)) find.Run(pane);            // OK: commit, then search
//
//   ReplaceDialogModel replace(SearchContextOf(pane));
//   DialogResult r = view.Run(replace);            // OK, replace all or cancel
//   replace.Close(r);                              // every result commits
//   if (r != DialogResult::kCancel) replace.Run(pane, r);
//
//   GotoDialogModel go;
//   if (view.Run(go)) go.Run(pane);
//
// Search again (command 42) is RunSearchAgain(pane).
#pragma once

#include <string>
#include <vector>

#include "gui/editor/editor_pane.h"
#include "gui/settings/history_list.h"

enum class DialogResult { kCancel, kOk, kReplaceAll };

// What the editor tells a search dialog when it opens.
struct SearchContext {
  bool hasSelection = false;
  // The selection's text when it lies within one line, else empty.
  std::string lineSelection;
};
SearchContext SearchContextOf(EditorPaneModel& pane);

// A history's texts as a combo box lists them: newest first.
std::vector<std::string> NewestFirst(const HistoryList& history);
// A text the history does not hold joins it; an empty one never does.
void Remember(HistoryList& history, const std::string& text);

class FindDialogModel {
 public:
  // The text starts as the selection within a line, else the last search text.
  explicit FindDialogModel(const SearchContext& editor = {});

  std::string text;
  bool matchCase = false;
  bool wholeWord = false;
  bool backward = false;
  bool fromCaret = false;

  std::vector<std::string> history() const;
  // OK is enabled while there is a text to look for.
  bool CanAccept() const { return !text.empty(); }
  // OK: the text and options become the search state; a text the history
  // does not hold joins it.
  void Accept();
  // After Accept: the search from the options; the match is selected, or the
  // not-found message shown. The match's start or -1.
  i32 Run(EditorPaneModel& pane) const;
};

class ReplaceDialogModel {
 public:
  // In-selection is on, and can be changed, only when the editor has a selection.
  explicit ReplaceDialogModel(const SearchContext& editor = {});

  std::string find;
  std::string replacement;
  bool matchCase = false;
  bool wholeWord = false;
  bool backward = false;
  bool fromCaret = false;
  bool noPrompt = false;
  bool inSelection = false;

  bool inSelectionEnabled() const { return inSelectionEnabled_; }
  std::vector<std::string> findHistory() const;
  std::vector<std::string> replaceHistory() const;
  bool CanAccept() const { return !find.empty(); }
  // Every result (cancel too) keeps both texts and the options; texts the
  // histories do not hold join them.
  void Close(DialogResult result);
  // After OK or replace all: the replace command (each match confirmed unless
  // no-prompt is on). The number of replacements.
  int Run(EditorPaneModel& pane, DialogResult result) const;

 private:
  bool inSelectionEnabled_ = false;
};

class GotoDialogModel {
 public:
  static constexpr std::size_t kMaxText = 19;
  // Keeps at most kMaxText characters.
  void SetText(const std::string& text) { text_ = text.substr(0, kMaxText); }
  const std::string& text() const { return text_; }
  // The leading number of the text (as atol): "12abc" is 12, "abc" 0.
  long LineNumber() const;
  // After OK: the caret to the start of the line, or a beep when there is no such line.
  bool Run(EditorPaneModel& pane) const;

 private:
  std::string text_;
};

// Search again: the last search from the caret; after the replace dialog
// the match found is offered for replacement. The match's start or -1.
i32 RunSearchAgain(EditorPaneModel& pane);
