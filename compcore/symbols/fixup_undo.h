// The undo log of the fixups: everything they did since the last save point,
// so that a statement compiled again after a code overflow starts from the
// state it first started from.
#pragma once

#include "compcore/symbols/fixups.h"

enum class FixupScope { Local, Global };

void JournalRecordMade(FixupScope scope, FixupAssoc* assoc);
void JournalItemQueued(KxFixupRec* record);
// Before a definition patches: the record's state.
void JournalDefined(KxFixupRec* record);
// After it patched: the record's pending items move to the definition's
// entry (freed when the entry is gone), leaving the record none.
void JournalPatchedItems(KxFixupRec* record);
// The association leaves its table; the log keeps it until the next save point.
void JournalForgotten(FixupScope scope, FixupAssoc* assoc);
void JournalPruned(FixupAssoc* assoc);
// A record is being destroyed: entries naming it are dropped.
void ForgetRecordInJournal(const KxFixupRec* record);
// The same for every record marked leaving, in one pass over the log.
void ForgetLeavingRecordsInJournal();

// Opens a new save point.
void SaveFixupState();
// Undoes everything logged since the save point, newest first.
void RestoreFixupState();
// Empties the log (compile resets and teardown).
void ClearFixupJournal();
