/*
 * Keeps one reference-counted record per distinct text in gKxStringTable, so handles can be
 * compared by pointer. A KxSZ carries a text together with its hash; the KxString constructors
 * look that pair up, add a record when none exists and count one reference, and KxStringRelease
 * drops the reference and deletes the record at zero. KxStringInit must run before the first
 * handle is made, and KxStringTerm ends the table and the pools together.
 */
#include "support/kx_string.h"

#include "support/xerr.h"

TaDUniqueHash<KxSZ, KxStrRec>* gKxStringTable = nullptr;
KxString* gKxEmptyRec = nullptr;
MEM_POOL gKxSZPool = nullptr;
MEM_POOL gKxStringPool = nullptr;
MEM_POOL gKxStrRecPool = nullptr;

namespace {

constexpr float kTableLoadFactor = 0.8f;
constexpr u16 kTableBucketRequest = 2000;

void* AllocFrom(MEM_POOL pool) {
  if (pool == nullptr) VEK_THROW(xInternal);
  return MemAllocFS(pool);
}

}  // namespace

char* KxSZ::EmptyText() {
  static char empty[1] = {'\0'};
  return empty;
}

KxSZ::KxSZ(const char* text) : KxSZ(text, text != nullptr ? KxStringHash(text) : 0) {}

void KxSZ::HoldCopy(const char* text, std::size_t length) {
  // The terminator counts: 23 characters fit the 24-byte shortText_, while 24 characters need a
  // heap block of 25 bytes.
  text_ = length < kShortTextSize ? shortText_ : new char[length + 1];
  std::memcpy(text_, text, length + 1);
}

KxSZ::KxSZ(const char* text, u32 hash) : text_(EmptyText()), hash_(hash) {
  if (text != nullptr && *text != '\0') HoldCopy(text, std::strlen(text));
}

KxSZ::KxSZ(KxSZ&& other) noexcept : text_(EmptyText()), hash_(other.hash_) {
  // A heap block changes owner by pointer alone, but a short text lies inside the other object, so
  // text_ must point at a copy in this one.
  if (other.OnHeap()) {
    text_ = other.text_;
  } else if (other.text_ == other.shortText_) {
    HoldCopy(other.text_, std::strlen(other.text_));
  }
  other.text_ = EmptyText();
  other.hash_ = 0;
}

KxSZ& KxSZ::operator=(const KxSZ& other) {
  if (this == &other) return *this;
  if (OnHeap()) delete[] text_;
  // With text_ back at the shared empty text, an allocation that throws in HoldCopy leaves no
  // pointer to the freed block.
  text_ = EmptyText();
  if (other.text_ != EmptyText()) HoldCopy(other.text_, std::strlen(other.text_));
  hash_ = other.hash_;
  return *this;
}

KxSZ::~KxSZ() {
  if (OnHeap()) delete[] text_;
}

void* KxSZ::operator new(std::size_t) { return AllocFrom(gKxSZPool); }
void KxSZ::operator delete(void* block) { MemFreeFS(block); }

void* KxStrRec::operator new(std::size_t) { return AllocFrom(gKxStrRecPool); }
void KxStrRec::operator delete(void* block) { MemFreeFS(block); }

void* KxString::operator new(std::size_t) { return AllocFrom(gKxStringPool); }
void KxString::operator delete(void* block) { MemFreeFS(block); }

// Shares the empty text's record, so gKxEmptyRec must be set.
KxString::KxString() : KxString(*gKxEmptyRec) {}

KxString::KxString(const char* text) : KxString(text, KxStringHash(text != nullptr ? text : "")) {}

KxString::KxString(const char* text, u32 hash) {
  // A text already held is shared without a copy of it being made; a new one
  // is copied once, into its record.
  const char* key = text != nullptr ? text : "";
  record_ = gKxStringTable->FindOrAddByText(key, hash,
                                            [key, hash] { return new KxStringRecord(KxSZ(key, hash), new KxStrRec{0}); });
  // A new record starts at 0, so its first handle brings it to 1.
  ++record_->value->count;
}

KxString KxString::IfHeld(const char* text) {
  const char* key = text != nullptr ? text : "";
  return IfHeld(key, KxStringHash(key));
}

KxString KxString::IfHeld(const char* text, u32 hash) {
  KxString handle{NullHandle{}};
  KxStringRecord* record = gKxStringTable->FindAssocByText(text != nullptr ? text : "", hash);
  if (record != nullptr) {
    handle.record_ = record;
    ++record->value->count;
  }
  return handle;
}

KxString::KxString(const KxString& other) : record_(other.record_) {
  if (record_ != nullptr) ++record_->value->count;
}

KxString& KxString::operator=(const KxString& other) {
  if (this == &other) return *this;
  KxStringRecord* shared = other.record_;
  if (shared != nullptr) ++shared->value->count;  // keeps it alive if we held the last other reference
  KxStringRelease(this);
  record_ = shared;
  return *this;
}

KxString::~KxString() { KxStringRelease(this); }

void KxStringInit() {
  gKxSZPool = MemPoolInitFS(sizeof(KxSZ), 10, 0);
  gKxStringPool = MemPoolInitFS(sizeof(KxString), 10, 0);
  // A record's count is made and freed with every text that comes and goes.
  gKxStrRecPool = MemPoolInitFS(sizeof(KxStrRec), 64, 0);
  gKxStringTable = new TaDUniqueHash<KxSZ, KxStrRec>(kTableLoadFactor, kTableBucketRequest);
  // Last, because making this handle allocates from the pools and adds to the table above.
  gKxEmptyRec = new KxString("");
}

void KxStringTerm() {
  if (gKxStringTable != nullptr) {
    // The records go before the pools, since their counts are blocks of gKxStrRecPool.
    gKxStringTable->Clear(true);
    delete gKxStringTable;
    gKxStringTable = nullptr;
  }
  gKxEmptyRec = nullptr;  // went with its pool
  if (gKxSZPool != nullptr) MemPoolFree(gKxSZPool);
  if (gKxStringPool != nullptr) MemPoolFree(gKxStringPool);
  if (gKxStrRecPool != nullptr) MemPoolFree(gKxStrRecPool);
  gKxSZPool = nullptr;
  gKxStringPool = nullptr;
  gKxStrRecPool = nullptr;
}

// The handle must hold no reference on entry: record_ is overwritten without a release.
bool KxStringIntern(KxString* handle, const KxSZ& text) {
  KxStringRecord* record = gKxStringTable->FindAssoc(text);
  bool created = false;
  if (record == nullptr) {
    record = new KxStringRecord(text, new KxStrRec{0});
    gKxStringTable->AddAssoc(record);
    created = true;
  }
  handle->record_ = record;
  ++record->value->count;
  return created;
}

void KxStringRelease(KxString* handle) {
  KxStringRecord* record = handle->record_;
  if (record == nullptr) return;
  // Nulled before the count is touched, so releasing the same handle twice drops only one
  // reference.
  handle->record_ = nullptr;
  // After KxStringTerm (a static destroyed at the program's exit) the record
  // went with the table.
  if (gKxStringTable == nullptr) return;
  if (record->value->count > 0) --record->value->count;
  if (record->value->count == 0) delete gKxStringTable->RemoveThis(record);
}

void KxStringPurge() {
  // Keys are copied out first, so the table does not change while ForEach walks it; each copy also
  // outlives the record that Remove hands back for deletion.
  Ta1LIFO<KxSZ> unused;
  gKxStringTable->ForEach([&unused](KxStringRecord* record) {
    if (record->value->count == 0) unused.Put(new KxSZ(record->key));
  });
  while (KxSZ* text = unused.Take()) {
    delete gKxStringTable->Remove(*text);
    delete text;
  }
}
