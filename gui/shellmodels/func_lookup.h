// The function lookup and insert dialog's model, free of any window system:
// the description block of one library function as written, its parsed
// description, and the arguments of a call to it, one a parameter, stepped
// through in the parameter view. Opened from a source editor, OK in the
// parameter view writes the call (the name, "(", the arguments joined by
// ",", ")") in place of the name and of the call that followed it, as one
// undo step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compcore/funcdesc/description_block.h"
#include "compcore/funcdesc/func_description.h"
#include "platform/types.h"

class EditorPaneModel;
class KModEntry;
class PaneModel;

struct LookupOpening {
  KModEntry* entry = nullptr;  // the description's entry in the library index
  std::string name;            // cut at its first blank: "NAME in LIBRARY" gives NAME
  // The pane it was opened from (null: the main window's command or the
  // browser), and that pane as an editor when it is one.
  PaneModel* pane = nullptr;
  EditorPaneModel* editor = nullptr;
  bool lookupOnly = true;
  i32 caret = -1;
};

class FuncLookupModel {
 public:
  // Reads the block; throws xFileOpen (5023) when it cannot be read. Reports
  // (715, once) a call with more arguments than the function has parameters.
  explicit FuncLookupModel(const LookupOpening& opening);

  const std::string& name() const { return name_; }
  // The caption: "Function: " and the name.
  std::string Caption() const;
  const std::vector<std::string>& BlockLines() const { return block_.lines; }
  const FuncDescription& description() const { return description_; }
  bool lookupOnly() const { return lookupOnly_; }

  // The view: description (at start) or parameters. OK writes only from the
  // parameter view of a dialog that may insert.
  void SetParameterView(bool on);
  bool parameterView() const { return parameterView_; }
  bool insertDisabled() const { return insertDisabled_; }

  // The parameter shown (from 1) and its panes' texts.
  int current() const { return current_; }
  std::string NumberText() const;
  std::string TypeText() const;
  std::string NameText() const;
  std::string DescriptionText() const;
  std::string ArgumentText() const;
  const std::vector<std::string>& arguments() const { return arguments_; }
  // The range of the parameter number: 1 to the parameters (+50 variadic).
  int MaximumNumber() const;

  // One step with the argument pane's text: delta -1 to the next parameter,
  // +1 to the previous one. A variadic function grows an empty argument when
  // stepping on from a filled last one and drops an empty last one stepping back.
  void Step(int delta, const std::string& paneText);
  void Next(const std::string& paneText) { Step(-1, paneText); }
  void Previous(const std::string& paneText) { Step(+1, paneText); }

  // The call text for the argument pane's text (an empty pane keeps its
  // argument's text).
  std::string BuildCall(const std::string& paneText);
  // OK: builds the call and writes it into the editor when allowed. True when
  // it wrote; false also when the editor's text at the call changed since the
  // dialog opened (nothing is written over text the dialog did not read).
  bool Ok(const std::string& paneText);
  // The editor closed: the dialog writes nowhere.
  void DetachEditor() { editor_ = nullptr; }
  EditorPaneModel* editor() const { return editor_; }
  i32 replaceStart() const { return replaceStart_; }
  i32 replaceEnd() const { return replaceEnd_; }

 private:
  void FillArguments(const LookupOpening& opening);
  void StoreArgument(const std::string& text);
  std::string EditorText(i32 from, i32 to) const;

  std::string name_;
  DescriptionBlock block_;
  FuncDescription description_;
  std::vector<std::string> arguments_;
  EditorPaneModel* editor_ = nullptr;
  bool lookupOnly_ = true;
  bool insertDisabled_ = true;
  bool parameterView_ = false;
  int current_ = 1;
  i32 replaceStart_ = -1;
  i32 replaceEnd_ = -1;
  std::string replacedText_;  // the editor's text at the call when the dialog opened
};

// The name a dialog keeps of an opening text: up to its first blank or line end.
std::string LookupName(const std::string& text);
