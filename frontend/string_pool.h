// The pending string literals of a function: text -> "__STR" label, in text
// order. Every change gives the pool a stamp of its own, and a copy keeps the
// stamp of its original: two pools with one stamp hold the same entries, so a
// statement checkpoint copies the pool only when it changed.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/types.h"

class StringPool {
 public:
  using Entries = std::multimap<std::string, std::string>;
  using const_iterator = Entries::const_iterator;

  StringPool() = default;
  StringPool(const StringPool&) = default;
  StringPool& operator=(const StringPool&) = default;
  // The pool moved from is left empty, with the stamp of an empty pool.
  StringPool(StringPool&& other) noexcept : entries_(std::move(other.entries_)), stamp_(other.stamp_) {
    other.Forget();
  }
  StringPool& operator=(StringPool&& other) noexcept {
    if (&other == this) return *this;
    entries_ = std::move(other.entries_);
    stamp_ = other.stamp_;
    other.Forget();
    return *this;
  }
  ~StringPool() = default;

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::size_t count(const std::string& text) const { return entries_.count(text); }
  const_iterator find(const std::string& text) const { return entries_.find(text); }
  std::pair<const_iterator, const_iterator> equal_range(const std::string& text) const {
    return entries_.equal_range(text);
  }

  void Add(const std::string& text, const std::string& label) {
    entries_.emplace(text, label);
    Restamp();
  }
  const_iterator Erase(const_iterator entry) {
    Restamp();
    return entries_.erase(entry);
  }

  // Holds the same entries as `other`, known from the stamps alone.
  bool SameAs(const StringPool& other) const { return stamp_ == other.stamp_; }

 private:
  void Forget() {
    entries_.clear();
    stamp_ = 0;
  }
  // Stamps are never used twice in a process (and never reset): 0 is the
  // empty pool's that no change has touched.
  void Restamp() {
    static u64 last = 0;
    stamp_ = ++last;
  }

  Entries entries_;
  u64 stamp_ = 0;
};
