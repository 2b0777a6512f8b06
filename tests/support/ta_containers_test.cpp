/*
 * Exercises the linked lists and the hash table built for keyed associations, along with the two
 * functions that pick a table's size and a key's bucket. A key's hash selects a bucket, and within
 * the bucket a list sorted by word order holds the associations, so a visit goes by bucket first
 * and by name second. Containers hold pointers to values: the flag given to a removal or clearing
 * decides whether the values are deleted, and a refused insertion leaves the value with the
 * caller. Values counted while alive make leaks visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/kx_string.h"
#include "support/ta_hash.h"
#include "support/ta_list.h"
#include "support/word_order.h"

namespace {

// A name with an owner: names order the keys, and a key without an owner
// equals every key of its name.
struct OwnedName {
  std::string name;
  int owner = 0;
};

}  // namespace

// A specialization has to stand in the template's own namespace and come before the first table
// that uses it, which is why the unnamed namespace is closed around it.
template <>
struct TaKeyTraits<OwnedName> {
  static const char* Text(const OwnedName& key) { return key.name.c_str(); }
  // Owners are left out of the order, so keys with one name compare as 0 without having to be
  // equal. A search must therefore look at the whole stretch of namesakes.
  static int Compare(const OwnedName& a, const OwnedName& b) { return CompareWordOrder(a.name.c_str(), b.name.c_str()); }
  // This is not transitive: owner 0 equals both 1 and 2, which differ from each other.
  static bool Equal(const OwnedName& a, const OwnedName& b) {
    return a.name == b.name && (a.owner == 0 || b.owner == 0 || a.owner == b.owner);
  }
};

namespace {

TEST(ChooseBucketCount, TakesTheFirstPrimeNotBelowTheRequest) {
  // The sizes come from a spaced selection of primes: 14 gives 31, not 17. 65521 is the largest
  // prime in 16 bits, so the greater request 65530 comes back unchanged.
  const struct {
    u16 request;
    u16 count;
  } cases[] = {{0, 13}, {13, 13}, {14, 31}, {100, 127}, {500, 503}, {2000, 2039}, {65521, 65521}, {65530, 65530}};
  for (const auto& c : cases) EXPECT_EQ(ChooseBucketCount(c.request), c.count) << c.request;
}

TEST(TaBucketIndex, MultipliesTheLow16BitsByTheLargestPrime) {
  u32 h = KxStringHash("abc");
  // 0x7FB is 2043, which leaves 2 when divided by 13, and 65521 leaves 1, so the bucket is 2.
  EXPECT_EQ(TaBucketIndex(h, 13), (0x7FBu * 65521u) % 13u);
  // The upper half 0x1234 is dropped. The product of two 16-bit numbers fits in 32 bits, so
  // nothing wraps before the remainder is taken.
  EXPECT_EQ(TaBucketIndex(0x12345678, 503), (0x5678u * 65521u) % 503u);
}

std::vector<int> Values(const Ta1L<int>& list) {
  std::vector<int> out;
  list.ForEach([&out](int* v) { out.push_back(*v); });
  return out;
}

TEST(Ta1L, StackAndQueueOrder) {
  int a = 1, b = 2, c = 3;
  Ta1LIFO<int> stack;
  Ta1FIFO<int> queue;
  // Both lists hold the same addresses of local variables, so neither may delete its values.
  for (int* v : {&a, &b, &c}) {
    stack.Put(v);
    queue.Put(v);
  }
  EXPECT_EQ(Values(stack), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(Values(queue), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(*stack.Peek(), 3);
  EXPECT_EQ(*queue.Take(), 1);
  EXPECT_EQ(queue.Count(), 2);
}

TEST(Ta1L, EmptiedQueueAcceptsANewFirstAndLastNode) {
  int a = 1, b = 2;
  Ta1FIFO<int> queue;
  EXPECT_EQ(queue.Take(), nullptr);
  queue.Put(&a);
  EXPECT_EQ(queue.Take(), &a);
  // Taking the only node must also reset the tail, or this Put would link behind a node that is
  // gone.
  queue.Put(&b);
  queue.Put(&a);
  EXPECT_EQ(Values(queue), (std::vector<int>{2, 1}));
  // Removing the tail keeps appending correct.
  queue.RemoveIf([](int* v) { return *v == 1; }, false);
  queue.Put(&a);
  EXPECT_EQ(Values(queue), (std::vector<int>{2, 1}));
}

TEST(Ta1L, RemoveIfKeepsOrderAndFreesOnRequest) {
  Ta1FIFO<int> queue;
  for (int i = 0; i < 6; ++i) queue.Put(new int(i));
  // Takes out 1, 3 and 5 and deletes them, since they were made with new; the result is the number
  // removed.
  EXPECT_EQ(queue.RemoveIf([](int* v) { return *v % 2 == 1; }, true), 3);
  EXPECT_EQ(Values(queue), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(queue.RemoveIf([](int*) { return true; }, true), 3);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.Count(), 0);
}

TEST(Ta1LSorted, KeepsWordOrderAndRefusesEqualKeys) {
  Ta1LSorted<KxSZ, int> list;
  int v = 0;
  for (const char* name : {"beta", "Alpha", "alpha", "_x", "a1"}) EXPECT_NE(list.InsertCopy(KxSZ(name), &v), nullptr);
  EXPECT_EQ(list.InsertCopy(KxSZ("beta"), &v), nullptr);
  std::vector<std::string> order;
  list.ForEach([&order](TaPAssoc<KxSZ, int>* a) { order.push_back(a->key.text()); });
  // The underscore sorts before digits and digits before letters. Case matters only between words
  // that are otherwise the same, where lower case goes first.
  EXPECT_EQ(order, (std::vector<std::string>{"_x", "a1", "alpha", "Alpha", "beta"}));
  EXPECT_TRUE(list.Contains(KxSZ("Alpha")));
  EXPECT_FALSE(list.Contains(KxSZ("ALPHA")));
  // Removal by key hands back the value pointer and leaves the value itself alone.
  EXPECT_EQ(list.RemoveAssoc(KxSZ("alpha")), &v);
  EXPECT_EQ(list.Count(), 4);
  // The entries all point to the local v, so the values must not be deleted.
  list.ClearAssocs(false);
}

// Keys that order alike but are not equal stand side by side; an equal key is
// refused wherever it stands among them.
TEST(TaDUniqueHash, RefusesAKeyEqualToAnyOfItsNamesakes) {
  TaDUniqueHash<OwnedName, int> table(0.8f, 13);
  int v = 0;
  EXPECT_TRUE(table.Add(OwnedName{"mod", 1}, &v));
  EXPECT_TRUE(table.Add(OwnedName{"mod", 2}, &v));
  EXPECT_TRUE(table.Add(OwnedName{"mod", 3}, &v));
  // Owner 0 matches each of the three namesakes, while 1, 2 and 3 each match one that may stand
  // first, in the middle or last.
  for (int owner : {1, 2, 3, 0}) EXPECT_FALSE(table.Add(OwnedName{"mod", owner}, &v)) << owner;
  EXPECT_TRUE(table.Add(OwnedName{"other", 2}, &v));
  EXPECT_EQ(table.Count(), 4);
  table.Clear(false);
}

// Counts its living instances in an int of the test, so a value that is leaked or deleted twice
// leaves the count off zero.
struct Counted {
  explicit Counted(int* live) : live(live) { ++*live; }
  ~Counted() { --*live; }
  int* live;
};

TEST(TaDUniqueHash, UniqueKeysAndBucketLifetime) {
  int live = 0;
  TaDUniqueHash<KxString, Counted> table(0.8f, 100);
  EXPECT_EQ(table.BucketCount(), 127);
  // 0.8 of 127 buckets is 101.6, cut to 101.
  EXPECT_EQ(table.Threshold(), 101);
  KxString name("ta_hash_name");
  EXPECT_TRUE(table.Add(name, new Counted(&live)));
  auto* duplicate = new Counted(&live);
  EXPECT_FALSE(table.Add(KxString("ta_hash_name"), duplicate));
  // The refused value was not taken over, so it is still the caller's to delete.
  delete duplicate;
  EXPECT_EQ(table.Count(), 1);

  u16 bucket = table.BucketOf(name);
  EXPECT_TRUE(table.BucketInUse(bucket));
  // Remove gives the value back to the caller. It was the only one in its bucket, which then
  // counts as unused until the next Add.
  delete table.Remove(name);
  EXPECT_FALSE(table.BucketInUse(bucket));
  EXPECT_EQ(table.Remove(name), nullptr);
  EXPECT_TRUE(table.Add(name, new Counted(&live)));
  EXPECT_TRUE(table.BucketInUse(bucket));

  table.Clear(true);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(table.Count(), 0);
}

TEST(TaDUniqueHash, SameBucketNamesKeepWordOrderInTheirList) {
  TaDUniqueHash<KxString, int> table(0.8f, 500);
  int v = 0;
  // The same last eight characters give the same bucket.
  KxString b("bb_common8");
  KxString a("aa_common8");
  // The hash moves two bits up for each character, so a ninth one from the end lies above the low
  // 16 bits that choose the bucket.
  ASSERT_EQ(table.BucketOf(a), table.BucketOf(b));
  // Added in reverse, so the order seen below comes from sorting and not from insertion.
  table.Add(b, &v);
  table.Add(a, &v);
  std::vector<std::string> order;
  table.ForEach([&order](TaPAssoc<KxString, int>* assoc) { order.push_back(assoc->key.c_str()); });
  EXPECT_EQ(order, (std::vector<std::string>{"aa_common8", "bb_common8"}));
  EXPECT_EQ(table.Find(a), &v);
  // An equal key is refused wherever it stands in its bucket's list, added
  // as a copy or as an association.
  int other = 0;
  for (const char* text : {"aa_common8", "bb_common8"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(table.Add(KxString(text), &other));
    auto* assoc = new TaPAssoc<KxString, int>(KxString(text), &other);
    EXPECT_FALSE(table.AddAssoc(assoc));
    // A refused association also stays with the caller.
    delete assoc;
    EXPECT_EQ(table.Find(KxString(text)), &v);
  }
  EXPECT_EQ(table.Count(), 2);
  table.Clear(false);
}

// Names found or added by their text land where Add puts them (word order in
// a shared bucket), are made once, and leave again one association at a time.
TEST(TaDUniqueHash, FindOrAddByTextAgreesWithAddAndRemoveThis) {
  // The same last eight characters: one bucket for all, in word order.
  const std::vector<const char*> names = {"bb_common8", "Aa_common8", "aa_common8",
                                          "_a_common8", "_common8",   "b1_common8"};
  TaDUniqueHash<KxSZ, int> byText(0.8f, 500);
  TaDUniqueHash<KxSZ, int> byAdd(0.8f, 500);
  int v = 0;
  int made = 0;
  // The second round finds each name already there, so the maker must not run again and made stays
  // at six.
  for (int round = 0; round < 2; ++round) {
    for (const char* name : names) {
      auto* assoc = byText.FindOrAddByText(name, [&] {
        ++made;
        return new TaPAssoc<KxSZ, int>(KxSZ(name), &v);
      });
      ASSERT_NE(assoc, nullptr);
      EXPECT_STREQ(assoc->key.text(), name);
      EXPECT_EQ(byText.FindAssocByText(name), assoc);
      if (round == 0) byAdd.Add(KxSZ(name), &v);
    }
  }
  EXPECT_EQ(made, static_cast<int>(names.size()));
  EXPECT_EQ(byText.Count(), byAdd.Count());
  std::vector<std::string> viaText;
  std::vector<std::string> viaAdd;
  byText.ForEach([&viaText](TaPAssoc<KxSZ, int>* a) { viaText.push_back(a->key.text()); });
  byAdd.ForEach([&viaAdd](TaPAssoc<KxSZ, int>* a) { viaAdd.push_back(a->key.text()); });
  EXPECT_EQ(viaText, viaAdd);

  // An association of another table with an equal text is not this table's.
  TaPAssoc<KxSZ, int>* foreign = byAdd.FindAssocByText(names[0]);
  // Removal goes by the association's identity, not by its text.
  EXPECT_EQ(byText.RemoveThis(foreign), nullptr);
  EXPECT_EQ(byText.Count(), static_cast<u16>(names.size()));
  // Noted while the names are present, to check after the last removal that their shared bucket is
  // released.
  const u16 bucket = byText.BucketOf(KxSZ(names[0]));
  for (const char* name : names) {
    EXPECT_EQ(byText.RemoveThis(byText.FindAssocByText(name)), &v) << name;
    EXPECT_EQ(byText.FindAssocByText(name), nullptr) << name;
  }
  EXPECT_EQ(byText.Count(), 0);
  EXPECT_FALSE(byText.BucketInUse(bucket));
  byAdd.Clear(false);
}

// Every way in puts a name where the visits and the clearing find it: in
// bucket order, each bucket's list in word order, across a clearing and
// over buckets far apart.
TEST(TaDUniqueHash, VisitsAndClearingReachEveryNameHoweverItCameIn) {
  using Table = TaDUniqueHash<KxSZ, Counted>;
  using Assoc = TaPAssoc<KxSZ, Counted>;
  // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
  // drive the three ways.
  const std::vector<std::pair<const char*, void (*)(Table&, const char*, Counted*)>> ways = {
      {"Add", [](Table& t, const char* name, Counted* c) { EXPECT_TRUE(t.Add(KxSZ(name), c)); }},
      {"AddAssoc", [](Table& t, const char* name, Counted* c) { EXPECT_TRUE(t.AddAssoc(new Assoc(KxSZ(name), c))); }},
      {"FindOrAddByText",
       [](Table& t, const char* name, Counted* c) {
         t.FindOrAddByText(name, [&] { return new Assoc(KxSZ(name), c); });
       }},
  };
  std::vector<std::string> names;
  // 7919 and 1000 have no common factor, so the 300 names are distinct and come out of order: 0,
  // 919, 838 and so on.
  for (int i = 0; i < 300; ++i) names.push_back("visit_" + std::to_string(i * 7919 % 1000));
  for (const auto& [way, put] : ways) {
    SCOPED_TRACE(way);
    int live = 0;
    Table table(0.8f, 100);
    for (int round = 0; round < 2; ++round) {
      // Each round a different part of the names.
      std::vector<std::string> expected;
      // Round 0 takes every second name from 0, 150 in all; round 1 takes every third from 1, 100
      // in all.
      for (std::size_t i = round; i < names.size(); i += 2 + round) {
        put(table, names[i].c_str(), new Counted(&live));
        expected.push_back(names[i]);
      }
      // Buckets are asked for after the names went in, so the expected order fits the table as it
      // then stands.
      std::sort(expected.begin(), expected.end(), [&table](const std::string& a, const std::string& b) {
        u16 bucketA = table.BucketOf(KxSZ(a.c_str()));
        u16 bucketB = table.BucketOf(KxSZ(b.c_str()));
        return bucketA != bucketB ? bucketA < bucketB : CompareWordOrder(a.c_str(), b.c_str()) < 0;
      });
      std::vector<std::string> visited;
      table.ForEach([&visited](Assoc* assoc) { visited.push_back(assoc->key.text()); });
      EXPECT_EQ(visited, expected);
      table.Clear(true);
      // Zero shows that the clearing reached each value exactly once.
      EXPECT_EQ(live, 0);
      visited.clear();
      table.ForEach([&visited](Assoc* assoc) { visited.push_back(assoc->key.text()); });
      EXPECT_TRUE(visited.empty());
    }
  }
}

}  // namespace
