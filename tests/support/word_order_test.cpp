/*
 * Checks the sign of the word-order comparison in both directions, so that swapping the arguments
 * must turn the result round.
 */
#include "support/word_order.h"

#include <gtest/gtest.h>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareWordOrder, OrdersNamesAsWordsAreSorted) {
  // Case decides last: AA precedes ab because a precedes b. Digits compare singly, so x10 precedes
  // x9.
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"abc", "abc", 0},   {"abc", "abd", -1},  {"ab", "abc", -1},    {"a", "A", -1},
      {"AB", "ab", 1},     {"AA", "ab", -1},    {"_a", "0a", -1},     {"9", "a", -1},
      {"Zeta", "alpha", 1}, {"a_b", "ab", -1},  {"x10", "x9", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(CompareWordOrder(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(CompareWordOrder(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

}  // namespace
