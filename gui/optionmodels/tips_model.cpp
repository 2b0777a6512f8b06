/*
 * Reads tips from an ini file and steps through them. Next and Previous work out a number from the
 * stored "Pos" and pass it to Show, which falls back to tip 0, parses the text and saves the new
 * position at once.
 */
#include "gui/optionmodels/tips_model.h"

#include "gui/settings/settings_records.h"
#include "platform/resource_module.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"

namespace {

constexpr const char* kSectionTipOfTheDay = "TipOfTheDay";
constexpr const char* kSectionTips = "Tips";
constexpr int kTipSize = 2051;
constexpr std::size_t kTitleSearch = 50;

std::string WithLineBreaks(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has no partner and is copied as it is.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      text += "\r\n";
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

}  // namespace

std::string TipsFilePath() {
  const std::string folder = gMainSettings.programDir;
  // The name is appended directly, so the folder must already end in a separator.
  return (folder.empty() ? ProgramDirectory() : folder) + "vek.tip";
}

Tip ParseTip(const std::string& value) {
  std::size_t caret = value.find('^');
  // A caret at index 0 or from 50 on is plain text: "Hint^Use F1" splits into "Hint" and "Use F1",
  // while "^Use F1" gets the default title.
  if (caret != std::string::npos && caret >= 1 && caret < kTitleSearch)
    return {WithLineBreaks(value.substr(0, caret)), WithLineBreaks(value.substr(caret + 1))};
  return {LoadResString(kMsgTipTitle), WithLineBreaks(value)};
}

TipsModel::TipsModel(std::string path) : path_(std::move(path)) { file_.Load(path_); }

bool TipsModel::showAtStartup() const { return file_.GetInt(kSectionTipOfTheDay, "Startup", 0) != 0; }

void TipsModel::SetShowAtStartup(bool show) {
  file_.SetInt(kSectionTipOfTheDay, "Startup", show ? 1 : 0);
  file_.Save(path_);
}

void TipsModel::Next() { Show(file_.GetInt(kSectionTipOfTheDay, "Pos", 0) + 1); }

void TipsModel::Previous() {
  i32 n = file_.GetInt(kSectionTipOfTheDay, "Pos", 0) - 1;
  Show(n < 0 ? file_.GetInt(kSectionTipOfTheDay, "Max", 0) : n);
}

void TipsModel::Show(i32 n) {
  if (n < 0) n = 0;
  std::string value = file_.GetText(kSectionTips, std::to_string(n), "", kTipSize);
  // An empty value means there is no tip of that number, which is how Next wraps round from the
  // last tip to tip 0.
  if (value.empty()) {
    n = 0;
    value = file_.GetText(kSectionTips, "0", "", kTipSize);
  }
  if (!value.empty()) tip_ = ParseTip(value);
  file_.SetInt(kSectionTipOfTheDay, "Pos", n);
  file_.Save(path_);
}
