#include "compcore/symbols/symbol_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_host.h"
#include "compcore/symbols/tags.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

SymbolTableDesc gGlobalSymTable;
SymbolTableDesc gLocalSymTable;
i32 gGlobalSymMark = 0;
i32 gLocalSymMark = 0;

namespace {

SymbolHost* gSymbolHost = nullptr;

struct TakenSlot {
  SymbolTableDesc* table;
  u32 index;
};
std::vector<TakenSlot> gSlotsSinceMark;
std::size_t gSlotListCapacity = 0;
// The names of both tables. A name is written whole before an entry points
// to it, so the area is never cleared.
std::unique_ptr<char[]> gNameArea;
i32 gNameAreaSize = 0;
i32 gRecordPoolEnd = 0;
// The name fills at the marks; whether the local table was empty at its
// mark (its area may move while it is empty).
i32 gGlobalNameMark = 0;
i32 gLocalNameMark = 0;
bool gLocalMarkEmpty = true;

// Fields of symbols older than their table's mark, as they were before they
// changed after it: the first gChangedCount items, one for each symbol, in
// no order. The items past them keep their room (a dimension list's) for
// the next changes.
struct ChangedSymbol {
  SymbolEntry* entry;
  SymbolEntry before;
  bool local;
};
std::vector<ChangedSymbol> gChangedSinceMark;
std::size_t gChangedCount = 0;

bool IsLocalEntry(const SymbolEntry* e) { return e->offset >= gLocalSymTable.recordStart; }

void ForgetChanges(bool local) {
  // Most statements change no older symbol: the list is empty.
  for (std::size_t i = 0; i < gChangedCount;) {
    if (gChangedSinceMark[i].local == local) {
      std::swap(gChangedSinceMark[i], gChangedSinceMark[--gChangedCount]);
    } else {
      ++i;
    }
  }
}

void PutChangesBack(bool local) {
  for (std::size_t i = 0; i < gChangedCount; ++i)
    if (gChangedSinceMark[i].local == local) *gChangedSinceMark[i].entry = gChangedSinceMark[i].before;
  ForgetChanges(local);
}

constexpr i32 kLocalRoom = 512 * kSymbolRecordSize;       // 26112
constexpr i32 kLocalGap = 256 * kSymbolRecordSize;        // 13056
constexpr i32 kLocalNameRoom = 512 * kSymbolNameSize;     // 16896
constexpr i32 kLocalNameGap = 256 * kSymbolNameSize;      // 8448

void ReportHere(int msg) { GetSymbolHost().ReportErrorHere(msg, LoadResString(msg)); }

void ReportNamed(int msg, const char* name) {
  GetSymbolHost().ReportErrorHere(msg, FormatString(kResStringSize, LoadResString(msg), name).c_str());
}

bool IsGlobalKind(i16 kind) {
  switch (kind) {
    case kSymGlobal:
    case kSymGlobalTypedef:
    case kSymGlobalEnumConst:
    case kSymExtern:
    case kSymFileStatic:
    case kSymGlobalMember:
      return true;
    default:
      return false;
  }
}

bool IsMemberKind(i16 kind) { return kind == kSymLocalMember || kind == kSymGlobalMember; }

// Moves the table's newest entry to its spares.
void RetireNewestEntry(SymbolTableDesc& table) {
  table.spare.push_back(std::move(table.entries.back()));
  table.entries.pop_back();
}

// A new entry, as made from nothing: a spare of the table when it has one
// (its dimension list keeps its room).
std::unique_ptr<SymbolEntry> FreshEntry(SymbolTableDesc& table) {
  if (table.spare.empty()) return std::make_unique<SymbolEntry>();
  std::unique_ptr<SymbolEntry> entry = std::move(table.spare.back());
  table.spare.pop_back();
  std::vector<i16> dims = std::move(entry->dims);
  *entry = SymbolEntry{};
  dims.clear();
  entry->dims = std::move(dims);
  return entry;
}

// Empties the slots naming entries at or beyond a fill pointer. Every slot
// of the local table that holds an entry was written since it was emptied.
void ForgetSlotsFrom(SymbolTableDesc& table, i32 newFill) {
  const auto forget = [newFill](SymbolEntry*& slot) {
    if (slot != nullptr && slot->offset >= newFill) slot = nullptr;
  };
  if (&table == &gLocalSymTable) {
    for (u32 index : table.written) forget(table.slots[index]);
  } else {
    for (SymbolEntry*& slot : table.slots) forget(slot);
  }
}

// Removes the entries at or beyond a new fill pointer, with the slots naming
// them unless the caller has emptied those.
void TakeBack(SymbolTableDesc& table, i32 newFill, bool slotsEmptied = false) {
  if (!slotsEmptied) ForgetSlotsFrom(table, newFill);
  while (!table.entries.empty() && table.entries.back()->offset >= newFill) {
    if (table.last == table.entries.back().get()) table.last = nullptr;
    RetireNewestEntry(table);
  }
  table.fill = newFill;
}

// Back to a mark: the entries and names made since, and the older entries'
// changed fields. A mark from before the table was emptied or moved is
// passed over.
void TakeBackToMark(SymbolTableDesc& table, i32 mark, i32 nameMark, bool local, bool slotsEmptied = false) {
  PutChangesBack(local);
  if (mark < table.recordStart || mark > table.fill) return;
  TakeBack(table, mark, slotsEmptied);
  if (nameMark >= table.nameStart && nameMark <= table.nameFill) table.nameFill = nameMark;
}

// Room for two more records up to the end of the area, else the compile stops.
void CheckRecordRoom(const SymbolTableDesc& table, i32 position) {
  if (table.recordEnd - position >= 2 * kSymbolRecordSize) return;
  ReportHere(kMsgSymbolTableFull);
  GetSymbolHost().ShowStatusBox(LoadResString(&table == &gGlobalSymTable ? kMsgGlobalTableFull : kMsgLocalTableFull));
  VEK_THROW(xCCErrOvflo);
}

// The installed host's identifier class table, when it has one whose zero
// byte is no identifier byte.
SymbolHost::ByteClasses gIdentifierClasses;

// The count of the name's identifier bytes as the name area keeps them: a
// lead byte takes the byte after it along, whatever that byte is.
std::size_t StoredNameLength(const char* name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  std::size_t length = 0;
  if (const u32* classes = gIdentifierClasses.classes) {
    // The terminating zero is no identifier byte in a table kept.
    for (; (classes[p[length]] & gIdentifierClasses.mask) != 0; ++length)
      if ((classes[p[length]] & gIdentifierClasses.leadMask) != 0 && p[length + 1] != 0) ++length;
    return length;
  }
  SymbolHost& host = GetSymbolHost();
  for (; p[length] != 0 && host.IdentifierByte(p[length]); ++length)
    if (host.LeadByte(p[length]) && p[length + 1] != 0) ++length;
  return length;
}

// Copies the identifier characters of the name into the table's name area.
char* StoreName(SymbolTableDesc& table, const char* name) {
  const std::size_t length = StoredNameLength(name);
  if (table.nameFill + static_cast<i32>(length) + 1 > table.nameEnd) {
    GetSymbolHost().ShowStatusBox(LoadResString(kMsgNameAreaFull));
    VEK_THROW(xCCErrOvflo);
  }
  char* stored = &gNameArea[static_cast<std::size_t>(table.nameFill)];
  std::memcpy(stored, name, length);
  stored[length] = '\0';
  table.nameFill += static_cast<i32>(length) + 1;
  return stored;
}

// Whether a stored name is the name, whose first `length` bytes are its
// identifier bytes: the stored bytes match and the name ends there or goes on
// with a byte that is no identifier byte.
bool SameName(const char* stored, const char* name, std::size_t length) {
  std::size_t i = 0;
  for (; stored[i] != '\0'; ++i)
    if (stored[i] != name[i]) return false;
  // Before `length` the name goes on with an identifier byte, at it with none;
  // only a stored name longer than that (a lead byte's pair) asks the host.
  if (i == length) return true;
  return i > length && (name[i] == '\0' || !GetSymbolHost().IdentifierByte(static_cast<unsigned char>(name[i])));
}

constexpr u32 kHashStart = 2166136261u;
constexpr u32 kHashPrime = 16777619u;

SymbolKey ReadSymbolKey(const char* name) {
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  u32 h = kHashStart;
  std::size_t n = 0;
  if (const u32* classes = gIdentifierClasses.classes) {
    // The terminating zero is no identifier byte in a table kept.
    const u32 mask = gIdentifierClasses.mask;
    for (; (classes[p[n]] & mask) != 0; ++n) h = (h ^ p[n]) * kHashPrime;
  } else {
    SymbolHost& host = GetSymbolHost();
    for (; p[n] != 0 && host.IdentifierByte(p[n]); ++n) h = (h ^ p[n]) * kHashPrime;
  }
  return {name, n, h};
}

// The slot of a running hash, as SymbolHash describes it.
u32 SlotOfHash(u32 h, u32 slotCount) {
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<u32>((static_cast<u64>(h) * slotCount) >> 32);
}

// A new entry of the name whose key was read; its slot, when it takes one, is
// that of the key's hash (the stored name hashes as the name does: both end
// their identifier bytes at the key's length).
SymbolEntry* NewEntry(SymbolTableDesc& table, const SymbolKey& key, bool insertSlot, i32 modifiers, i16 type,
                      i16 value, i16 kind, const i16* dims, u16 dimCount) {
  // Room for the record and its dimensions: the last one asks the most.
  CheckRecordRoom(table, table.fill + 2 * dimCount);
  std::unique_ptr<SymbolEntry> entry = FreshEntry(table);
  SymbolEntry* e = entry.get();
  e->offset = table.fill;
  e->dims.assign(dims, dims + dimCount);
  e->name = StoreName(table, key.name);
  if (insertSlot) InsertSymbolSlot(SlotOfHash(key.hash, static_cast<u32>(table.slots.size())), &table, e);
  SymbolHost& host = GetSymbolHost();
  e->flagWord = 0x2000;
  e->flagByte = 0;
  e->creation = 4;
  e->type = type;
  e->kind = static_cast<u8>(kind);
  e->modifiers = modifiers;
  e->address = e->secondAddress = e->thirdAddress = gNoAddress;
  e->value = value;
  e->spare = 0;
  e->placement = kPlacementUnknown;
  RecordSymbolPlace(e);
  e->extra = 0;
  e->nextOffset = table.fill + kSymbolFixedSize + 2 * dimCount;
  e->elementSize = host.PointedSize(*e);
  table.entries.push_back(std::move(entry));
  table.last = e;
  table.fill = e->nextOffset;
  return e;
}

SymbolEntry* Redeclare(SymbolTableDesc& table, SymbolEntry* e, const char* name, i32 modifiers, i16 type,
                       i16 value, i16 kind, const i16* dims, u16 dimCount) {
  NoteSymbolChange(e);
  if (kind == kSymGlobal) e->value = value;
  if ((modifiers & 3) == 3 && (e->modifiers & 3) == 3) {
    if (modifiers == e->modifiers && type == e->type) {
      if (e->value == 0) {
        e->value = value;
      } else if (value != 0) {
        ReportNamed(kMsgDuplicateName, name);
      }
    } else {
      ReportHere(kMsgRedeclared);
    }
    return e;
  }
  bool externPair = (kind == kSymGlobal && e->kind == kSymExtern) ||
                    (kind == kSymExtern && (e->kind == kSymGlobal || e->kind == kSymExtern));
  if (externPair && type == e->type && modifiers == e->modifiers) {
    for (u16 i = 0; i < dimCount; ++i) {
      CheckRecordRoom(table, table.fill + 2 * i);
      i16 stored = i < e->dims.size() ? e->dims[i] : 0;
      if (stored != 0 && dims[i] != 0 && stored != dims[i]) {
        std::string text =
            FormatString(kResStringSize, LoadResString(kMsgDimensionDiffers), e->line, e->file != nullptr ? e->file : "");
        GetSymbolHost().ReportErrorHere(kMsgDimensionDiffers, text.c_str());
      }
      if (!(kind == kSymExtern && stored != 0)) {
        if (i >= e->dims.size()) e->dims.resize(i + 1, 0);
        e->dims[i] = dims[i];
        if (GetSymbolHost().CurrentFileName() != nullptr) RecordSymbolPlace(e);
      }
    }
    return e;
  }
  if (kind != kSymExtern) {
    std::string shown = name;
    if (IsMemberKind(kind) && shown.size() >= 3) shown.resize(shown.size() - 3);
    ReportNamed(kMsgDuplicateName, shown.c_str());
  }
  return e;
}

SymbolEntry* FindKeySlot(SymbolTableDesc* table, const SymbolKey& key) {
  auto count = static_cast<u32>(table->slots.size());
  u32 index = SlotOfHash(key.hash, count);
  int wraps = 0;
  for (;;) {
    SymbolEntry* e = table->slots[index];
    if (e == nullptr || e->offset >= table->fill) return nullptr;
    if (SameName(e->name, key.name, key.length)) return e;
    if (++index == count) {
      index = 0;
      if (++wraps == 2) {
        ReportHere(kMsgSymbolTableFull);
        return nullptr;
      }
    }
  }
}

}  // namespace

void SetSymbolHost(SymbolHost* host) {
  gSymbolHost = host;
  gIdentifierClasses = host != nullptr ? host->IdentifierClasses() : SymbolHost::ByteClasses{};
  if (gIdentifierClasses.classes != nullptr && (gIdentifierClasses.classes[0] & gIdentifierClasses.mask) != 0)
    gIdentifierClasses = {};
}

SymbolHost& GetSymbolHost() {
  if (gSymbolHost == nullptr) VEK_THROW(xInternal);
  return *gSymbolHost;
}

u32 GlobalSlotCount() { return static_cast<u32>(gGlobalSymTable.slots.size()); }
u32 LocalSlotCount() { return static_cast<u32>(gLocalSymTable.slots.size()); }
i32 NameAreaSize() { return gNameAreaSize; }

void AllocSymbolTables(i16 capacity) {
  i32 s = capacity;
  gRecordPoolEnd = s * kSymbolRecordSize;
  i32 split = (3 * s / 4) * kSymbolRecordSize;
  i32 names = std::min(s * kSymbolNameSize, kMaxNameArea);
  gNameArea = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(names));
  gNameAreaSize = names;
  gGlobalSymTable = SymbolTableDesc{};
  gLocalSymTable = SymbolTableDesc{};
  gGlobalSymTable.slots.assign(static_cast<std::size_t>(s + s / 4), nullptr);
  gLocalSymTable.slots.assign(static_cast<std::size_t>(std::max(s / 4, 128)), nullptr);
  gGlobalSymTable.recordStart = gGlobalSymTable.fill = 0;
  gGlobalSymTable.recordEnd = split;
  gGlobalSymTable.nameStart = gGlobalSymTable.nameFill = 1;
  gGlobalSymTable.nameEnd = names * 3 / 4;
  gLocalSymTable.recordStart = gLocalSymTable.fill = split;
  gLocalSymTable.recordEnd = gRecordPoolEnd;
  gLocalSymTable.nameStart = gLocalSymTable.nameFill = names * 3 / 4;
  gLocalSymTable.nameEnd = names;
  gSlotListCapacity = static_cast<std::size_t>(s + s / 4);
  gSlotsSinceMark.clear();
  gChangedSinceMark.clear();
  gChangedCount = 0;
  gGlobalSymMark = 0;
  gLocalSymMark = gLocalSymTable.recordStart;
  gGlobalNameMark = gGlobalSymTable.nameStart;
  gLocalNameMark = gLocalSymTable.nameStart;
  gLocalMarkEmpty = true;
}

void FreeSymbolTables() {
  gGlobalSymTable = SymbolTableDesc{};
  gLocalSymTable = SymbolTableDesc{};
  gSlotsSinceMark.clear();
  gChangedSinceMark.clear();
  gChangedCount = 0;
  gNameArea.reset();
  gNameAreaSize = 0;
}

void ResetGlobalSymbols() {
  // A slot holds an entry of the table (taking entries back empties their
  // slots first): a table without entries has every slot empty already.
  if (!gGlobalSymTable.entries.empty()) {
    TakeBack(gGlobalSymTable, gGlobalSymTable.recordStart);
    std::fill(gGlobalSymTable.slots.begin(), gGlobalSymTable.slots.end(), nullptr);
  }
  gGlobalSymTable.fill = gGlobalSymTable.recordStart;
  gGlobalSymTable.nameFill = gGlobalSymTable.nameStart = 1;
  gGlobalSymTable.last = nullptr;
  gGlobalSymMark = gGlobalSymTable.fill;
  gGlobalNameMark = gGlobalSymTable.nameFill;
  ForgetChanges(false);
}

void SetSymbolMark() {
  gGlobalSymMark = gGlobalSymTable.fill;
  gGlobalNameMark = gGlobalSymTable.nameFill;
  gSlotsSinceMark.clear();
  ForgetChanges(false);
}

void RestoreSymbolMark() {
  // The local table's slots go with its own mark.
  for (const TakenSlot& taken : gSlotsSinceMark) {
    if (taken.table != &gGlobalSymTable) continue;
    SymbolEntry*& slot = taken.table->slots[taken.index];
    if (slot != nullptr && slot->offset >= gGlobalSymMark) slot = nullptr;
  }
  // A list that did not fill up names every slot taken since the mark: the
  // entries made since have none left.
  const bool everySlotListed = gSlotsSinceMark.size() < gSlotListCapacity;
  TakeBackToMark(gGlobalSymTable, gGlobalSymMark, gGlobalNameMark, false, everySlotListed);
}

void SetLocalSymbolMark() {
  gLocalSymMark = gLocalSymTable.fill;
  gLocalNameMark = gLocalSymTable.nameFill;
  gLocalMarkEmpty = gLocalSymTable.entries.empty();
  ForgetChanges(true);
}

void RestoreLocalSymbolMark() {
  if (gLocalMarkEmpty) {
    gLocalSymMark = gLocalSymTable.recordStart;
    gLocalNameMark = gLocalSymTable.nameStart;
  }
  TakeBackToMark(gLocalSymTable, gLocalSymMark, gLocalNameMark, true);
}

void RecordSymbolPlace(SymbolEntry* e) {
  const SymbolHost& host = GetSymbolHost();
  const char* file = host.CurrentFileName();
  e->file = file != nullptr ? file : "";
  e->line = host.SourceLine();
  e->column = host.SourceColumn();
}

bool SymbolPlacedHere(const SymbolEntry* e) {
  const SymbolHost& host = GetSymbolHost();
  const char* file = host.CurrentFileName();
  return e->line == host.SourceLine() && e->column == host.SourceColumn() &&
         std::strcmp(e->file != nullptr ? e->file : "", file != nullptr ? file : "") == 0;
}

void NoteSymbolChange(SymbolEntry* entry) {
  bool local = IsLocalEntry(entry);
  bool older = local ? !gLocalMarkEmpty && entry->offset < gLocalSymMark : entry->offset < gGlobalSymMark;
  if (!older) return;  // taken back whole
  for (std::size_t i = 0; i < gChangedCount; ++i)
    if (gChangedSinceMark[i].entry == entry) return;
  if (gChangedCount == gChangedSinceMark.size()) {
    gChangedSinceMark.push_back({entry, *entry, local});
  } else {
    ChangedSymbol& c = gChangedSinceMark[gChangedCount];
    c.entry = entry;
    c.before = *entry;
    c.local = local;
  }
  ++gChangedCount;
}

u32 SymbolHash(const char* name, u32 slotCount) {
  // Every byte moves every bit of the sum (FNV-1a, then a final mix), so that
  // names that differ in their last characters (work1, work2 ...) land apart
  // and probing stays short; the slot is the mixed sum's share of the table.
  return SlotOfHash(ReadSymbolKey(name).hash, slotCount);
}

SymbolKey SymbolKeyOf(const char* name) { return ReadSymbolKey(name); }

SymbolEntry* FindSymbolSlot(SymbolTableDesc* table, const char* name) { return FindKeySlot(table, ReadSymbolKey(name)); }

void InsertSymbolSlot(u32 index, SymbolTableDesc* table, SymbolEntry* entry) {
  auto count = static_cast<u32>(table->slots.size());
  int wraps = 0;
  while (table->slots[index] != nullptr) {
    if (++index == count) {
      index = 0;
      if (++wraps == 2) {
        ReportHere(kMsgSymbolTableFull);
        return;
      }
    }
  }
  table->slots[index] = entry;
  if (table == &gLocalSymTable) table->written.push_back(index);
  if (gSlotsSinceMark.size() < gSlotListCapacity) {
    gSlotsSinceMark.push_back({table, index});
    if (gSlotsSinceMark.size() == gSlotListCapacity) ReportHere(kMsgTooManyStatementSymbols);
  }
}

SymbolEntry* LookupSymbol(const SymbolKey& key, i16 membersOnly, SymbolTableDesc* table) {
  SymbolEntry* e = FindKeySlot(table, key);
  if (e != nullptr && membersOnly && !IsMemberKind(e->kind)) return nullptr;
  return e;
}

SymbolEntry* LookupSymbol(const char* name, i16 membersOnly, SymbolTableDesc* table) {
  return LookupSymbol(ReadSymbolKey(name), membersOnly, table);
}

SymbolEntry* LookupLocalThenGlobal(const char* name, i16 membersOnly) {
  const SymbolKey key = ReadSymbolKey(name);
  SymbolEntry* e = LookupSymbol(key, membersOnly, &gLocalSymTable);
  return e != nullptr ? e : LookupSymbol(key, membersOnly, &gGlobalSymTable);
}

SymbolEntry* DeclareSymbol(const char* name, i32 modifiers, i16 type, i16 value, i16 kind, const i16* dims,
                           u16 dimCount) {
  PlaceLocalSymbolArea();
  CheckReservedWord(name);
  SymbolTableDesc& table = IsGlobalKind(kind) ? gGlobalSymTable : gLocalSymTable;
  if (kind == kSymFileStatic) kind = kSymStatic;
  const SymbolKey key = ReadSymbolKey(name);
  SymbolEntry* found = LookupSymbol(key, IsMemberKind(kind) ? 1 : 0, &table);
  bool fresh = found == nullptr ||
               ((found->flagWord & 1) != 0 && table.fill == gLocalSymTable.recordStart);
  if (fresh) return NewEntry(table, key, found == nullptr, modifiers, type, value, kind, dims, dimCount);
  return Redeclare(table, found, name, modifiers, type, value, kind, dims, dimCount);
}

std::string DecoratedLocalName(const char* name, int index) {
  char decorated[kSymbolNameSize + 8] = {};
  std::memcpy(decorated, name, strnlen(name, kSymbolNameSize - 1));
  DecorateLocalName(decorated, index);
  return decorated;
}

void DecorateLocalName(char* name, int index) {
  CheckReservedWord(name);
  std::size_t length = std::strlen(name);
  if (length > 29) {
    name[28] = name[length - 1];
    name[29] = '\0';
    length = 29;
  }
  name[length] = '_';
  name[length + 1] = static_cast<char>(96 + index / 16);
  name[length + 2] = static_cast<char>(65 + index % 16);
  name[length + 3] = '\0';
}

void ClearLocalSymbols() {
  ForgetChanges(true);
  // Every slot that holds an entry was written since the table was emptied.
  for (u32 index : gLocalSymTable.written) gLocalSymTable.slots[index] = nullptr;
  gLocalSymTable.written.clear();
  while (!gLocalSymTable.entries.empty()) RetireNewestEntry(gLocalSymTable);
  gLocalSymTable.last = nullptr;
  gLocalSymTable.fill = gLocalSymTable.recordStart;
  gLocalSymTable.nameFill = gLocalSymTable.nameStart;
}

void PlaceLocalSymbolArea() {
  // Only an empty local table is moved: its entries keep their places.
  if (gScopeLevel != 0 || !gLocalSymTable.entries.empty()) return;
  if (gGlobalSymTable.fill + kLocalRoom < gRecordPoolEnd) {
    gLocalSymTable.recordStart = gLocalSymTable.fill = gGlobalSymTable.fill + kLocalGap;
    gGlobalSymTable.recordEnd = gLocalSymTable.recordStart;
    gLocalSymTable.recordEnd = gRecordPoolEnd;
  }
  const i32 names = gNameAreaSize;
  if (gGlobalSymTable.nameFill + kLocalNameRoom < names) {
    gLocalSymTable.nameStart = gLocalSymTable.nameFill = gGlobalSymTable.nameFill + kLocalNameGap;
    gGlobalSymTable.nameEnd = gLocalSymTable.nameStart;
    gLocalSymTable.nameEnd = names;
  }
}

namespace {
void ResetLocalSide() {
  ClearLocalSymbols();
  SetSymbolMark();
}
void ResetSymbolSession() {
  FreeSymbolTables();
  gGlobalSymMark = 0;
  gRecordPoolEnd = 0;
  gSlotListCapacity = 0;
  SetSymbolHost(nullptr);
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kSymbols, StateLife::kCompile, "symbols/symbol_table",
                                                   ResetLocalSide);
VEK_SESSION_RESET const SessionReset kBuildReset(ResetRank::kSymbols, StateLife::kBuild, "symbols/symbol_table",
                                                 ResetGlobalSymbols);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kSymbols, StateLife::kRun, "symbols/symbol_table",
                                               ResetSymbolSession);
}  // namespace
