// A bounded history of typed texts (find, replace, addresses, file names):
// at most 15 texts of at most 79 bytes, oldest first, kept in the settings as
// one comma-joined text and a count.
#pragma once

#include <string>
#include <vector>

class HistoryList {
 public:
  static constexpr int kBound = 15;
  static constexpr std::size_t kMaxText = 79;

  // Adds a text as the newest; a text already held only moves to the end;
  // the oldest goes when the list is full.
  void Add(const std::string& text);
  // Appends the first n comma-separated pieces, each cut to 79 bytes; a text
  // with fewer pieces gives only those, and empty pieces are left out.
  void FromCommaList(const std::string& text, int n);
  // The texts joined by commas, oldest first; empty when the oldest is empty.
  std::string ToCommaList() const;

  int count() const { return static_cast<int>(entries_.size()); }
  const std::vector<std::string>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};
