/*
 * Carries search texts and options between the dialogs and the shared search state. A find or
 * replace model copies that state when it is built, its fields are then edited, and Accept or
 * Close writes them back. Run reads the shared state and not the model's fields, so it must come
 * after Accept or Close; called earlier, it would use the former texts. RunSearchAgain works later
 * from the same state, where gLastSearchWasReplace decides whether a match is offered for
 * replacement.
 */
#include "gui/shellmodels/search_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "gui/settings/app_settings.h"
#include "gui/settings/settings_tables.h"
#include "gui/shellmodels/search_state.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"

namespace {

std::string Cut(const std::string& text) { return text.substr(0, kSearchTextMax); }

i16 Flag(bool on) { return on ? 1 : 0; }

}  // namespace

SearchContext SearchContextOf(EditorPaneModel& pane) {
  SearchContext context;
  EditModel& edit = pane.edit();
  // The pane's selection is the truth; the model gets it before a command.
  const i32 low = pane.HasSelection() ? pane.SelectionStart() : -1;
  const i32 high = pane.HasSelection() ? pane.SelectionStop() : -1;
  // A selection whose two ends are equal counts as none.
  context.hasSelection = low >= 0 && low != high;
  if (context.hasSelection && PositionLine(low) == PositionLine(high)) {
    const std::string line = edit.LineText(PositionLine(low));
    // Both columns are held to the line's length, since substr throws for a start past the end. On
    // the line "hello", columns 3 to 9 become 3 to 5 and give "lo".
    const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(PositionColumn(low)), line.size());
    const std::size_t to = std::min<std::size_t>(static_cast<std::size_t>(PositionColumn(high)), line.size());
    context.lineSelection = line.substr(from, to - from);
  }
  return context;
}

void Remember(HistoryList& history, const std::string& text) {
  const std::vector<std::string>& held = history.entries();
  // A text already held is not moved, so searching for it again does not make it the newest.
  if (!text.empty() && std::find(held.begin(), held.end(), text) == held.end()) history.Add(text);
}

std::vector<std::string> NewestFirst(const HistoryList& history) {
  return std::vector<std::string>(history.entries().rbegin(), history.entries().rend());
}

// ---------------------------------------------------------------- find

FindDialogModel::FindDialogModel(const SearchContext& editor)
    : text(editor.lineSelection.empty() ? gFindText : Cut(editor.lineSelection)),
      matchCase(gEnvironmentSettings.caseSensitiveSearch != 0),
      wholeWord(gSearchWholeWord != 0),
      backward(gSearchBackward != 0),
      fromCaret(gEnvironmentSettings.searchFromCursor != 0) {}

std::vector<std::string> FindDialogModel::history() const { return NewestFirst(gEnvironmentSettings.findHistory); }

void FindDialogModel::Accept() {
  gFindText = Cut(text);
  gLastSearchWasReplace = 0;
  gEnvironmentSettings.searchFromCursor = Flag(fromCaret);
  gSearchBackward = Flag(backward);
  gEnvironmentSettings.caseSensitiveSearch = Flag(matchCase);
  gSearchWholeWord = Flag(wholeWord);
  // Takes gFindText and not text, so the history holds the cut form that the search uses.
  Remember(gEnvironmentSettings.findHistory, gFindText);
}

i32 FindDialogModel::Run(EditorPaneModel& pane) const {
  // Case and starting point are not arguments here; Accept has put them in gEnvironmentSettings.
  return pane.Find(gFindText, gSearchBackward != 0, gSearchWholeWord != 0);
}

// ---------------------------------------------------------------- replace

ReplaceDialogModel::ReplaceDialogModel(const SearchContext& editor)
    : find(gFindText),
      replacement(gReplaceText),
      matchCase(gEnvironmentSettings.caseSensitiveSearch != 0),
      wholeWord(gSearchWholeWord != 0),
      backward(gSearchBackward != 0),
      fromCaret(gEnvironmentSettings.searchFromCursor != 0),
      noPrompt(gEnvironmentSettings.noPromptReplace != 0),
      inSelection(editor.hasSelection),
      inSelectionEnabled_(editor.hasSelection) {
  // The shared flag follows the selection as soon as the dialog opens, which drops the value an
  // earlier dialog left.
  gReplaceInSelection = Flag(editor.hasSelection);
}

std::vector<std::string> ReplaceDialogModel::findHistory() const { return NewestFirst(gEnvironmentSettings.findHistory); }
std::vector<std::string> ReplaceDialogModel::replaceHistory() const { return NewestFirst(gEnvironmentSettings.replaceHistory); }

void ReplaceDialogModel::Close(DialogResult) {
  gFindText = Cut(find);
  gReplaceText = Cut(replacement);
  gEnvironmentSettings.caseSensitiveSearch = Flag(matchCase);
  gSearchWholeWord = Flag(wholeWord);
  gSearchBackward = Flag(backward);
  gEnvironmentSettings.searchFromCursor = Flag(fromCaret);
  gEnvironmentSettings.noPromptReplace = Flag(noPrompt);
  // Needs both: inSelection set on a model opened without a selection still commits 0.
  gReplaceInSelection = Flag(inSelection && inSelectionEnabled_);
  // Set on cancel as well, so a search again after a cancelled replace dialog still offers the
  // replacement.
  gLastSearchWasReplace = 1;
  Remember(gEnvironmentSettings.findHistory, gFindText);
  Remember(gEnvironmentSettings.replaceHistory, gReplaceText);
}

int ReplaceDialogModel::Run(EditorPaneModel& pane, DialogResult result) const {
  // Cancel ends before the pane is touched. OK and replace all build the same request and differ
  // only in replaceAll.
  if (result == DialogResult::kCancel) return 0;
  ReplaceRequest request;
  request.find = gFindText;
  request.replacement = gReplaceText;
  request.replaceAll = result == DialogResult::kReplaceAll;
  request.inSelection = gReplaceInSelection != 0;
  request.backward = gSearchBackward != 0;
  request.wholeWord = gSearchWholeWord != 0;
  return pane.Replace(request);
}

// ---------------------------------------------------------------- go to

long GotoDialogModel::LineNumber() const { return std::atol(text_.c_str()); }

bool GotoDialogModel::Run(EditorPaneModel& pane) const {
  const long line = LineNumber();
  if (line < 1 || line > pane.edit().LineCount()) return pane.GoToLine(0);
  return pane.GoToLine(static_cast<int>(line));
}

// ---------------------------------------------------------------- search again

i32 RunSearchAgain(EditorPaneModel& pane) {
  const i32 found = pane.SearchAgain();
  if (found < 0 || gLastSearchWasReplace == 0) return found;
  // The match stays selected, and shown so, while the question has the focus.
  const ScopedValue keep(pane.keep_selection, true);
  const int answer = pane.edit().prompter().MessageBox(LoadResString(kMsgReplaceThis),
                                                       LoadResString(kMsgStatusCaption), kBoxIconQuestion | kBoxOkCancel);
  // The answer decides only whether the text changes; the match's start is returned either way.
  if (answer == kAnswerOk) pane.ReplaceSelection(gReplaceText);
  return found;
}
