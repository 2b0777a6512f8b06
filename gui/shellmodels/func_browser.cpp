/*
 * Lists the described functions of the library index and leaves the text of the chosen one in
 * gBrowseResult. A change of category or library goes through Refresh, which rebuilds the list and
 * drops the selection, so a selected index does not outlive the entries it points into. Ok relies
 * on this when it indexes the list.
 */
#include "gui/shellmodels/func_browser.h"

#include <algorithm>

#include "compcore/libraries/lib_master.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

std::string gBrowseResult;

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/func_browser",
                                            [] { gBrowseResult.clear(); });
}  // namespace

FuncBrowserModel::FuncBrowserModel() {
  Refresh();
  if (!entries_.empty()) selected_ = 0;
}

std::vector<std::string> FuncBrowserModel::Categories() const { return {LoadResString(kMsgLibraryCategory)}; }

void FuncBrowserModel::SelectCategory(bool on) {
  // An unchanged state returns early, since Refresh would drop the selection.
  if (on == categorySelected_) return;
  categorySelected_ = on;
  Refresh();
}

void FuncBrowserModel::SetLibrary(const std::string& library) {
  library_ = library;
  Refresh();
  if (!entries_.empty()) selected_ = 0;
}

std::vector<std::string> FuncBrowserModel::Libraries() const {
  std::vector<std::string> names;
  if (gDescriptionMaster == nullptr) return names;
  for (auto* lib = gDescriptionMaster->libraries.First(); lib != nullptr; lib = lib->next) {
    const std::string& path = lib->element->filePath;
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Libraries without modules are left out, and so is a second one with the same file name in
    // another directory.
    if (!lib->element->modules.First() || std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
  }
  return names;
}

void FuncBrowserModel::Refresh() {
  entries_.clear();
  selected_ = -1;
  if (categorySelected_) entries_ = ListDescriptions(library_);
}

// An index out of range becomes -1, which Ok treats as no choice.
void FuncBrowserModel::Select(int index) { selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1; }

bool FuncBrowserModel::Ok() {
  if (selected_ < 0) return false;
  gBrowseResult = entries_[static_cast<std::size_t>(selected_)].text;
  return true;
}
