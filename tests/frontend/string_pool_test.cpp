// The string pool's stamps: pools with one stamp hold the same entries (a
// checkpoint skips its copy on that alone), and a copy is known as the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/string_pool.h"

namespace {

std::vector<std::pair<std::string, std::string>> EntriesOf(const StringPool& pool) {
  return {pool.begin(), pool.end()};
}

struct PoolStep {
  const char* what;
  std::function<void(StringPool& a, StringPool& b)> run;
  bool same;  // a.SameAs(b) afterwards
};

TEST(StringPool, OneStampMeansTheSameEntries) {
  const PoolStep steps[] = {
      {"two new pools", [](StringPool&, StringPool&) {}, true},
      {"an entry added to a", [](StringPool& a, StringPool&) { a.Add("x", "__STR1"); }, false},
      {"b a copy of a", [](StringPool& a, StringPool& b) { b = a; }, true},
      {"one more entry, the same in both",
       [](StringPool& a, StringPool& b) {
         a.Add("y", "__STR2");
         b.Add("y", "__STR2");
       },
       false},
      {"b a copy again, then a's entry erased",
       [](StringPool& a, StringPool& b) {
         b = a;
         a.Erase(a.find("y"));
       },
       false},
      {"the entry erased from b too", [](StringPool&, StringPool& b) { b.Erase(b.find("y")); }, false},
      {"a moved away, b a copy of the moved pool",
       [](StringPool& a, StringPool& b) {
         StringPool taken = std::move(a);
         b = taken;
       },
       false},
      {"b moved into a", [](StringPool& a, StringPool& b) { a = std::move(b); }, false},
      {"a moved away too", [](StringPool& a, StringPool&) { StringPool taken(std::move(a)); }, true},
  };
  StringPool a;
  StringPool b;
  for (const PoolStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.run(a, b);
    EXPECT_EQ(a.SameAs(b), step.same);
    EXPECT_EQ(b.SameAs(a), step.same);
    if (a.SameAs(b)) {
      EXPECT_EQ(EntriesOf(a), EntriesOf(b));
    }
  }
  // What the moves left: both pools empty.
  EXPECT_TRUE(a.empty());
  EXPECT_TRUE(b.empty());
}

}  // namespace
