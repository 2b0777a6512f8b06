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
constexpr unsigned kCountPoolBlocks = 256;  // counts a pool chunk holds

char* CopyText(const char* text) {
  std::size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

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

KxSZ::KxSZ(const char* text, u32 hash)
    : text_(text == nullptr || *text == '\0' ? EmptyText() : CopyText(text)), hash_(hash) {}

KxSZ& KxSZ::operator=(const KxSZ& other) {
  if (this == &other) return *this;
  char* copy = other.text_ == EmptyText() ? EmptyText() : CopyText(other.text_);
  if (text_ != EmptyText()) delete[] text_;
  text_ = copy;
  hash_ = other.hash_;
  return *this;
}

KxSZ::~KxSZ() {
  if (text_ != EmptyText()) delete[] text_;
}

void* KxSZ::operator new(std::size_t) { return AllocFrom(gKxSZPool); }
void KxSZ::operator delete(void* block) { MemFreeFS(block); }

void* KxStrRec::operator new(std::size_t) { return AllocFrom(gKxStrRecPool); }
void KxStrRec::operator delete(void* block) { MemFreeFS(block); }

void* KxString::operator new(std::size_t) { return AllocFrom(gKxStringPool); }
void KxString::operator delete(void* block) { MemFreeFS(block); }

KxString::KxString() : KxString(*gKxEmptyRec) {}

KxString::KxString(const char* text) {
  // A text already held is shared without a copy of it being made; a new one
  // is copied once, into its record.
  const char* key = text != nullptr ? text : "";
  const u32 hash = KxStringHash(key);
  record_ = gKxStringTable->FindOrAddByText(key, hash,
                                            [key, hash] { return new KxStringRecord(KxSZ(key, hash), new KxStrRec{0}); });
  ++record_->value->count;
}

KxString KxString::IfHeld(const char* text) {
  KxString handle{NullHandle{}};
  KxStringRecord* record = gKxStringTable->FindAssocByText(text != nullptr ? text : "");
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
  gKxStrRecPool = MemPoolInitFS(sizeof(KxStrRec), kCountPoolBlocks, 0);
  gKxStringTable = new TaDUniqueHash<KxSZ, KxStrRec>(kTableLoadFactor, kTableBucketRequest);
  gKxEmptyRec = new KxString("");
}

void KxStringTerm() {
  if (gKxStringTable != nullptr) {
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
  handle->record_ = nullptr;
  if (record->value->count > 0) --record->value->count;
  if (record->value->count == 0 && gKxStringTable != nullptr) delete gKxStringTable->RemoveThis(record);
}

void KxStringPurge() {
  Ta1LIFO<KxSZ> unused;
  gKxStringTable->ForEach([&unused](KxStringRecord* record) {
    if (record->value->count == 0) unused.Put(new KxSZ(record->key));
  });
  while (KxSZ* text = unused.Take()) {
    delete gKxStringTable->Remove(*text);
    delete text;
  }
}
