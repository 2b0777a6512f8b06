// A chained hash table keyed by name: a prime number of buckets, each a list
// of associations sorted by key. Keys are unique; the table never re-sizes.
// The buckets are made with the table and live as long as it: a name that
// comes and goes costs its association, not a bucket too.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "platform/types.h"
#include "support/ta_list.h"

// The hash of a name: h = (h << 2) XOR byte over its bytes. Tables use its low 16 bits.
u32 KxStringHash(const char* text);

// The first bucket count of the prime table not below the request; beyond the
// largest prime, the request itself.
u16 ChooseBucketCount(u16 request);

// The bucket of a hash among count buckets.
inline u16 TaBucketIndex(u32 hash, u16 count) {
  return static_cast<u16>(((hash & 0xFFFFu) * 65521u) % count);
}

template <class K, class V>
class TaDUniqueHash {
 public:
  using Bucket = Ta1LSorted<K, V>;
  using Assoc = TaPAssoc<K, V>;
  using Keys = TaKeyTraits<K>;

  TaDUniqueHash(float loadFactor, u16 bucketRequest)
      : loadFactor_(loadFactor),
        bucketCount_(ChooseBucketCount(bucketRequest)),
        buckets_(bucketCount_),
        used_((bucketCount_ + 63u) / 64u) {
    threshold_ = static_cast<u16>(static_cast<float>(bucketCount_) * loadFactor_);
  }
  TaDUniqueHash(const TaDUniqueHash&) = delete;
  TaDUniqueHash& operator=(const TaDUniqueHash&) = delete;
  // Frees the buckets' links; associations still in them belong to their owner.
  ~TaDUniqueHash() = default;

  u16 Count() const { return count_; }
  u16 BucketCount() const { return bucketCount_; }
  u16 Threshold() const { return threshold_; }
  // A key that keeps its hash gives it (TaKeyTraits<K>::Hash, KxStringHash of
  // its text); the others are hashed here.
  static u32 HashOf(const K& key) {
    if constexpr (requires { Keys::Hash(key); }) {
      return Keys::Hash(key);
    } else {
      return KxStringHash(Keys::Text(key));
    }
  }
  u16 BucketOf(const K& key) const { return TaBucketIndex(HashOf(key), bucketCount_); }

  Assoc* FindAssoc(const K& key) const { return buckets_[BucketOf(key)].FindAssoc(key); }

  // For keys ordered and compared by their text: the association of a text,
  // without making a key of it.
  Assoc* FindAssocByText(const char* text) const { return FindAssocByText(text, KxStringHash(text)); }
  // The same for a text whose hash is known already.
  Assoc* FindAssocByText(const char* text, u32 hash) const {
    return buckets_[TaBucketIndex(hash, bucketCount_)].FindAssocByText(text);
  }

  // The same, making the association with make() and adding it when the text
  // has none: one hash and one walk of the bucket.
  template <class Make>
  Assoc* FindOrAddByText(const char* text, Make make) {
    return FindOrAddByText(text, KxStringHash(text), make);
  }
  // The same for a text whose hash is known already.
  template <class Make>
  Assoc* FindOrAddByText(const char* text, u32 hash, Make make) {
    const u16 index = TaBucketIndex(hash, bucketCount_);
    Bucket& bucket = buckets_[index];
    Assoc** insertAt = nullptr;
    if (Assoc* found = bucket.FindAssocByText(text, &insertAt)) return found;
    Assoc* assoc = make();
    bucket.LinkAt(insertAt, assoc);
    MarkUsed(index);
    ++count_;
    return assoc;
  }

  V* Find(const K& key) const {
    Assoc* assoc = FindAssoc(key);
    return assoc != nullptr ? assoc->value : nullptr;
  }

  // Adds a copy of the key with the value; false when the key is present
  // (the bucket refuses an equal key: one walk finds the place and the key).
  bool Add(const K& key, V* value) {
    const u16 index = BucketOf(key);
    if (buckets_[index].InsertCopy(key, value) == nullptr) return false;
    MarkUsed(index);
    ++count_;
    return true;
  }

  // Adds the association itself; false when its key is present.
  bool AddAssoc(Assoc* assoc) {
    const u16 index = BucketOf(assoc->key);
    if (buckets_[index].Put(assoc) == nullptr) return false;
    MarkUsed(index);
    ++count_;
    return true;
  }

  // Removes and frees the association of the key and returns its value.
  V* Remove(const K& key) {
    Bucket& bucket = buckets_[BucketOf(key)];
    if (!bucket.Contains(key)) return nullptr;
    --count_;
    return bucket.RemoveAssoc(key);
  }

  // Removes and frees this very association of the table and returns its
  // value (null when it is not in the table).
  V* RemoveThis(Assoc* assoc) {
    if (!buckets_[BucketOf(assoc->key)].UnlinkThis(assoc)) return nullptr;
    --count_;
    V* value = assoc->value;
    delete assoc;
    return value;
  }

  // Takes the association of the key out of the table without freeing it.
  Assoc* Unlink(const K& key) {
    Assoc* assoc = buckets_[BucketOf(key)].Unlink(key);
    if (assoc != nullptr) --count_;
    return assoc;
  }

  // Frees every association, and every value when asked.
  void Clear(bool freeValues) {
    for (u32 index = NextUsed(0); index < bucketCount_; index = NextUsed(index + 1))
      buckets_[index].ClearAssocs(freeValues);
    std::fill(used_.begin(), used_.end(), u64{0});
    count_ = 0;
  }

  // Visits every association: buckets in index order, each list in order.
  template <class Fn>
  void ForEach(Fn function) const {
    for (u32 index = NextUsed(0); index < bucketCount_; index = NextUsed(index + 1)) buckets_[index].ForEach(function);
  }

  // True when the bucket holds an entry (tests look at bucket reuse).
  bool BucketInUse(u16 index) const { return !buckets_[index].IsEmpty(); }

 private:
  float loadFactor_;
  u16 bucketCount_;
  u16 threshold_ = 0;
  u16 count_ = 0;
  std::vector<Bucket> buckets_;
  // A bit a bucket, set when the bucket is given an association and cleared
  // with the table: a bucket whose bit is clear is empty, and visits skip it.
  std::vector<u64> used_;

  void MarkUsed(u16 index) { used_[index / 64u] |= u64{1} << (index % 64u); }
  // The first bucket from index on whose bit is set; bucketCount_ when none.
  u32 NextUsed(u32 index) const {
    std::size_t word = index / 64u;
    if (word >= used_.size()) return bucketCount_;
    u64 bits = used_[word] & (~u64{0} << (index % 64u));
    while (bits == 0) {
      if (++word == used_.size()) return bucketCount_;
      bits = used_[word];
    }
    return static_cast<u32>(word * 64u + static_cast<std::size_t>(std::countr_zero(bits)));
  }
};
