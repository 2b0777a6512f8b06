#include "image/debug_points.h"
#include "image/slice_bodies.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "support/number_text.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"
#include "support/word_order.h"

KBrkptTable gBrkptTable;

namespace {

struct RegistrationState {
  DebugPointName file;
  bool hasFile = false;
  u16 line = 0;
  u16 column = 0;
  u16 prevLine = 0;
  ADDR24 openRoot = 0;
  ADDR24 openXmem = 0;
  ADDR24 lastAddress = 0;
  u32 count = 0;
};

RegistrationState gBrkpt;
RegistrationState gBrkptSaved;

// Files in the system's name order.
int CompareFileNames(const DebugPointName& a, const DebugPointName& b) { return CompareWordOrder(a.c_str(), b.c_str()); }

const std::string kNoName;

void StoreOpen(ADDR24 address) {
  if (Addr24InWindow(address)) {
    gBrkpt.openXmem = address;
  } else {
    gBrkpt.openRoot = address;
  }
}

KBrkptInfo* AddPendingDebugPoint(u16 line, u16 column, u16 startColumn, ADDR24 address, u16 endLine, u16 endColumn) {
  KBrkptInfo* point = &gBrkptTable.all.emplace_back();
  point->line = line;
  point->column = column;
  point->startLine = line;
  point->startColumn = startColumn;
  point->endLine = endLine;
  point->endColumn = endColumn != 0 ? static_cast<u16>(endColumn - 1) : 0;
  point->file = gBrkpt.file;
  point->address = address;
  return point;
}

// Inlined: a build closes a point for each statement.
[[gnu::always_inline]] inline KBrkptInfo* CloseOpenPoint(u16 endLine, u16 endColumn, ADDR24 addressForSide) {
  u16 startColumn = gBrkpt.line == gBrkpt.prevLine ? gBrkpt.column : 1;
  ADDR24 address = Addr24InWindow(addressForSide) ? gBrkpt.openXmem : gBrkpt.openRoot;
  return AddPendingDebugPoint(gBrkpt.line, gBrkpt.column, startColumn, address, endLine, endColumn);
}

}  // namespace

const std::string& DebugPointName::str() const { return stored_ != nullptr ? *stored_ : kNoName; }

DebugPointName KBrkptTable::Name(std::string_view file) {
  auto found = names.find(file);
  if (found == names.end()) found = names.emplace(file).first;
  return DebugPointName(&*found);
}

DebugPointName KBrkptTable::FindName(std::string_view file) const {
  auto found = names.find(file);
  return found == names.end() ? DebugPointName() : DebugPointName(&*found);
}

bool KBrkptSrcOrder::operator()(const KBrkptInfo* a, const KBrkptInfo* b) const {
  // Points of one file are the common case: one name needs no word order.
  if (a->file != b->file) return CompareFileNames(a->file, b->file) < 0;
  if (a->startLine != b->startLine) return a->startLine < b->startLine;
  return a->startColumn < b->startColumn;
}

std::pair<std::vector<KBrkptAtAddress>::const_iterator, std::vector<KBrkptAtAddress>::const_iterator>
KBrkptTable::AtAddress(u32 physical) const {
  return std::equal_range(ByAddress().begin(), ByAddress().end(), KBrkptAtAddress{physical, nullptr},
                          KBrkptAddressOrder{});
}

void KBrkptTable::KeepPoints() {
  // Points kept under another window take their places first.
  if (orderedByAddress_ != kept_ && keptWindow_ != gXmemWindowStart) TakeKeptPointsByAddress();
  keptWindow_ = gXmemWindowStart;
  kept_ = all.size();
}

// Reading the orders changes no point; the orders hold them as the table's
// own, changeable points.
void KBrkptTable::TakeKeptPointsBySource() const {
  if (orderedBySource_ == kept_) return;
  src2obj_.reserve(kept_);
  const auto end = all.begin() + static_cast<std::ptrdiff_t>(kept_);
  for (auto it = all.begin() + static_cast<std::ptrdiff_t>(orderedBySource_); it != end; ++it)
    src2obj_.Add(const_cast<KBrkptInfo*>(&*it));
  orderedBySource_ = kept_;
}

void KBrkptTable::TakeKeptPointsByAddress() const {
  if (orderedByAddress_ == kept_) return;
  ScopedValue window(gXmemWindowStart, keptWindow_);
  obj2src_.reserve(kept_);
  const auto end = all.begin() + static_cast<std::ptrdiff_t>(kept_);
  for (auto it = all.begin() + static_cast<std::ptrdiff_t>(orderedByAddress_); it != end; ++it) {
    KBrkptInfo* p = const_cast<KBrkptInfo*>(&*it);
    obj2src_.Add(KBrkptAtAddress{Addr24ToPhysical(p->address), p});
  }
  orderedByAddress_ = kept_;
}

void KBrkptTable::Clear() {
  // An empty deque still holds storage from the arena: it is made anew after
  // the arena is freed. The orders keep their capacity for the next build.
  src2obj_.clear();
  obj2src_.clear();
  orderedBySource_ = 0;
  orderedByAddress_ = 0;
  kept_ = 0;
  keptWindow_ = 0;
  std::destroy_at(&all);
  pool.release();
  std::construct_at(&all, &pool);
  names.clear();
}

void ResetDebugPoints() {
  gBrkptTable.Clear();
  ResetSliceBodies();
  gBrkpt = RegistrationState{};
  gBrkptSaved = RegistrationState{};
}

void BeginDebugPointFile(std::string_view file, u16 line, u8 column, ADDR24 address) {
  gBrkpt.file = gBrkptTable.Name(file);
  gBrkpt.hasFile = true;
  gBrkpt.line = gBrkpt.prevLine = line;
  gBrkpt.column = column;
  gBrkpt.lastAddress = address;
  StoreOpen(address);
  gBrkpt.count = 0;
}

KBrkptInfo* RegisterDebugPoint(std::string_view file, u16 line, u16 column, ADDR24 address) {
  ++gBrkpt.count;
  KBrkptInfo* made = nullptr;
  if (gBrkpt.hasFile && gBrkpt.file.str() == file) {
    u16 endColumn = line == gBrkpt.line ? column : 0;
    made = CloseOpenPoint(line, endColumn, gBrkpt.lastAddress);
  } else {
    gBrkpt.file = gBrkptTable.Name(file);
    gBrkpt.hasFile = true;
  }
  gBrkpt.lastAddress = address;
  gBrkpt.prevLine = gBrkpt.line;
  gBrkpt.line = line;
  gBrkpt.column = column;
  StoreOpen(address);
  return made;
}

void EndDebugPointFile(u16 line, u16 column, ADDR24 address) {
  if (gBrkpt.count != 0 && gBrkpt.hasFile)
    CloseOpenPoint(static_cast<u16>(line + 1), static_cast<u16>(column + 1), address);
  gBrkpt.count = 0;
}

void SaveDebugPointState() {
  gBrkptTable.KeepPoints();
  gBrkptSaved = gBrkpt;
}

void RestoreDebugPointState(KBrkptTable& table) {
  // Pending points are the newest of the chain.
  table.DropUnkeptPoints();
  gBrkpt = gBrkptSaved;
}

size_t PendingDebugPointCount() { return gBrkptTable.all.size() - gBrkptTable.KeptCount(); }

bool AddressToSource(ADDR24 address, u16* line, u8* column, DebugPointFile* file) {
  // The first point added at the address.
  auto [first, last] = gBrkptTable.AtAddress(Addr24ToPhysical(address));
  if (first == last) return false;
  *line = first->point->line;
  *column = static_cast<u8>(first->point->column);
  *file = first->point->file.str();
  return true;
}

ADDR24 SourceToAddress(const DebugPointFile& file, u16 line, u8 column) {
  // The point with the last range start at or before the position, when its
  // range reaches the position.
  KBrkptInfo key;
  key.file = gBrkptTable.FindName(file);
  if (key.file == DebugPointName()) return gNoAddress;  // no point names the file
  key.startLine = line;
  key.startColumn = column;
  const std::vector<KBrkptInfo*>& points = gBrkptTable.BySource();
  auto it = std::upper_bound(points.begin(), points.end(), &key, KBrkptSrcOrder{});
  while (it != points.begin()) {
    --it;
    const KBrkptInfo* p = *it;
    if (p->file != key.file) break;
    bool beforeEnd = line < p->endLine || (line == p->endLine && column <= p->endColumn);
    if (beforeEnd) return p->address;
  }
  return gNoAddress;
}

namespace {

// Each byte as "%2x" writes it: a blank before a single digit.
struct BlankPaddedHex {
  char text[512];
  constexpr BlankPaddedHex() : text() {
    for (int b = 0; b < 256; ++b) {
      text[2 * b] = b < 16 ? ' ' : kHexPairs.lower[2 * b];
      text[2 * b + 1] = kHexPairs.lower[2 * b + 1];
    }
  }
};
constexpr BlankPaddedHex kBlankPaddedHex;

// "BB:LLLL\n" ("%2x:%4x"), the bank "**" for a root address; returns the
// end of the line.
char* PutPointAddress(char* out, ADDR24 address) {
  if (Addr24InWindow(address)) {
    std::memcpy(out, kBlankPaddedHex.text + 2 * Addr24Bank(address), 2);
  } else {
    std::memcpy(out, "**", 2);
  }
  out[2] = ':';
  const u32 logical = Addr24Logical(address);
  const u32 high = logical >> 8;
  if (high != 0) {
    std::memcpy(out + 3, kBlankPaddedHex.text + 2 * high, 2);
    std::memcpy(out + 5, kHexPairs.lower + 2 * (logical & 0xFF), 2);
  } else {
    std::memcpy(out + 3, "  ", 2);
    std::memcpy(out + 5, kBlankPaddedHex.text + 2 * logical, 2);
  }
  out[7] = '\n';
  return out + 8;
}

}  // namespace

void dumpDebugPoints(const KBrkptTable& table, std::FILE* out) {
  const std::vector<KBrkptInfo*>& points = table.BySource();
  // One line a point: "FILE([L,C],[L,C]@[L,C])->BB:LLLL", the bank "**" for
  // a root address; numbers written by hand, the dump holds thousands. The
  // whole dump is made in one buffer, of room for each line's name and
  // numbers, and handed to the stream in one call.
  constexpr std::size_t kNumbersRoom = 96;
  constexpr std::size_t kHeaderRoom = 64;
  std::size_t room = kHeaderRoom + kNumbersRoom * points.size();
  for (const KBrkptInfo* p : points) room += p->file.str().size();
  // Not cleared: only what is written into it goes out.
  const std::unique_ptr<char[]> text(new char[room]);
  char* end = text.get();
  std::memcpy(end, "a total of ", 11);
  end = PutDecimal(end + 11, static_cast<u32>(points.size()));
  std::memcpy(end, " breakpoints\n", 13);
  end += 13;
  for (const KBrkptInfo* p : points) {
    const std::string& file = p->file.str();
    std::memcpy(end, file.data(), file.size());
    end += file.size();
    auto putPair = [&end](char c, u32 value) {
      *end++ = c;
      end = PutDecimal(end, value);
    };
    end[0] = '(';
    end[1] = '[';
    const char* const startLine = end + 2;
    end = PutDecimal(end + 2, p->startLine);
    const std::size_t startLineSize = static_cast<std::size_t>(end - startLine);
    putPair(',', p->startColumn);
    std::memcpy(end, "],[", 3);
    end = PutDecimal(end + 3, p->endLine);
    putPair(',', p->endColumn);
    std::memcpy(end, "]@[", 3);
    end += 3;
    if (p->line == p->startLine) {
      // A point's line is its range's first line as a rule: the text again,
      // moved as one word (a line has at most five digits).
      char digits[8];
      std::memcpy(digits, startLine, sizeof digits);
      std::memcpy(end, digits, sizeof digits);
      end += startLineSize;
    } else {
      end = PutDecimal(end, p->line);
    }
    putPair(',', p->column);
    std::memcpy(end, "])->", 4);
    end = PutPointAddress(end + 4, p->address);
  }
  std::fwrite(text.get(), 1, static_cast<std::size_t>(end - text.get()), out);
}

void WriteDebugPointDump(std::FILE* out) { dumpDebugPoints(gBrkptTable, out); }

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/debug_points", ResetDebugPoints);
}
