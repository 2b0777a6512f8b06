/*
 * Keeps one linked list of function records in the order they were added, and answers lookups by
 * name or code address by walking it to the first match. AddFunctionRecord joins its arguments
 * with the context last given to SetFunctionRecordContext, so the context must be set before the
 * record is made. Records come from a fixed-size pool while their two strings are separate heap
 * copies; FreeFunctionRecords releases both. The session reset empties the list and the context
 * but keeps the pool.
 */
#include "compcore/symbols/function_records.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "compcore/input/compile_job.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "image/memory_map.h"
#include "platform/fixed_pool.h"
#include "resources/message_names.h"
#include "support/file_utils.h"
#include "support/session_reset.h"

FunctionRecord* gFunctionRecords = nullptr;
u16 gExitRoutineAddress = 0;

namespace {

// Null exactly when the list is empty; appending through it avoids a walk and keeps the order of
// addition.
FunctionRecord* gFunctionRecordsTail = nullptr;
MEM_POOL gFunctionRecordPool = nullptr;
FunctionRecordContext gContext{};

constexpr unsigned kPoolGrowth = 10;

FunctionRecord* RecordHolding(ADDR24 address) {
  // Both ends count as inside: a record from 0x100 to 0x10F holds 0x10F but not 0x110. A record
  // whose end equals its start still holds that one address.
  for (FunctionRecord* r = gFunctionRecords; r != nullptr; r = r->next)
    if (!Addr24Less(address, r->start) && !Addr24Less(r->end, address)) return r;
  return nullptr;
}

}  // namespace

void SetFunctionRecordContext(const FunctionRecordContext& context) { gContext = context; }

i16 InitFunctionRecordPool() {
  if (gFunctionRecordPool == nullptr) gFunctionRecordPool = MemPoolInitFS(sizeof(FunctionRecord), kPoolGrowth, 0);
  return 1;
}

FunctionRecord* AddFunctionRecord(u16 line, u8 column, i32 frameInfo, ADDR24 start, ADDR24 end,
                                  const i32* frameExtra, const char* name) {
  InitFunctionRecordPool();
  auto* record = static_cast<FunctionRecord*>(MemAllocFS(gFunctionRecordPool));
  *record = FunctionRecord{};
  // A null name becomes an empty string, so FindFunctionAddress can compare every record without a
  // null check.
  record->name = CopyString(name != nullptr ? name : "");
  record->libraryFile = CopyString(gContext.libraryFile != nullptr ? gContext.libraryFile : "");
  record->start = start;
  record->end = end;
  record->frameInfo = frameInfo;
  record->frameExtra = frameExtra != nullptr ? *frameExtra : 0;
  std::memcpy(record->flags, gContext.flags, sizeof record->flags);
  record->line = line;
  record->column = column;
  record->storageClass = gContext.storageClass;
  if (gFunctionRecordsTail == nullptr) {
    gFunctionRecords = record;
  } else {
    gFunctionRecordsTail->next = record;
  }
  gFunctionRecordsTail = record;
  return record;
}

ADDR24 FindFunctionAddress(const char* name) {
  for (FunctionRecord* r = gFunctionRecords; r != nullptr; r = r->next)
    if (std::strcmp(r->name, name) == 0) return r->start;
  return gNoAddress;
}

const FunctionRecord* FindFunctionRecordAt(ADDR24 address) { return RecordHolding(address); }

void FindFunctionKindAt(ADDR24 address, i16* line, u8* column) {
  FunctionRecord* r = RecordHolding(address);
  // With no match the outputs keep the caller's values, so the caller must set them beforehand to
  // recognise a miss.
  if (r == nullptr) return;
  *line = static_cast<i16>(r->line);
  *column = static_cast<u8>(r->column);
}

void FindFunctionAt(ADDR24 address, i32* frameInfo, i32* start, i32* frameExtra, u8* flags, u8* storageClass) {
  FunctionRecord* r = RecordHolding(address);
  if (r == nullptr) return;
  *frameInfo = r->frameInfo;
  *start = static_cast<i32>(r->start);
  *frameExtra = r->frameExtra;
  if (flags != nullptr) std::memcpy(flags, r->flags, sizeof r->flags);
  if (storageClass != nullptr) *storageClass = r->storageClass;
}

void FreeFunctionRecords() {
  FunctionRecord* r = gFunctionRecords;
  while (r != nullptr) {
    // Read before MemFreeFS gives the record's block back to the pool.
    FunctionRecord* next = r->next;
    std::free(r->name);
    std::free(r->libraryFile);
    MemFreeFS(r);
    r = next;
  }
  gFunctionRecords = nullptr;
  gFunctionRecordsTail = nullptr;
}

void SetCodeExtent(u16 first, u16 last) {
  if (gWatchCompileActive) return;
  // The bounds lie one address outside the code: 0x2000 to 0x2FFF is stored as 0x1FFF and 0x3000.
  gMemoryMap.codeExtentBelow = static_cast<u16>(first - 1);
  gMemoryMap.codeExtentAbove = static_cast<u16>(last + 1);
}

i16 LocateExitRoutine() {
  InitFunctionRecordPool();
  const char* name = "__xexit__";
  // A lookup reads a slot at once, so a table without slots must not be searched; it counts as the
  // name not being found.
  SymbolEntry* symbol = gGlobalSymTable.slots.empty() ? nullptr : LookupSymbol(name, 0, &gGlobalSymTable);
  if (symbol == nullptr) {
    ReportSeriousWarningHere(kMsgNoExitRoutine, name);
    return 0;
  }
  gExitRoutineAddress = Addr24Logical(Addr24InCurrentOrigin(Addr24Logical(symbol->address)));
  return 0;
}

void TermFunctionRecords() {
  // The records go first: they live in the pool, and their strings are reachable only through
  // them.
  FreeFunctionRecords();
  if (gFunctionRecordPool != nullptr) MemPoolFree(gFunctionRecordPool);
  gFunctionRecordPool = nullptr;
}

namespace {
void ResetFunctionRecords() {
  FreeFunctionRecords();
  gExitRoutineAddress = 0;
  gContext = FunctionRecordContext{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSymbols, StateLife::kRun, "symbols/function_records",
                                            ResetFunctionRecords);
}  // namespace
