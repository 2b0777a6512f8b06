// The debug-point table: statement starts with their code addresses, for the
// debugger's lookups from an address to a source position and back. Points
// wait as pending until the next checkpoint, so that a restarted statement
// can drop them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory_resource>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

// The file name of a point, as the lookups give it back.
using DebugPointFile = std::string;

// A point's file name: the table keeps one copy of each name, its points
// share it. Names of one table are equal exactly when their copies are.
class DebugPointName {
 public:
  DebugPointName() = default;
  explicit DebugPointName(const std::string* stored) : stored_(stored) {}
  const std::string& str() const;
  operator const std::string&() const { return str(); }  // NOLINT: read as the name itself
  const char* c_str() const { return str().c_str(); }
  bool operator==(const DebugPointName& other) const { return stored_ == other.stored_; }

 private:
  const std::string* stored_ = nullptr;
};

struct KBrkptInfo {
  u16 line = 0;
  u16 column = 0;
  u16 startLine = 0;
  u16 startColumn = 0;
  u16 endLine = 0;
  u16 endColumn = 0;
  DebugPointName file;
  ADDR24 address = 0;
};

// Orders points by file (the system's name order), then by range start.
struct KBrkptSrcOrder {
  bool operator()(const KBrkptInfo* a, const KBrkptInfo* b) const;
};

// A point with its physical address, the key of the address order.
struct KBrkptAtAddress {
  u32 physical;
  KBrkptInfo* point;
};
struct KBrkptAddressOrder {
  bool operator()(const KBrkptAtAddress& a, const KBrkptAtAddress& b) const { return a.physical < b.physical; }
};

// The points in one order, with equal keys in the order they were added.
// Statements come mostly in source and address order: an entry that keeps
// the order is appended; the entries added out of order are sorted into
// place when the order is next read, by a stable sort of them merged into
// the sorted front, which keeps equal keys in the order they were added.
template <class Entry, class Less>
class KBrkptOrder {
 public:
  void Add(const Entry& entry) {
    if (sorted_ == entries_.size() && (entries_.empty() || !Less{}(entry, entries_.back()))) ++sorted_;
    entries_.push_back(entry);
  }
  const std::vector<Entry>& Entries() const {
    if (sorted_ != entries_.size()) Settle();
    return entries_;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Room for n entries, at least twice the room before when it grows.
  void reserve(std::size_t n) {
    if (n > entries_.capacity()) entries_.reserve(std::max(n, 2 * entries_.capacity()));
  }
  void clear() {
    entries_.clear();
    sorted_ = 0;
  }

 private:
  void Settle() const {
    auto middle = entries_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::stable_sort(middle, entries_.end(), Less{});
    std::inplace_merge(entries_.begin(), middle, entries_.end(), Less{});
    sorted_ = entries_.size();
  }
  // Sorted when read, hence mutable: the reads are the debugger's lookups.
  mutable std::vector<Entry> entries_;
  mutable std::size_t sorted_ = 0;  // the entries before this one are in order
};

// The points draw on an arena of their own: a build registers one point per
// statement, and small allocations of the general heap cost more than the
// rest of the registration. Nothing is given back before the table is
// emptied, which frees the arena at once.
// A checkpoint keeps the points made so far (a count); the orders take them
// in when they are next read, in the order the points were made, with the
// physical addresses of the address window of their checkpoint.
struct KBrkptTable {
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  // The one copy of each file name, made when a point first names it.
  DebugPointName Name(std::string_view file);
  // The name when a point of this table has it; a null name otherwise.
  DebugPointName FindName(std::string_view file) const;

  // The kept points in source order (file, range start) and in address order.
  const std::vector<KBrkptInfo*>& BySource() const {
    TakeKeptPointsBySource();
    return src2obj_.Entries();
  }
  const std::vector<KBrkptAtAddress>& ByAddress() const {
    TakeKeptPointsByAddress();
    return obj2src_.Entries();
  }
  // The points at a physical address, in address order: [first, last).
  std::pair<std::vector<KBrkptAtAddress>::const_iterator, std::vector<KBrkptAtAddress>::const_iterator> AtAddress(
      u32 physical) const;

  // The points kept by the last checkpoint: the first ones of `all`.
  std::size_t KeptCount() const { return kept_; }
  // A checkpoint: every point made so far is kept.
  void KeepPoints();
  // Drops the points made since the last checkpoint.
  void DropUnkeptPoints() { all.resize(kept_); }

  // Empties the table and frees its arena.
  void Clear();

  std::unordered_set<std::string, NameHash, std::equal_to<>> names;  // nodes stay put
  std::pmr::monotonic_buffer_resource pool;
  std::pmr::deque<KBrkptInfo> all{&pool};  // creation order; addresses stay put

 private:
  // Put the kept points that an order lacks into it. Each order is filled
  // when it is read (a build reads only the source order, for its dump),
  // hence mutable: the reads are the debugger's lookups.
  void TakeKeptPointsBySource() const;
  void TakeKeptPointsByAddress() const;

  mutable KBrkptOrder<KBrkptInfo*, KBrkptSrcOrder> src2obj_;
  mutable KBrkptOrder<KBrkptAtAddress, KBrkptAddressOrder> obj2src_;
  mutable std::size_t orderedBySource_ = 0;   // the points of `all` in the source order
  mutable std::size_t orderedByAddress_ = 0;  // the points of `all` in the address order
  std::size_t kept_ = 0;
  u32 keptWindow_ = 0;  // the address window the kept points not in the address order were kept under
};
extern KBrkptTable gBrkptTable;

void ResetDebugPoints();
void BeginDebugPointFile(std::string_view file, u16 line, u8 column, ADDR24 address);
KBrkptInfo* RegisterDebugPoint(std::string_view file, u16 line, u16 column, ADDR24 address);
void EndDebugPointFile(u16 line, u16 column, ADDR24 address);
void SaveDebugPointState();
void RestoreDebugPointState(KBrkptTable& table);
size_t PendingDebugPointCount();

bool AddressToSource(ADDR24 address, u16* line, u8* column, DebugPointFile* file);
ADDR24 SourceToAddress(const DebugPointFile& file, u16 line, u8 column);

void dumpDebugPoints(const KBrkptTable& table, std::FILE* out);
void WriteDebugPointDump(std::FILE* out);
