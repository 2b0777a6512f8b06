/*
 * Builds a call to one library function, starting from the arguments already in the editor. The
 * constructor loads the description, then looks for a call at the caret and keeps its range and
 * text. Step and BuildCall store the pane's text in the argument that current_ numbers, and Ok
 * puts the finished call in place of the kept range. The range holds only while the editor's text
 * there is unchanged, so Ok compares it before writing.
 */
#include "gui/shellmodels/func_lookup.h"

#include "compcore/funcdesc/description_index.h"
#include "gui/editor/editor_pane.h"
#include "gui/panes/text_position.h"
#include "gui/shellmodels/call_arguments.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"

std::string LookupName(const std::string& text) {
  std::size_t end = text.find_first_of(" \t\f\x1A\r\n");
  // When no blank is found, end is npos and the whole text is returned.
  return text.substr(0, end);
}

// description_ is built from block_.text, so block_ must stay declared before it in the class:
// members are initialised in declaration order.
FuncLookupModel::FuncLookupModel(const LookupOpening& opening)
    : name_(LookupName(opening.name)),
      block_(LoadDescriptionBlock(opening.entry)),
      description_(block_.text),
      editor_(opening.editor),
      lookupOnly_(opening.lookupOnly),
      replaceStart_(opening.caret),
      replaceEnd_(opening.caret) {
  FillArguments(opening);
}

std::string FuncLookupModel::Caption() const {
  constexpr std::size_t kCaptionLimit = 255;
  return (LoadResString(kMsgFunctionCaption) + name_).substr(0, kCaptionLimit);
}

void FuncLookupModel::FillArguments(const LookupOpening& opening) {
  CallArguments call;
  // When the caret is on no described function, the range stays empty at the caret, and Ok inserts
  // there instead of replacing.
  if (!lookupOnly_ && opening.editor != nullptr && opening.pane != nullptr && opening.caret >= 0) {
    PaneModel& pane = *opening.pane;
    i32 start = 0;
    i32 end = 0;
    const std::string word = pane.GetWordAt(opening.caret);
    if (!word.empty() && FindDescriptionEntry(word) != nullptr && pane.GetWordRange(opening.caret, &start, &end)) {
      replaceStart_ = start;
      call = ReadCallArguments(pane, end);
      replaceEnd_ = call.end;
      replacedText_ = EditorText(replaceStart_, replaceEnd_);
    }
  }
  arguments_ = call.arguments;
  const std::size_t parameters = description_.ParameterCount();
  // Parameters the call left open get their own names as arguments: one argument for three
  // parameters is followed by the names of the second and third. The check for too many below
  // therefore counts the call's own arguments.
  for (std::size_t i = arguments_.size(); i < parameters; ++i) arguments_.push_back(description_.ParameterAt(i)->name());
  if (!description_.variadic && call.arguments.size() > parameters) {
    UserUi().MessageBox(LoadResString(kMsgTooManyArguments), LoadResString(kMsgCaptionAlt), kBoxOk);
  }
}

std::string FuncLookupModel::EditorText(i32 from, i32 to) const {
  if (editor_ == nullptr) return {};
  EditModel& edit = editor_->edit();
  std::string text;
  for (int line = PositionLine(from); line <= PositionLine(to) && line < edit.LineCount(); ++line) {
    std::string whole = edit.LineText(line);
    std::size_t a = line == PositionLine(from) ? static_cast<std::size_t>(PositionColumn(from)) : 0;
    std::size_t b = line == PositionLine(to) ? static_cast<std::size_t>(PositionColumn(to)) : whole.size();
    // The end column is exclusive. The test on a keeps substr from throwing when the column lies
    // past the end of the line.
    if (a < whole.size()) text += whole.substr(a, b > a ? b - a : 0);
    if (line != PositionLine(to)) text += '\n';
  }
  return text;
}

void FuncLookupModel::SetParameterView(bool on) {
  parameterView_ = on;
  // The description view does not insert; the parameter view does unless the dialog was opened for
  // lookup only.
  insertDisabled_ = on ? lookupOnly_ : true;
}

int FuncLookupModel::MaximumNumber() const {
  return static_cast<int>(description_.ParameterCount()) + (description_.variadic ? 50 : 0);
}

std::string FuncLookupModel::NumberText() const {
  return description_.ParameterCount() == 0 ? std::string("  ") : std::to_string(current_);
}

std::string FuncLookupModel::TypeText() const { return description_.CopyParameter(static_cast<std::size_t>(current_ - 1)).type(); }
std::string FuncLookupModel::NameText() const { return description_.CopyParameter(static_cast<std::size_t>(current_ - 1)).name(); }
std::string FuncLookupModel::DescriptionText() const {
  return description_.CopyParameter(static_cast<std::size_t>(current_ - 1)).description();
}

std::string FuncLookupModel::ArgumentText() const {
  const std::size_t index = static_cast<std::size_t>(current_ - 1);
  return index < arguments_.size() ? arguments_[index] : std::string();
}

void FuncLookupModel::StoreArgument(const std::string& text) {
  const std::size_t index = static_cast<std::size_t>(current_ - 1);
  if (index < arguments_.size()) arguments_[index] = text;
}

void FuncLookupModel::Step(int delta, const std::string& paneText) {
  const int n = current_;
  const int c = static_cast<int>(arguments_.size());
  const bool variadic = description_.variadic;
  if (delta == 0 || (delta > 0 && n == 1) || (c < 2 && !variadic)) return;
  if (delta < 0 && n == c && (!variadic || paneText.empty())) return;
  // The list changes size before the store. With two arguments and text in the second, stepping on
  // makes three, stores the text in the second and shows the third. Stepping back from that one
  // while it is empty removes it, and StoreArgument then ignores its index as past the end.
  if (delta < 0 && n == c) arguments_.emplace_back();  // a further variable argument
  if (delta > 0 && n == c && variadic && paneText.empty()) arguments_.pop_back();
  StoreArgument(paneText);
  current_ = delta < 0 ? n + 1 : n - 1;
}

std::string FuncLookupModel::BuildCall(const std::string& paneText) {
  if (!paneText.empty()) StoreArgument(paneText);
  std::string call = name_;
  if (arguments_.empty()) return call + "()";
  call += '(';
  // The first empty argument ends the call, and later ones are left out: a, an empty one and c
  // give NAME(a).
  for (std::size_t i = 0; i < arguments_.size() && !arguments_[i].empty(); ++i) {
    if (i > 0) call += ',';
    call += arguments_[i];
  }
  return call + ')';
}

bool FuncLookupModel::Ok(const std::string& paneText) {
  const std::string call = BuildCall(paneText);
  // replaceStart_ is negative when the dialog was opened without a caret, so there is no place to
  // write to.
  if (insertDisabled_ || editor_ == nullptr || replaceStart_ < 0) return false;
  if (EditorText(replaceStart_, replaceEnd_) != replacedText_) return false;
  editor_->ReplaceAsOneStep(replaceStart_, replaceEnd_, call);
  return true;
}
