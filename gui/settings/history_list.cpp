#include "gui/settings/history_list.h"

#include <algorithm>

void HistoryList::Add(const std::string& text) {
  std::string t = text.substr(0, kMaxText);
  auto it = std::find(entries_.begin(), entries_.end(), t);
  if (it != entries_.end()) entries_.erase(it);
  entries_.push_back(t);
  if (static_cast<int>(entries_.size()) > kBound) entries_.erase(entries_.begin());
}

void HistoryList::FromCommaList(const std::string& text, int n) {
  // The count bounds the pieces taken; a count beyond the pieces present adds
  // nothing more, and an empty piece is no text anyone typed.
  std::size_t at = 0;
  for (int taken = 0; taken < n && at <= text.size(); ++taken) {
    const std::size_t comma = text.find(',', at);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    const std::string piece = text.substr(at, end - at).substr(0, kMaxText);
    at = comma == std::string::npos ? text.size() + 1 : comma + 1;
    if (piece.empty()) continue;
    entries_.push_back(piece);
    if (static_cast<int>(entries_.size()) > kBound) entries_.erase(entries_.begin());
  }
}

std::string HistoryList::ToCommaList() const {
  if (entries_.empty() || entries_.front().empty()) return std::string();
  std::string out;
  for (const std::string& e : entries_) {
    if (!out.empty()) out += ',';
    out += e;
  }
  return out;
}
