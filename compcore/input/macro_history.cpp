#include "compcore/input/macro_history.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "compcore/input/macro_table.h"
#include "support/session_reset.h"

namespace {

struct MacroChange {
  std::string name;
  MacroDefinition before;
  MacroDefinition after;
};

// One line of a file at which the history had grown since the last such line.
struct LineMoment {
  u32 line;
  size_t historyLength;
};

std::vector<MacroChange> gHistory;
std::map<std::string, std::vector<LineMoment>> gMoments;
// The file whose line was read last and its moments (most lines follow one of their own file).
std::string gLastKey;
std::vector<LineMoment>* gLastMoments = nullptr;

void Apply(const std::string& name, const MacroDefinition& d) {
  gMacroTable.Restore(name.c_str(), d.defined ? d.body.c_str() : nullptr, d.paramCount, d.isFunctionLike);
}

}  // namespace

MacroDefinition CurrentMacroDefinition(const char* name) {
  MacroDefinition d;
  if (const macroinfo* m = gMacroTable.Find(name)) {
    d.defined = true;
    d.body = m->body;
    d.paramCount = m->paramCount;
    d.isFunctionLike = m->isFunctionLike;
  }
  return d;
}

void RecordMacroChange(const char* name, const MacroDefinition& before) {
  MacroDefinition after = CurrentMacroDefinition(name);
  if (after == before) return;
  gHistory.push_back({name, before, std::move(after)});
}

void NoteSourceLineRead(const char* fileKey, u32 line) {
  if (gLastMoments == nullptr || gLastKey != fileKey) {
    gLastKey = fileKey;
    gLastMoments = &gMoments[gLastKey];
  }
  std::vector<LineMoment>& moments = *gLastMoments;
  if (moments.empty() || moments.back().historyLength != gHistory.size()) moments.push_back({line, gHistory.size()});
}

void ClearSourceLineMoments() {
  gMoments.clear();
  gLastMoments = nullptr;
}

void ClearMacroHistory() {
  gHistory.clear();
  ClearSourceLineMoments();
}

MacrosAsAtLine::MacrosAsAtLine(const std::string& fileKey, u32 line) : end_(gHistory.size()), point_(end_) {
  const auto found = gMoments.find(fileKey);
  if (found == gMoments.end()) return;
  // The last moment at or before the line (lines are read in order).
  for (auto m = found->second.rbegin(); m != found->second.rend(); ++m) {
    if (m->line <= line) {
      point_ = std::min(m->historyLength, end_);
      break;
    }
  }
  for (size_t i = end_; i > point_; --i) Apply(gHistory[i - 1].name, gHistory[i - 1].before);
}

MacrosAsAtLine::~MacrosAsAtLine() {
  // Directives read meanwhile went on from the point: undone first.
  const size_t meanwhile = gHistory.size();
  for (size_t i = meanwhile; i > end_; --i) Apply(gHistory[i - 1].name, gHistory[i - 1].before);
  gHistory.resize(end_);
  for (size_t i = point_; i < end_; ++i) Apply(gHistory[i].name, gHistory[i].after);
}

namespace {
// The history goes with the macro table it records (whose own reset clears it
// too): both are start-up state.
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/macro_history", ClearMacroHistory);
}  // namespace
