/*
 * Ties names to addresses while code is being generated. A reference to a name without an address
 * queues an item on that name's record, and the later definition patches the queued items through
 * the host and keeps the address for references to come. Local and global names have separate
 * tables, with the local one searched first. Changes to records go into the undo log as they
 * happen, so the order of logging and changing matters. CheckUnresolved closes a scope: it passes
 * leftover local references on to the global table, reports names still undefined and empties the
 * tables. References and definitions need the tables made and a host installed beforehand.
 */
#include "compcore/symbols/fixups.h"

#include <strings.h>

#include <algorithm>

#include "compcore/input/diagnostics.h"
#include "compcore/symbols/fixup_host.h"
#include "compcore/symbols/fixup_undo.h"
#include "image/memory_map.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

FixupTable* gGlobalFixups = nullptr;
FixupTable* gLocalFixups = nullptr;
MEM_POOL gFixupRecPool = nullptr;
MEM_POOL gFixupItemPool = nullptr;
i32 gFixupTablesMade = 0;
u8 gFixupsEnabled = 1;
// Global names first referenced outside a watch compile and not yet pruned. The associations also
// stand in the global table, so they must leave this list before they are destroyed.
Ta1LIFO<FixupAssoc> gUnresolvedNames;
// Set when a definition or a restored state may have left a defined name among the unresolved
// ones. It spares a scan of the list for each compiler label.
bool gPruneDue = true;
i16 gUnresolvedFound = 0;
i16 gUnresolvedQuiet = 0;
char gUnresolvedText[160];
std::string gUnresolvedWatchName;
u32 gSymbolDefinitionCount = 0;

namespace {

FixupHost* gHost = nullptr;

constexpr float kLoadFactor = 0.8f;
constexpr u16 kGlobalBuckets = 500;
constexpr u16 kLocalBuckets = 100;
constexpr int kReportSize = 1024;
// Blocks a fixup pool grows by: a build queues thousands of references, most
// of them kept to its end.
constexpr unsigned kPoolGrowth = 256;

// The numbered text formatted with one name.
std::string NamedText(int msg, const char* name) {
  return FormatString(kReportSize, LoadResString(msg), name);
}

void* AllocFrom(MEM_POOL& pool, unsigned size) {
  // The pool takes its block size from the first request, so one pool must serve one type.
  if (pool == nullptr) pool = MemPoolInitFS(size, kPoolGrowth, 0);
  return MemAllocFS(pool);
}

// Compares the logical part of the address; the bank plays no role.
bool InWindow(ADDR24 a) { return Addr24Logical(a) >= gXmemWindowStart; }

FixupAssoc* NewRecord(FixupScope scope, const KxString& name) {
  // No search is made for an existing record, so callers look the name up first.
  auto* assoc = new FixupAssoc(name, new KxFixupRec);
  if (scope == FixupScope::Local) {
    gLocalFixups->AddAssoc(assoc);
  } else {
    gGlobalFixups->AddAssoc(assoc);
  }
  JournalRecordMade(scope, assoc);
  return assoc;
}

// Destroys every record of a table.
void ClearTable(FixupTable* table) {
  // Marking first lets the log drop its entries for the whole table in one pass. This must precede
  // the clearing, because the log reads the mark through pointers to the records.
  table->ForEach([](FixupAssoc* assoc) { assoc->value->leaving = 1; });
  ForgetLeavingRecordsInJournal();
  table->Clear(true);
}

// A name nothing declared (an assembly label) is reported where it was first
// used; one the program declared, at its declaration; one the build itself
// used (main, by the start-up code) for the program as a whole, with no line.
void ReportUnresolvedAtFirstUse(FixupHost& host, int msgNo, const KxFixupRec& record, const char* name) {
  int line = 1;
  int column = 1;
  if (record.firstUse.line == kDiagWholeProgram) {
    line = kDiagWholeProgram;
    column = kDiagWholeProgram;
  } else if (record.firstUse.line > 0) {
    host.SetDiagnosticFile(record.firstUse.file.c_str(), record.firstUse.programFile);
    line = record.firstUse.line;
    column = std::max<int>(record.firstUse.column, 1);
  }
  host.ReportErrorAt(msgNo, line, column, NamedText(msgNo, name).c_str());
}

void ReportUnresolved(bool local, const char* name, const KxFixupRec& record) {
  // Returning here also leaves gUnresolvedFound at 0, so a quiet check counts as having found
  // nothing.
  if (gUnresolvedQuiet) return;
  FixupHost& host = GetFixupHost();
  if (host.WatchCompile()) {
    gOpcodeCaptureSlot = nullptr;
    // A watch compile gets no diagnostic here. The text is kept for the exception CheckUnresolved
    // throws, and with several unresolved names the last one visited remains.
    FormatInto(gUnresolvedText, sizeof gUnresolvedText, "%s", NamedText(kMsgUnknownName, name).c_str());
    gUnresolvedWatchName = name;
  } else if (local) {
    ReportUnresolvedAtFirstUse(host, kMsgUnresolvedLocal, record, name);
  } else {
    std::optional<FixupSymbolInfo> symbol = host.LookupGlobalSymbol(name);
    if (symbol && symbol->line > 0) {
      if (symbol->file.empty()) {
        host.SetDiagnosticFile(LoadResString(kMsgNoFileName), 0);
      } else {
        host.SetDiagnosticFile(symbol->file.c_str(), 1);
      }
      host.ReportErrorAt(kMsgUnresolvedGlobal, symbol->line, symbol->column,
                         NamedText(kMsgUnresolvedGlobal, name).c_str());
    } else {
      ReportUnresolvedAtFirstUse(host, kMsgUnresolvedGlobal, record, name);
    }
  }
  gUnresolvedFound = 1;
}

void PatchWord(const KxFixupItem& item, ADDR24 t, const char* name) {
  FixupHost& host = GetFixupHost();
  bool cpuKind1 = host.TargetCpuKind() == CpuKind::Quendle;
  if (cpuKind1) {
    if (item.flags & 0xA008) {
      // The address is settled before anything is stored, and each step sees the result of the one
      // before: the bouncer test below looks at the remapped address.
      t = RemapRootAddress(t);
    } else if ((item.flags & kFixFar) && !InWindow(t)) {
      ADDR24 m = RemapRootAddress(t);
      // A far reference takes the remapped address if that lies in the window; otherwise it keeps
      // the original.
      if (InWindow(m)) t = m;
    }
    if (host.NoBouncers() && InWindow(t)) {
      std::optional<FixupSymbolInfo> symbol = host.LookupGlobalSymbol(name);
      // Without bouncers a target in the window is replaced by the function's far stub, if it has
      // one.
      if (symbol && Addr24Logical(symbol->farStub) != 0) t = symbol->farStub;
    }
  }
  // The sum is cut to 16 bits and carries nothing into the bank: logical 0xFFFF with offset 2
  // stores 0x0001.
  host.StoreWord(item.location, static_cast<u16>(Addr24Logical(t) + item.offset));
  // The bank byte follows the two bytes of the word and comes from the address as changed above.
  if (cpuKind1 && (item.flags & kFixFar)) host.StoreByte(Addr24Add(item.location, 2), Addr24Bank(t));
}

}  // namespace

void SetFixupHost(FixupHost* host) { gHost = host; }

FixupHost& GetFixupHost() {
  // A session reset uninstalls the host, so a new one must be set before names are referenced or
  // defined again.
  if (gHost == nullptr) VEK_THROW(xInternal);
  return *gHost;
}

KxFixupItem::KxFixupItem(const KxFixupItem& other)
    : location(other.location),
      offset(other.offset),
      flags(other.flags),
      opcode(other.opcode),
      longCall(other.longCall != nullptr ? new LcallFixup(*other.longCall) : nullptr) {}

void FixupItemChain::ClearOldestFirst() {
  // Reversed in place, then freed from the head.
  KxFixupItem* reversed = nullptr;
  // Items queued as 1, 2, 3 hang as 3, 2, 1; after this loop they hang as 1, 2, 3. The head moves
  // on before the item's link is overwritten, or the rest of the chain would be lost.
  while (KxFixupItem* item = head_) {
    head_ = item->next;
    item->next = reversed;
    reversed = item;
  }
  head_ = reversed;
  Clear();
}

void* KxFixupItem::operator new(std::size_t size) { return AllocFrom(gFixupItemPool, static_cast<unsigned>(size)); }
void KxFixupItem::operator delete(void* block) { MemFreeFS(block); }
void* KxFixupRec::operator new(std::size_t size) { return AllocFrom(gFixupRecPool, static_cast<unsigned>(size)); }
void KxFixupRec::operator delete(void* block) { MemFreeFS(block); }

void CreateFixupTables() {
  // A repeated call keeps the tables and their contents and just ends a pending opcode capture.
  if (!gFixupTablesMade) {
    if (gFixupRecPool == nullptr) gFixupRecPool = MemPoolInitFS(sizeof(KxFixupRec), kPoolGrowth, 0);
    if (gFixupItemPool == nullptr) gFixupItemPool = MemPoolInitFS(sizeof(KxFixupItem), kPoolGrowth, 0);
    gGlobalFixups = new FixupTable(kLoadFactor, kGlobalBuckets);
    gLocalFixups = new FixupTable(kLoadFactor, kLocalBuckets);
    gFixupTablesMade = 1;
  }
  gOpcodeCaptureSlot = nullptr;
}

void FreeFixupTables() {
  // The log goes first because it owns forgotten records. The pools go last, since deleting
  // records and items hands their blocks back to them.
  ClearFixupJournal();
  gPruneDue = true;
  gUnresolvedNames.Clear(false);
  for (FixupTable** table : {&gGlobalFixups, &gLocalFixups}) {
    if (*table == nullptr) continue;
    (*table)->Clear(true);
    delete *table;
    *table = nullptr;
  }
  if (gFixupRecPool != nullptr) MemPoolFree(gFixupRecPool);
  if (gFixupItemPool != nullptr) MemPoolFree(gFixupItemPool);
  gFixupRecPool = nullptr;
  gFixupItemPool = nullptr;
  gFixupTablesMade = 0;
  gOpcodeCaptureSlot = nullptr;
}

// Returns the address when the name is defined, and the caller then has to patch the location
// itself. Otherwise the reference is queued and the result is empty. For example, the first use of
// a name makes a record with one item; defining it at 0x1234 patches that item, and the next plain
// use gets 0x1234 back. The result is also empty, with nothing queued, while fixups are disabled
// or when a lookup-only request finds no defined record.
std::optional<ADDR24> ReferenceSymbolDefined(const char* name, ADDR24 location, u32 flags, u16 offset, u8 opcode,
                                             const LcallFixup* longCall) {
  if (!gFixupsEnabled) return std::nullopt;
  FixupHost& host = GetFixupHost();
  // A record holds its name: a name not held has none. One hash serves both
  // the search and the holding.
  const u32 hash = KxStringHash(name != nullptr ? name : "");
  KxString key = KxString::IfHeld(name, hash);
  KxFixupRec* record = nullptr;
  if (!key.IsNull()) {
    if (flags & kFixLocal) record = gLocalFixups->Find(key);
    if (record == nullptr && (flags & kFixGlobal)) record = gGlobalFixups->Find(key);
  }

  if (record != nullptr) {
    // Without bouncers a renewable reference is queued even on a defined record, so that a renewed
    // definition can patch it.
    bool queueAnyway = (flags & kFixRenewable) && host.NoBouncers();
    if (!queueAnyway) {
      if (record->defined) return record->address;
      if (flags & kFixLookupOnly) return std::nullopt;
    }
  } else {
    if (flags & kFixLookupOnly) return std::nullopt;
    // The name is held from here on: by the new record.
    if (key.IsNull()) key = KxString(name, hash);
    // With both scope flags set the new record is local; CheckUnresolved later offers its items to
    // the global table.
    if (flags & kFixLocal) {
      record = NewRecord(FixupScope::Local, key)->value;
    } else {
      FixupAssoc* assoc = NewRecord(FixupScope::Global, key);
      record = assoc->value;
      if (!host.WatchCompile()) gUnresolvedNames.Put(assoc);
    }
    if (!host.WatchCompile()) record->firstUse = host.CurrentPlace();
  }

  auto* item = new KxFixupItem;
  item->location = location;
  item->offset = offset;
  item->flags = static_cast<u16>(flags);
  item->opcode = opcode;
  if (longCall != nullptr) item->longCall = new LcallFixup(*longCall);
  if (flags & kFixCaptureOpcode) {
    // The opcode stands one byte before the operand: for location 0x1001 the byte reported at
    // 0x1000 is captured. There is one slot, so the next queued reference replaces or ends this
    // capture.
    gOpcodeCaptureAddress = Addr24Step(location, -1);
    gOpcodeCaptureSlot = &item->opcode;
  } else {
    gOpcodeCaptureSlot = nullptr;
  }
  // Each queued item needs exactly one log entry, because undoing an entry takes the newest item
  // off the record.
  JournalItemQueued(record);
  record->pending.Put(item);
  return std::nullopt;
}

ADDR24 ReferenceSymbol(const char* name, ADDR24 location, u32 flags, u16 offset, u8 opcode,
                       const LcallFixup* longCall) {
  // Callers that must tell an undefined name from one defined at gNoAddress need the optional
  // result instead.
  return ReferenceSymbolDefined(name, location, flags, offset, opcode, longCall).value_or(gNoAddress);
}

void CaptureOpcodeByte(ADDR24 address, u8 byte) {
  if (gOpcodeCaptureSlot != nullptr && Addr24Equal(address, gOpcodeCaptureAddress)) {
    *gOpcodeCaptureSlot = byte;
    // The capture is used up by its first match, so a later store to the same address leaves the
    // item's opcode alone.
    gOpcodeCaptureSlot = nullptr;
  }
}

namespace {

// A name's clash with a library function: a name of the program that is also
// a library module's, looked up once however often one definition warns of it.
class LibraryClash {
 public:
  // Keeps a reference to the key and a pointer into its text, so the key must outlive this object.
  LibraryClash(FixupHost& host, const KxString& name) : host_(host), key_(name), name_(name.c_str()) {}

  void Warn() {
    if (!lookedUp_) {
      // Set before the search, so a search that finds nothing is not repeated either.
      lookedUp_ = true;
      if (host_.ReadingProgramText() && strcasecmp(name_, "main") != 0) module_ = host_.FindLibraryModule(key_);
    }
    if (!module_) return;
    bool inLibrary = !module_->library.empty();
    std::string text = inLibrary ? FormatString(kReportSize, LoadResString(kMsgLibraryClash), name_, name_,
                                                module_->firstLine + 1, module_->library.c_str())
                                 : NamedText(kMsgLibraryClashNoLibrary, name_);
    host_.ReportSeriousWarningHere(inLibrary ? kMsgLibraryClash : kMsgLibraryClashNoLibrary, text.c_str());
  }

 private:
  FixupHost& host_;
  const KxString& key_;
  const char* name_;
  bool lookedUp_ = false;
  std::optional<FixupLibraryModule> module_;
};

// Looks for a local record first, then for a global one, and makes a new record if neither exists.
// A second definition that is not renewable is reported as a duplicate and leaves the first
// address in force. A renewable one without bouncers patches the items queued since and replaces
// the address.
void DefineHeld(const KxString& key, ADDR24 address, u32 flags, LibraryClash& clash) {
  ++gSymbolDefinitionCount;
  FixupHost& host = GetFixupHost();
  const char* name = key.c_str();
  bool renewable = (flags & kFixRenewable) && host.NoBouncers();
  KxFixupRec* record = nullptr;
  if (flags & kFixLocal) {
    record = gLocalFixups->Find(key);
    if (record != nullptr && record->defined && !renewable)
      host.ReportErrorHere(kMsgDuplicateLocal, NamedText(kMsgDuplicateLocal, name).c_str());
  }
  bool global = false;
  if (record == nullptr && (flags & kFixGlobal)) {
    record = gGlobalFixups->Find(key);
    global = record != nullptr;
    if (record != nullptr && record->defined && !renewable)
      host.ReportErrorHere(kMsgDuplicateGlobal, NamedText(kMsgDuplicateGlobal, name).c_str());
  }
  if (record == nullptr) {
    // With both scope flags and no record yet, the name becomes local.
    global = !(flags & kFixLocal);
    record = NewRecord(global ? FixupScope::Global : FixupScope::Local, key)->value;
  }
  if (record->defined && !renewable) return;
  if (global) gPruneDue = true;

  clash.Warn();

  // The log must take the old state before the record changes. The items stay queued while they
  // are patched and then move to the log, from where an undo can queue them again.
  JournalDefined(record);
  record->pending.ForEach([&](KxFixupItem* item) { ApplyFixup(*item, address, name); });
  record->defined = 1;
  record->address = address;
  JournalPatchedItems(record);
}

void DefineAndForgetHeld(const KxString& key, ADDR24 address, u32 flags, LibraryClash& clash) {
  // A compiler label (its name starts with a dot: no symbol entry holds it)
  // defined globally with no record waiting for it: the record would be made,
  // defined with nothing to patch and forgotten again, so only what shows of
  // that is done.
  const char* name = key.c_str();
  if (flags == kFixGlobal && name[0] == '.' && gGlobalFixups->Find(key) == nullptr) {
    ++gSymbolDefinitionCount;
    clash.Warn();
    // The long way below prunes too, so the shortcut does so whenever a defined name may be
    // waiting.
    if (gPruneDue) PruneResolvedNames();
    return;
  }
  DefineHeld(key, address, flags, clash);
  if (flags & kFixLocal) {
    // Once unlinked, the name is unknown again: a later reference makes a fresh record instead of
    // finding this address.
    if (FixupAssoc* assoc = gLocalFixups->Unlink(key)) JournalForgotten(FixupScope::Local, assoc);
  }
  if (flags & kFixGlobal) {
    PruneResolvedNames();
    if (FixupAssoc* assoc = gGlobalFixups->Unlink(key)) {
      // The log deletes the association at the next save point, so no pointer to it may stay in
      // the list.
      gUnresolvedNames.RemoveIf([assoc](FixupAssoc* a) { return a == assoc; }, false);
      JournalForgotten(FixupScope::Global, assoc);
    }
  }
}

}  // namespace

void DefineHeldSymbol(const KxString& key, ADDR24 address, u32 flags) {
  LibraryClash clash(GetFixupHost(), key);
  DefineHeld(key, address, flags, clash);
}

// The name is held from the start: every definition leaves a record holding it.
void DefineSymbol(const char* name, ADDR24 address, u32 flags) { DefineHeldSymbol(KxString(name), address, flags); }

void DefineSymbolHere(const char* name, u32 flags) { DefineSymbol(name, GetFixupHost().CurrentCodeAddress(), flags); }

void DefineAndForgetHeldSymbol(const KxString& key, ADDR24 address, u32 flags) {
  LibraryClash clash(GetFixupHost(), key);
  DefineAndForgetHeld(key, address, flags, clash);
}

void DefineLocalHeldSymbol(const KxString& key, ADDR24 address) {
  LibraryClash clash(GetFixupHost(), key);
  // First patches references that were queued globally and drops their record, then leaves a local
  // record for later uses. The shared clash object makes this a single library search.
  DefineAndForgetHeld(key, address, kFixGlobal, clash);
  DefineHeld(key, address, kFixLocal, clash);
}

void DefineAndForgetSymbol(const char* name, ADDR24 address, u32 flags) {
  DefineAndForgetHeldSymbol(KxString(name), address, flags);
}

u16 PruneResolvedNames() {
  gPruneDue = false;
  return gUnresolvedNames.RemoveIf(
      [](FixupAssoc* assoc) {
        if (!assoc->value->defined) return false;
        // Logged while being removed, so that a restored state puts the name back on the list.
        JournalPruned(assoc);
        return true;
      },
      false);
}

// Tests the flags in a fixed order, and the first kind that matches decides what is stored; an
// item of no special kind ends as a plain word. A value that does not fit is reported and its
// location is left untouched.
void ApplyFixup(const KxFixupItem& item, ADDR24 address, const char* name) {
  FixupHost& host = GetFixupHost();
  if (item.longCall != nullptr && InWindow(address)) {
    // The warning belongs to the line of the call, so the diagnostic file is switched for it and
    // then put back.
    std::string previous = host.GetDiagnosticFile();
    host.SetDiagnosticFile(item.longCall->file.c_str(), 1);
    host.ReportWarningAt(kMsgLongCallToXmem, 1, item.longCall->line, 1, LoadResString(kMsgLongCallToXmem));
    host.SetDiagnosticFile(previous.c_str(), 1);
    // The bank now comes from the low byte of the call's value, and the steps below work with this
    // address.
    address = MakeAddr24(static_cast<u32>(item.longCall->value) & 0xFF, Addr24Logical(address));
  }
  u16 logical = Addr24Logical(address);
  // Tested after the long call, so an item that stores nothing can still give the warning.
  if (item.flags & kFixNothing) return;
  if (item.flags & kFixRelByte) {
    // The distance counts from the byte after the location: from 0x1000 to 0x1010 with offset 0 it
    // is 0x0F. It wraps at 16 bits, so from 0xFFFE to 0x0001 it is 2.
    auto d = static_cast<i16>(static_cast<u16>(logical + item.offset - Addr24Logical(item.location) - 1));
    if (d >= -128 && d <= 127) {
      host.StoreByte(item.location, static_cast<u8>(d));
    } else {
      host.ReportErrorHere(kMsgRelativeJumpRange, LoadResString(kMsgRelativeJumpRange));
    }
    return;
  }
  if (item.flags & kFixAbsByte) {
    // Logical 0xF0 with offset 0x10 makes 256, which is reported and not stored.
    auto v = static_cast<u16>(logical + item.offset);
    if (v <= 255) {
      host.StoreByte(item.location, static_cast<u8>(v));
    } else {
      host.ReportErrorHere(kMsgByteOutOfRange, LoadResString(kMsgByteOutOfRange));
    }
    return;
  }
  if (item.flags & kFixBankByte) {
    ADDR24 m = RemapRootAddress(address);
    host.StoreByte(item.location, static_cast<u8>(Addr24Bank(m) + (item.offset & 0xFF)));
    return;
  }
  if (item.flags & kFixBankWord) {
    ADDR24 m = RemapRootAddress(address);
    host.StoreWord(item.location, static_cast<u16>(Addr24Bank(m) + item.offset));
    return;
  }
  // The relative, absolute and bank kinds have returned by now, so this restriction covers jumps
  // and plain words.
  if ((item.flags & kFixRootOnly) && InWindow(address)) {
    host.ReportErrorHere(kMsgRootOnly, NamedText(kMsgRootOnly, name).c_str());
    return;
  }
  // The opcode was given with the reference or captured afterwards; 0 means there is no jump to
  // patch.
  if (item.opcode != 0) {
    host.PatchJump(item.opcode, item.location, address, item.flags);
    return;
  }
  PatchWord(item, address, name);
}

// Bit 0 of the scope closes the local table and bit 1 the global one. Locals go first because
// their leftovers may make new global records, which the second part then judges. The value 7
// empties both tables without reporting.
void CheckUnresolved(u16 scope) {
  gUnresolvedFound = 0;
  gUnresolvedQuiet = scope == 7 ? 1 : 0;
  // A function without local names has nothing to visit in its table's buckets.
  if ((scope & 1) && gLocalFixups->Count() != 0) {
    gLocalFixups->ForEach([](FixupAssoc* assoc) {
      KxFixupRec* record = assoc->value;
      const char* name = assoc->key.c_str();
      if (!record->defined) {
        // Counts the items that may not fall back to a global name; these alone make the local
        // name an error.
        int counted = 0;
        record->pending.ForEach([&](KxFixupItem* item) {
          if (item->flags & kFixGlobal) {
            // A global record made now is first used where the local one was.
            const bool fresh = gGlobalFixups->Find(assoc->key) == nullptr;
            // Without clearing the local flag the search would find this same undefined record and
            // queue the item on the chain being walked. An undefined global name gets a copy of
            // the item, so the local one can be freed.
            std::optional<ADDR24> a = ReferenceSymbolDefined(name, item->location, item->flags & ~kFixLocal,
                                                             item->offset, item->opcode, item->longCall);
            if (a) ApplyFixup(*item, *a, name);
            // A global record that existed before keeps its own first use.
            KxFixupRec* global = fresh ? gGlobalFixups->Find(assoc->key) : nullptr;
            if (global != nullptr) global->firstUse = record->firstUse;
          } else {
            ++counted;
          }
        });
        if (counted > 0) ReportUnresolved(true, name, *record);
      }
      record->pending.Clear();
      // The fallbacks above log only global records: the log's entries on
      // the table's records are dropped below as its clearing would.
      record->leaving = 1;
    });
    // Must run while the marked records still exist, because the log reads their marks.
    ForgetLeavingRecordsInJournal();
    gLocalFixups->Clear(true);
  }
  if (scope & 2) {
    // The list points at associations of the table cleared below, so it is emptied first.
    gUnresolvedNames.Clear(false);
    gGlobalFixups->ForEach([](FixupAssoc* assoc) {
      if (!assoc->value->defined) ReportUnresolved(false, assoc->key.c_str(), *assoc->value);
      assoc->value->pending.Clear();
    });
    ClearTable(gGlobalFixups);
  }
  // Thrown last, because leaving earlier would skip the clearing of the tables.
  if (!gUnresolvedQuiet && gUnresolvedFound && GetFixupHost().WatchCompile())
    throw xWatch(gUnresolvedText, "compcore\\cc_reloc", 418);
}

bool UsesAltRootCache(ADDR24) { return false; }

namespace {
// Between compiles just the capture is dropped; the tables stay until the run's reset.
void ResetOpcodeCapture() { gOpcodeCaptureSlot = nullptr; }
void ResetFixupSession() {
  // Freeing the tables does not call the host, so it works whether or not one is installed.
  FreeFixupTables();
  gFixupsEnabled = 1;
  gOpcodeCaptureAddress = 0;
  gUnresolvedFound = 0;
  gUnresolvedQuiet = 0;
  gUnresolvedText[0] = 0;
  gUnresolvedWatchName.clear();
  SetFixupHost(nullptr);
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kSymbols, StateLife::kCompile, "symbols/fixups",
                                                   ResetOpcodeCapture);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kSymbols, StateLife::kRun, "symbols/fixups",
                                               ResetFixupSession);
}  // namespace
