// vekstage edit [--save-as FILE] SCRIPT FILE: opens FILE in the editor model
// and applies SCRIPT, one editing command a line, then prints the text (one
// "LINE|text" a line), the caret ("caret LINE:COL") and whether the buffer is
// modified. LINE and COL count from 1; COL counts bytes.
//
// Commands: goto LINE COL, type TEXT, select LINE COL LINE COL, delete,
// backspace, cut, copy, paste, undo, redo, indent on|off, overwrite on|off,
// find TEXT, replace TEXT WITH, save (refused, and said, when another program
// changed the file since it was read). A goto or select to a line the file
// lacks, or to a column past 65536, fails and leaves the caret. In texts, \n is Enter, \t Tab, \s a
// blank, \\ a backslash; "replace" splits at its first blank. Blank lines and
// lines starting with '#' are skipped. A line that fails in a layer below (a
// save whose write throws) prints "SCRIPT:LINE: error NUMBER: TEXT" and the
// script goes on.
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/editor/edit_model.h"
#include "gui/settings/settings_tables.h"
#include "support/unforeseen_failure.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_command.h"

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 's' ? ' ' : c;
  }
  return out;
}

bool ParseNumbers(const std::string& args, std::size_t count, std::vector<int>* out) {
  std::istringstream in(args);
  std::string word;
  while (in >> word) {
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < 1) return false;
    out->push_back(value);
  }
  return out->size() == count;
}

bool ParseSwitch(const std::string& args, bool* on) {
  if (args == "on" || args == "off") {
    *on = args == "on";
    return true;
  }
  return false;
}

// Nobody is there to ask: a save over a file that another program changed
// since it was read is refused, and said.
class ScriptPrompter : public EditPrompter {
 public:
  bool OverwriteChangedFile(const std::string& name) override {
    std::fprintf(stderr, "vekstage edit: %s was changed on disk since it was read: not saved\n", name.c_str());
    return false;
  }
};

class ScriptRunner {
 public:
  ScriptRunner(EditModel& model, std::string scriptName, std::optional<std::string> saveAs)
      : model_(model), scriptName_(std::move(scriptName)), saveAs_(std::move(saveAs)) {
    model_.SetClipboard(&clipboard_);
    model_.SetPrompter(&prompter_);
    model_.onBeep = [this] { std::fprintf(stderr, "%s:%d: beep\n", scriptName_.c_str(), lineNo_); };
  }

  // False when the line is no command.
  bool Run(int lineNo, const std::string& line) {
    lineNo_ = lineNo;
    std::size_t blank = line.find(' ');
    std::string command = line.substr(0, blank);
    std::string args = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    std::vector<int> n;
    bool on = false;
    if (command == "goto" && ParseNumbers(args, 2, &n)) {
      if (InRange(n)) model_.SetCaretPosition(PackPosition(n[0] - 1, n[1] - 1));
    } else if (command == "select" && ParseNumbers(args, 4, &n)) {
      if (InRange(n)) model_.SetSelection(PackPosition(n[0] - 1, n[1] - 1), PackPosition(n[2] - 1, n[3] - 1));
    } else if (command == "type" && blank != std::string::npos) {
      for (char c : Unescape(args)) model_.OnChar(c == '\n' ? 13 : static_cast<unsigned char>(c));
    } else if (command == "delete" && args.empty()) {
      model_.KeyDelete();
    } else if (command == "backspace" && args.empty()) {
      model_.OnChar(8);
    } else if (command == "cut" && args.empty()) {
      model_.CutSelection();
    } else if (command == "copy" && args.empty()) {
      model_.CopySelection();
    } else if (command == "paste" && args.empty()) {
      model_.PasteClipboard();
    } else if (command == "undo" && args.empty()) {
      model_.Undo();
    } else if (command == "redo" && args.empty()) {
      model_.Redo();
    } else if (command == "indent" && ParseSwitch(args, &on)) {
      gEditorSettings.autoIndent = on ? 1 : 0;
    } else if (command == "overwrite" && ParseSwitch(args, &on)) {
      model_.SetOverwrite(on);
    } else if (command == "find" && !args.empty()) {
      model_.Find(Unescape(args));
    } else if (command == "replace" && args.find(' ') != std::string::npos) {
      std::size_t split = args.find(' ');
      ReplaceRequest request;
      request.find = Unescape(args.substr(0, split));
      request.replacement = Unescape(args.substr(split + 1));
      request.replaceAll = true;
      i16 savedPrompt = gEnvironmentSettings.noPromptReplace;
      gEnvironmentSettings.noPromptReplace = 1;
      model_.Replace(request);
      gEnvironmentSettings.noPromptReplace = savedPrompt;
    } else if (command == "save" && args.empty()) {
      bool ok = saveAs_ ? model_.SaveAs(*saveAs_) : model_.Save();
      saveAs_.reset();
      if (!ok) failed_ = true;
    } else {
      return false;
    }
    return true;
  }

  bool failed() const { return failed_; }

 private:
  // A position holds a column of 16 bits.
  static constexpr int kMaxColumn = 0x10000;

  // Whether the LINE COL pairs of numbers name lines of the file and columns a
  // position holds; else says which does not, and the script fails.
  bool InRange(const std::vector<int>& numbers) {
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
      std::string why;
      if (numbers[i] > model_.LineCount()) {
        why = "line " + std::to_string(numbers[i]) + " is out of range (the file has " +
              std::to_string(model_.LineCount()) + (model_.LineCount() == 1 ? " line)" : " lines)");
      } else if (numbers[i + 1] > kMaxColumn) {
        why = "column " + std::to_string(numbers[i + 1]) + " is out of range (at most " + std::to_string(kMaxColumn) +
              ")";
      }
      if (!why.empty()) {
        std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), lineNo_, why.c_str());
        failed_ = true;
        return false;
      }
    }
    return true;
  }

  EditModel& model_;
  std::string scriptName_;
  std::optional<std::string> saveAs_;
  MemoryClipboard clipboard_;
  ScriptPrompter prompter_;
  int lineNo_ = 0;
  bool failed_ = false;
};

int RunEdit(StageArgs& args) {
  std::optional<std::string> saveAs = args.TakeOption("--save-as");
  if (!args.NoUnknownOptions("edit")) return kStageUsage;
  if (args.operands().size() != 2) {
    std::fprintf(stderr, "vekstage edit: give a script and a file\n");
    return kStageUsage;
  }
  const std::string& scriptName = args.operands()[0];
  const std::string& fileName = args.operands()[1];
  std::string script;
  if (int rc = ReadStageFile(scriptName, &script, kScriptBound); rc != kStageOk) return rc;

  std::unique_ptr<EditModel> model;
  try {
    model = EditModel::Open(fileName);
  } catch (const xErr& e) {
    std::fprintf(stderr, "vekstage: %s: cannot read: %s\n", fileName.c_str(), e.Text().c_str());
    return kStageNoInput;
  }

  ScriptRunner runner(*model, scriptName, saveAs);
  int rc = kStageOk;
  std::istringstream lines(script);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    try {
      if (!runner.Run(lineNo, line)) {
        std::fprintf(stderr, "%s:%d: not a command: %s\n", scriptName.c_str(), lineNo, line.c_str());
        rc = kStageFailed;
      }
    } catch (...) {
      // What a layer below throws stops this line only: the script goes on.
      const FailureText failure = DescribeCurrentException();
      std::fprintf(stderr, "%s:%d: error %d: %s\n", scriptName.c_str(), lineNo, failure.number, failure.text.c_str());
      rc = kStageFailed;
    }
  }
  if (runner.failed()) rc = kStageFailed;

  for (int i = 0; i < model->LineCount(); ++i) std::printf("%d|%s\n", i + 1, model->LineText(i).c_str());
  std::printf("caret %d:%d\n", PositionLine(model->caret()) + 1, PositionColumn(model->caret()) + 1);
  std::printf("modified %s\n", model->buffer().IsModified() ? "yes" : "no");
  return rc;
}

}  // namespace

VEK_STAGE_COMMAND("edit", "[--save-as FILE] SCRIPT FILE",
                  "applies a script of editing commands to FILE in the editor model and prints the text", RunEdit);
