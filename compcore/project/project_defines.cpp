// The project's macro defines: the Defines text, its check, the staged and the
// committed definitions, and their way into the compiler's macro table.
#include "compcore/project/project_defines_text.h"
#include "compcore/project/project_file_session.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {
constexpr int kCaptionLimit = 64;  // 63 characters and the terminator
}  // namespace

// Staged pairs from an earlier text are dropped first. On an error the definitions that came
// before it stay staged, so "A=1;2" leaves A with 1 staged, sets the error offset to 4 and returns
// "2".
std::string TVKProject::ParseDefines(std::string_view text) {
  staged_.clear();
  std::string copy(text);
  DefinesScanResult result = ScanDefinesText(
      copy, [this](std::string_view name, std::string_view value) { AddDefineToken(name, value); });
  defineErrorOffset_ = result.errorOffset;
  return result.errorText;
}

void TVKProject::AddDefineToken(std::string_view name, std::string_view value) {
  staged_.emplace_back(name);
  staged_.emplace_back(value);
}

// Rebuilds the committed pairs from the staged ones through AddDefine, so a repeated name keeps
// its first position and takes its last value: "A=1;B=2;A=3" commits A as 3, then B as 2.
void TVKProject::CommitDefines() {
  committed_.clear();
  std::vector<std::string> staged = staged_;
  for (std::size_t i = 0; i + 1 < staged.size(); i += 2) AddDefine(staged[i], staged[i + 1]);
}

// The value arrives raw from the scan, so a\;b is stored as a;b. Blanks are trimmed before the
// lookup, because ReplaceDefine compares names exactly and a padded name would be added as a
// second entry.
void TVKProject::AddDefine(std::string name, std::string value) {
  removeEscapes(value, ';');
  removeEscapes(value, '"');
  removeEscapes(value, '\\');
  name = trimBlanks(name);
  value = trimBlanks(value);
  if (ReplaceDefine(name, value)) return;
  committed_.push_back(std::move(name));
  committed_.push_back(std::move(value));
}

// Names stand at even indexes with their values right after them, hence the step of two. The
// comparison is case-sensitive.
bool TVKProject::ReplaceDefine(std::string_view name, std::string_view value) {
  for (std::size_t i = 0; i + 1 < committed_.size(); i += 2) {
    if (committed_[i] == name) {
      committed_[i + 1] = value;
      return true;
    }
  }
  return false;
}

void TVKProject::ClearDefines() { committed_.clear(); }

// Returns true when the text may be kept, and restages the definitions as a side effect. An
// erroneous text is also accepted while a progress box is shown, without a question; otherwise the
// answer Yes gives false and any other answer true.
bool TVKProject::CheckDefines(std::string_view text) {
  std::string error = ParseDefines(text);
  if (error.empty()) return true;
  if (Ui().ProgressBoxShown()) return true;
  char format[kResStringSize];
  char message[kResStringSize];
  char caption[kCaptionLimit];
  LoadResStringInto(kMsgDefinesError, format, kResStringSize);
  FormatInto(message, kResStringSize, format, error.c_str());
  LoadResStringInto(kMsgDefinesErrorCaption, caption, kCaptionLimit);
  return Ui().MessageBox(message, caption, kBoxYesNo | kBoxIconError) != kAnswerYes;
}

// Commits what is staged and does not parse text itself, so the same text must have gone through
// ParseDefines or CheckDefines just before. Otherwise the committed pairs belong to an earlier
// text.
void TVKProject::SetDefines(std::string_view text) {
  definesText_ = std::string(text);
  CommitDefines();
  WriteDefines();
}

bool TVKProject::ApplyProjectDefines() {
  ProjectMacroSink& macros = ProjectMacros();
  for (std::size_t i = 0; i + 1 < committed_.size(); i += 2) {
    // The marker is an ordinary value in the committed list and is told apart only here, by its
    // content.
    if (committed_[i + 1] == kUndefineMarker) {
      macros.UndefineMacro(committed_[i]);
    } else {
      macros.DefineMacro(committed_[i], committed_[i + 1]);
    }
  }
  DefineDebugKernelMacros(dkMacroNames_);
  return true;
}

void DefineDebugKernelMacros(const char* const (&names)[kDebugKernelMacroCount]) {
  ProjectMacroSink& macros = ProjectMacros();
  macros.DefineMacro(names[0], gEnableBreakpoints ? "1" : "0");
  macros.DefineMacro(names[1], gEnableAsmSingleStep ? "1" : "0");
  macros.DefineMacro(names[2], gEnableWatchExpressions ? "1" : "0");
  // Sixteen characters hold the largest 32-bit unsigned number, ten digits, with its terminator.
  char number[16];
  FormatInto(number, sizeof number, "%u", static_cast<unsigned>(gMaxBreakpoints));
  macros.DefineMacro(names[3], number);
  FormatInto(number, sizeof number, "%u", static_cast<unsigned>(gMaxWatchExpressions));
  macros.DefineMacro(names[4], number);
}

void DefineDebugKernelMacros() { DefineDebugKernelMacros(kDebugKernelMacroNames); }
