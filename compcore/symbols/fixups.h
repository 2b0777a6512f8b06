// Back-patching of names: a reference to a name not yet defined queues a
// fixup item on the name's record, and the definition patches every queued
// item. Local names live for one function, global names for the build.
#pragma once

#include <optional>
#include <string>

#include "image/opcode_capture.h"  // gOpcodeCaptureSlot, gOpcodeCaptureAddress
#include "compcore/symbols/fixup_host.h"
#include "support/addr24.h"
#include "support/kx_string.h"
#include "support/ta_hash.h"
#include "support/ta_list.h"

// Reference flags.
enum : u32 {
  kFixLocal = 0x0001,
  kFixGlobal = 0x0002,
  kFixRootMapped = 0x0008,
  kFixRelByte = 0x0010,
  kFixAbsByte = 0x0020,
  kFixLookupOnly = 0x0040,
  kFixFar = 0x0080,
  kFixCaptureOpcode = 0x0100,
  kFixRootOnly = 0x0200,
  kFixRenewable = 0x0400,
  kFixBankByte = 0x2000,
  kFixNothing = 0x4000,
  kFixBankWord = 0x8000,
};

// The inline assembler's record of a long call or jump to a label.
struct LcallFixup {
  u16 line = 0;
  std::string file;
  u8 flag = 0;
  i32 value = 0;  // the low byte is the bank
};

struct KxFixupItem {
  ADDR24 location = 0;
  u16 offset = 0;
  u16 flags = 0;
  u8 opcode = 0;
  LcallFixup* longCall = nullptr;  // own copy
  KxFixupItem* next = nullptr;     // the next older item of its chain

  KxFixupItem() = default;
  // Copies the reference, not its place in a chain.
  KxFixupItem(const KxFixupItem& other);
  KxFixupItem& operator=(const KxFixupItem&) = delete;
  ~KxFixupItem() { delete longCall; }
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

// Fixup items linked through their own next fields, newest first: queuing
// one allocates nothing beyond the item, and a whole chain moves as one.
class FixupItemChain {
 public:
  FixupItemChain() = default;
  FixupItemChain(const FixupItemChain&) = delete;
  FixupItemChain& operator=(const FixupItemChain&) = delete;
  FixupItemChain(FixupItemChain&& other) noexcept { TakeAll(other); }
  FixupItemChain& operator=(FixupItemChain&& other) noexcept {
    if (this != &other) {
      Clear();
      TakeAll(other);
    }
    return *this;
  }
  ~FixupItemChain() { Clear(); }

  u16 Count() const { return count_; }
  bool IsEmpty() const { return head_ == nullptr; }

  void Put(KxFixupItem* item) {
    item->next = head_;
    head_ = item;
    ++count_;
  }
  // The newest item, unlinked; null when none.
  KxFixupItem* Take() {
    KxFixupItem* item = head_;
    if (item == nullptr) return nullptr;
    head_ = item->next;
    item->next = nullptr;
    --count_;
    return item;
  }
  // Moves every item of the other chain here, in its order; this one was empty.
  void TakeAll(FixupItemChain& other) {
    head_ = other.head_;
    count_ = other.count_;
    other.head_ = nullptr;
    other.count_ = 0;
  }
  // Newest first.
  template <class Fn>
  void ForEach(Fn function) const {
    for (KxFixupItem* item = head_; item != nullptr; item = item->next) function(item);
  }
  // Frees every item, newest first.
  void Clear() {
    while (KxFixupItem* item = Take()) delete item;
  }
  // Frees every item, oldest first.
  void ClearOldestFirst();

 private:
  KxFixupItem* head_ = nullptr;
  u16 count_ = 0;
};

struct KxFixupRec {
  FixupItemChain pending;
  u8 defined = 0;
  u8 leaving = 0;  // destroyed with the rest of its table
  ADDR24 address = 0;
  FixupPlace firstUse;  // line 0: made by a definition, or in a watch
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

using FixupTable = TaDUniqueHash<KxString, KxFixupRec>;
using FixupAssoc = TaPAssoc<KxString, KxFixupRec>;

extern FixupTable* gGlobalFixups;
extern FixupTable* gLocalFixups;
extern MEM_POOL gFixupRecPool;
extern MEM_POOL gFixupItemPool;
extern i32 gFixupTablesMade;
extern u8 gFixupsEnabled;
extern Ta1LIFO<FixupAssoc> gUnresolvedNames;
// Whether gUnresolvedNames may hold a defined name: set by the definition of
// a global record and by an undo, cleared by PruneResolvedNames.
extern bool gPruneDue;
// A code byte about to be stored at address: kept when a fixup waits for it
// (the code caches offer every byte, through the image hooks).
void CaptureOpcodeByte(ADDR24 address, u8 byte);
extern i16 gUnresolvedFound;
extern i16 gUnresolvedQuiet;
extern char gUnresolvedText[160];
// The name gUnresolvedText names in a watch compile.
extern std::string gUnresolvedWatchName;
// Counts every definition (code that relies on a register keeping a value
// across straight-line code compares it: a label may lie in between).
extern u32 gSymbolDefinitionCount;

void CreateFixupTables();
void FreeFixupTables();
ADDR24 ReferenceSymbol(const char* name, ADDR24 location, u32 flags, u16 offset, u8 opcode,
                       const LcallFixup* longCall);
// The same, telling a name defined at address 0 from one without an address:
// the defined address, or nothing when the reference was queued or not answered.
std::optional<ADDR24> ReferenceSymbolDefined(const char* name, ADDR24 location, u32 flags, u16 offset, u8 opcode,
                                             const LcallFixup* longCall);
void DefineSymbol(const char* name, ADDR24 address, u32 flags);
void DefineSymbolHere(const char* name, u32 flags);
void DefineAndForgetSymbol(const char* name, ADDR24 address, u32 flags);
// The same for a name held already: one interning serves several definitions.
void DefineHeldSymbol(const KxString& name, ADDR24 address, u32 flags);
void DefineAndForgetHeldSymbol(const KxString& name, ADDR24 address, u32 flags);
// A local name's definition: DefineAndForgetHeldSymbol(name, address,
// kFixGlobal), then DefineHeldSymbol(name, address, kFixLocal), the name's
// clash with a library function looked up once for both.
void DefineLocalHeldSymbol(const KxString& name, ADDR24 address);
void CheckUnresolved(u16 scope);
u16 PruneResolvedNames();
void ApplyFixup(const KxFixupItem& item, ADDR24 address, const char* name);
bool UsesAltRootCache(ADDR24 address);
