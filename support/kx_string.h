// Interned strings: every distinct text exists once, in one global table of
// reference-counted records; a KxString is one pointer to such a record, so
// equal texts are equal handles.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/fixed_pool.h"
#include "platform/types.h"
#include "support/ta_hash.h"
#include "support/word_order.h"

// An owned zero-terminated text with its KxStringHash, taken once; the empty
// value shares one static text, and a short one is held in the value itself.
class KxSZ {
 public:
  KxSZ() : text_(EmptyText()) {}
  explicit KxSZ(const char* text);
  // The same for a text whose hash is known already.
  KxSZ(const char* text, u32 hash);
  KxSZ(const KxSZ& other) : KxSZ(other.text_, other.hash_) {}
  // Takes the text over (a short one is copied); the other is left empty.
  KxSZ(KxSZ&& other) noexcept;
  KxSZ& operator=(const KxSZ& other);
  ~KxSZ();

  const char* text() const { return text_; }
  u32 hash() const { return hash_; }

  // Heap objects come from gKxSZPool.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

 private:
  // Texts up to this size, with their terminator, need no heap block.
  static constexpr std::size_t kShortTextSize = 24;

  static char* EmptyText();
  bool OnHeap() const { return text_ != EmptyText() && text_ != shortText_; }
  // Points text_ at a copy of the non-empty text of the length.
  void HoldCopy(const char* text, std::size_t length);

  char* text_;
  u32 hash_ = 0;  // of the empty text too
  char shortText_[kShortTextSize];
};

struct KxStrRec {
  u32 count;
  // Heap records come from gKxStrRecPool.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

using KxStringRecord = TaPAssoc<KxSZ, KxStrRec>;

template <>
struct TaKeyTraits<KxSZ> {
  static const char* Text(const KxSZ& key) { return key.text(); }
  static u32 Hash(const KxSZ& key) { return key.hash(); }
  static int Compare(const KxSZ& a, const KxSZ& b) { return CompareWordOrder(a.text(), b.text()); }
  static bool Equal(const KxSZ& a, const KxSZ& b) { return std::strcmp(a.text(), b.text()) == 0; }
};

class KxString {
 public:
  KxString();
  KxString(const char* text);  // NOLINT: converts like a text
  KxString(const KxString& other);
  // The handle of a text already held; a null handle otherwise (nothing is
  // made: what is keyed by a text holds it).
  static KxString IfHeld(const char* text);
  // Both for a text whose KxStringHash is known already.
  KxString(const char* text, u32 hash);
  static KxString IfHeld(const char* text, u32 hash);
  KxString(KxString&& other) noexcept : record_(other.record_) { other.record_ = nullptr; }
  KxString& operator=(const KxString& other);
  ~KxString();

  // The text; empty for a released handle.
  const char* c_str() const { return record_ != nullptr ? record_->key.text() : ""; }
  // KxStringHash of the text, kept by its record.
  u32 Hash() const { return record_ != nullptr ? record_->key.hash() : 0; }
  KxStringRecord* record() const { return record_; }
  bool IsNull() const { return record_ == nullptr; }
  u32 RefCount() const { return record_ != nullptr ? record_->value->count : 0; }

  bool operator==(const KxString& other) const { return record_ == other.record_; }
  bool operator!=(const KxString& other) const { return record_ != other.record_; }
  bool operator<(const KxString& other) const { return CompareWordOrder(c_str(), other.c_str()) < 0; }

  // Heap handles come from gKxStringPool.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

 private:
  struct NullHandle {};
  explicit KxString(NullHandle) {}
  friend bool KxStringIntern(KxString* handle, const KxSZ& text);
  friend void KxStringRelease(KxString* handle);
  KxStringRecord* record_ = nullptr;
};

template <>
struct TaKeyTraits<KxString> {
  static const char* Text(const KxString& key) { return key.c_str(); }
  static u32 Hash(const KxString& key) { return key.Hash(); }
  static int Compare(const KxString& a, const KxString& b) { return CompareWordOrder(a.c_str(), b.c_str()); }
  static bool Equal(const KxString& a, const KxString& b) { return a == b; }
};

extern TaDUniqueHash<KxSZ, KxStrRec>* gKxStringTable;
extern KxString* gKxEmptyRec;
extern MEM_POOL gKxSZPool;
extern MEM_POOL gKxStringPool;
extern MEM_POOL gKxStrRecPool;

// Creates the pools, the table and the empty string. Before it no handle may be made.
void KxStringInit();
// Frees the table with every record, and the pools with every heap handle
// (gone with them: never deleted after it). A handle outside the pools
// released after it (a static destroyed at exit) has nothing left to drop;
// state that outlives a compile session lets go of its handles in the
// session's reset, before the strings end.
void KxStringTerm();
// Finds or creates the record of the text, stores it in the handle and counts
// a reference; true when the record was created.
bool KxStringIntern(KxString* handle, const KxSZ& text);
// Drops the handle's reference (freeing the record at 0) and nulls the handle.
void KxStringRelease(KxString* handle);
// Frees every record whose count is 0.
void KxStringPurge();
