#include "compcore/symbols/fixup_undo.h"

#include <vector>

#include "compcore/symbols/fixup_host.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

namespace {

enum class Action { RecordMade, ItemQueued, Defined, Forgotten, Pruned };

struct JournalEntry {
  Action action;
  FixupScope scope;
  FixupAssoc* assoc;    // RecordMade, Forgotten, Pruned
  KxFixupRec* record;   // ItemQueued, Defined
  u8 wasDefined;
  bool awaitingItems;  // Defined: its items are still being patched
  ADDR24 oldAddress;
  FixupItemChain items;  // Defined: the items it patched, newest first
};

std::vector<JournalEntry> gJournal;
// The entries being let go by ClearFixupJournal.
std::vector<JournalEntry> gRetiredJournal;

FixupTable* TableOf(FixupScope scope) { return scope == FixupScope::Local ? gLocalFixups : gGlobalFixups; }

void FreeItems(FixupItemChain& items) { items.ClearOldestFirst(); }

void DropFromUnresolved(const FixupAssoc* assoc) {
  gUnresolvedNames.RemoveIf([assoc](FixupAssoc* a) { return a == assoc; }, false);
}

// Destroys a record made during the abandoned attempt.
void UndoRecordMade(JournalEntry& e) {
  FixupTable* table = TableOf(e.scope);
  if (e.scope == FixupScope::Global) {
    GetFixupHost().ClearGlobalDefinedMark(e.assoc->key.c_str());
    DropFromUnresolved(e.assoc);
  }
  FixupAssoc* assoc = table->Unlink(e.assoc->key);
  if (assoc == nullptr) return;
  KxFixupRec* record = assoc->value;
  delete assoc;
  ForgetRecordInJournal(record);
  delete record;
}

void UndoDefined(JournalEntry& e) {
  KxFixupRec* record = e.record;
  record->pending.Clear();
  record->pending.TakeAll(e.items);
  record->defined = e.wasDefined;
  record->address = e.oldAddress;
}

}  // namespace

void JournalRecordMade(FixupScope scope, FixupAssoc* assoc) {
  gJournal.push_back({Action::RecordMade, scope, assoc, nullptr, 0, false, 0, {}});
}

void JournalItemQueued(KxFixupRec* record) {
  gJournal.push_back({Action::ItemQueued, FixupScope::Global, nullptr, record, 0, false, 0, {}});
}

void JournalDefined(KxFixupRec* record) {
  gJournal.push_back(
      {Action::Defined, FixupScope::Global, nullptr, record, record->defined, true, record->address, {}});
}

void JournalPatchedItems(KxFixupRec* record) {
  // The definition's entry is the newest of the record's as a rule; a save
  // point or a forgotten record since has let it go, and the items with it.
  for (auto e = gJournal.rbegin(); e != gJournal.rend(); ++e) {
    if (e->action != Action::Defined || e->record != record || !e->awaitingItems) continue;
    e->awaitingItems = false;
    e->items.TakeAll(record->pending);
    return;
  }
  record->pending.Clear();
}

void JournalForgotten(FixupScope scope, FixupAssoc* assoc) {
  gJournal.push_back({Action::Forgotten, scope, assoc, nullptr, 0, false, 0, {}});
}

void JournalPruned(FixupAssoc* assoc) {
  gJournal.push_back({Action::Pruned, FixupScope::Global, assoc, nullptr, 0, false, 0, {}});
}

namespace {

// Drops the entries that name a record the test picks (a forgotten
// association is the log's own, not its record's).
template <class Picked>
void ForgetEntriesNaming(Picked picked) {
  if (gJournal.empty()) return;
  std::erase_if(gJournal, [picked](JournalEntry& e) {
    bool names = (e.record != nullptr && picked(e.record)) ||
                 (e.assoc != nullptr && e.action != Action::Forgotten && picked(e.assoc->value));
    if (names) FreeItems(e.items);
    return names;
  });
}

}  // namespace

void ForgetRecordInJournal(const KxFixupRec* record) {
  ForgetEntriesNaming([record](const KxFixupRec* named) { return named == record; });
}

void ForgetLeavingRecordsInJournal() {
  ForgetEntriesNaming([](const KxFixupRec* named) { return named->leaving != 0; });
}

namespace {

// The entries are let go from a vector of their own (a delete may look into
// the journal); both vectors keep their capacity, so the checkpoint of each
// statement allocates nothing. A clear started while one runs takes a
// vector of its own.
[[gnu::noinline]] void LetEntriesGo() {
  static bool clearing = false;
  std::vector<JournalEntry> own;
  std::vector<JournalEntry>& journal = clearing ? own : gRetiredJournal;
  journal.swap(gJournal);
  ScopedValue busy(clearing, true);
  for (JournalEntry& e : journal) {
    FreeItems(e.items);
    if (e.action == Action::Forgotten) {
      delete e.assoc->value;
      delete e.assoc;
    }
  }
  journal.clear();
}

}  // namespace

void ClearFixupJournal() {
  // Most statements leave no entry.
  if (!gJournal.empty()) LetEntriesGo();
}

void SaveFixupState() { ClearFixupJournal(); }

void RestoreFixupState() {
  // A name pruned or defined before the save point may be waiting again.
  if (!gJournal.empty()) gPruneDue = true;
  while (!gJournal.empty()) {
    JournalEntry e = std::move(gJournal.back());
    gJournal.pop_back();
    switch (e.action) {
      case Action::ItemQueued:
        delete e.record->pending.Take();
        break;
      case Action::RecordMade:
        UndoRecordMade(e);
        break;
      case Action::Defined:
        UndoDefined(e);
        break;
      case Action::Forgotten:
        TableOf(e.scope)->AddAssoc(e.assoc);
        break;
      case Action::Pruned:
        gUnresolvedNames.Put(e.assoc);
        break;
    }
    FreeItems(e.items);
  }
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSymbols, StateLife::kRun, "symbols/fixup_undo",
                                            ClearFixupJournal);
}
