/*
 * Checks the tree that stores colour ranges along one axis of unsigned positions. The tree divides
 * the axis from 0 to kEnd into touching half-open intervals, each with a colour or none, and the
 * tests flatten it with Intervals so that the whole division is compared and not just the range
 * touched. Fixed cases cover insert, paint, remove and shift by hand, and the last test plays
 * random operations on the tree and on a plain array side by side. IsWellFormed is asked as well,
 * since a damaged tree may still list the expected intervals.
 */
#include "gui/panes/range_tree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// (lower, upper, colour or -1) of every interval, left to right.
struct Interval {
  u32 lower;
  u32 upper;
  long colour;
  bool operator==(const Interval&) const = default;
};

// An interval without data is listed as -1, and only the background of a pair is kept. The cast
// relies on the trees here holding nothing but ColorPair data.
std::vector<Interval> Intervals(const RangeTree& tree) {
  std::vector<Interval> out;
  tree.ForEachInterval([&](u32 lower, u32 upper, const RangeData* data) {
    long c = -1;
    if (data != nullptr) c = static_cast<const ColorPair*>(data)->background;
    out.push_back({lower, upper, c});
  });
  return out;
}

// The other colour of the pair is fixed at 0, so two results are equal exactly when c is.
std::unique_ptr<RangeData> Colour(u32 c) { return std::make_unique<ColorPair>(c, 0); }

constexpr u32 kEnd = kRangeAxisEnd;

TEST(RangeTree, InsertSplitsOneUncolouredLeafAndLooksUp) {
  RangeTree tree;
  tree.Insert(5, 9, Colour(1));
  EXPECT_EQ(Intervals(tree), (std::vector<Interval>{{0, 5, -1}, {5, 9, 1}, {9, kEnd, -1}}));
  u32 end = 0;
  const RangeData* data = nullptr;
  // The result tells whether the position is coloured, and the end is filled in either way: 9
  // belongs to the next, uncoloured interval, which reaches kEnd.
  EXPECT_TRUE(tree.Lookup(7, &end, &data));
  EXPECT_EQ(end, 9u);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(tree.Lookup(9, &end));
  EXPECT_EQ(end, kEnd);

  // A range from 0 colours the leftmost leaf without a split at 0.
  RangeTree fromZero;
  fromZero.Insert(0, 4, Colour(2));
  EXPECT_EQ(Intervals(fromZero), (std::vector<Interval>{{0, 4, 2}, {4, kEnd, -1}}));
  EXPECT_TRUE(fromZero.IsWellFormed());
}

TEST(RangeTree, InsertRefusesOverlapsAndBackwardRanges) {
  RangeTree tree;
  tree.Insert(5, 9, Colour(1));
  // Insert returns nothing, so a refusal shows only as an unchanged list.
  auto before = Intervals(tree);
  tree.Insert(6, 12, Colour(2));  // overlaps a coloured range
  tree.Insert(3, 7, Colour(2));   // crosses a split
  tree.Insert(20, 15, Colour(2)); // backward: would break the order
  tree.Insert(20, 20, Colour(2)); // empty
  EXPECT_EQ(Intervals(tree), before);
  tree.Paint(30, 25, Colour(3));
  EXPECT_EQ(Intervals(tree), before);
  EXPECT_TRUE(tree.IsWellFormed());
}

TEST(RangeTree, PaintOverwritesAndJoinsAnEqualRightNeighbour) {
  struct Case {
    const char* name;
    // Each case paints [from, to) over a tree that holds colour 1 on [5, 9). For example, painting
    // 2 to 7 with colour 1 also touches the rest of the old range, and the two become a single
    // interval 2 to 9.
    u32 from, to, colour;
    std::vector<Interval> expected;
  };
  const Case cases[] = {
      {"joins equal range to its right", 2, 7, 1, {{0, 2, -1}, {2, 9, 1}, {9, kEnd, -1}}},
      {"overwrites the tail of a range", 6, 12, 2, {{0, 5, -1}, {5, 6, 1}, {6, 12, 2}, {12, kEnd, -1}}},
      {"inside a range keeps both ends", 6, 8, 2, {{0, 5, -1}, {5, 6, 1}, {6, 8, 2}, {8, 9, 1}, {9, kEnd, -1}}},
      {"same colour inside changes nothing", 6, 8, 1, {{0, 5, -1}, {5, 9, 1}, {9, kEnd, -1}}},
      {"covers the range exactly", 5, 9, 3, {{0, 5, -1}, {5, 9, 3}, {9, kEnd, -1}}},
      {"over everything", 1, 100, 4, {{0, 1, -1}, {1, 100, 4}, {100, kEnd, -1}}},
  };
  for (const Case& c : cases) {
    RangeTree tree;
    tree.Insert(5, 9, Colour(1));
    tree.Paint(c.from, c.to, Colour(c.colour));
    EXPECT_EQ(Intervals(tree), c.expected) << c.name;
    EXPECT_TRUE(tree.IsWellFormed()) << c.name;
  }
}

TEST(RangeTree, RemoveMergesWithUncolouredNeighbours) {
  RangeTree tree;
  tree.Insert(5, 9, Colour(1));
  // Remove needs the exact lower end of an interval. Position 6 is inside one, so the answer is 0
  // and nothing changes; 5 starts it, and the answer is its old upper end.
  EXPECT_EQ(tree.Remove(6), 0u);
  EXPECT_EQ(tree.Remove(5), 9u);
  EXPECT_EQ(Intervals(tree), (std::vector<Interval>{{0, kEnd, -1}}));

  // A coloured neighbour stays separate.
  RangeTree two;
  two.Insert(5, 9, Colour(1));
  two.Insert(9, 12, Colour(2));
  // The returned 9 is the end of the removed range.
  EXPECT_EQ(two.Remove(5), 9u);
  EXPECT_EQ(Intervals(two), (std::vector<Interval>{{0, 9, -1}, {9, 12, 2}, {12, kEnd, -1}}));
  EXPECT_TRUE(two.IsWellFormed());
}

TEST(RangeTree, ShiftMovesRangesByLinesAndDropsThoseBelowZero) {
  RangeTree tree;
  tree.Insert(0x00000002, 0x00000005, Colour(1));
  tree.Insert(0x00010002, 0x00010005, Colour(2));
  tree.Shift(-0x10000);
  EXPECT_EQ(Intervals(tree), (std::vector<Interval>{{0, 2, -1}, {2, 5, 2}, {5, kEnd, -1}}));

  tree.Shift(0x20000);
  EXPECT_EQ(Intervals(tree), (std::vector<Interval>{{0, 0x20002, -1}, {0x20002, 0x20005, 2}, {0x20005, kEnd, -1}}));

  // A range reaching across position 0 keeps its part above 0.
  RangeTree across;
  across.Insert(0x8000, 0x18000, Colour(3));
  // The range would become -0x8000 to 0x8000, and the negative half is cut off.
  across.Shift(-0x10000);
  EXPECT_EQ(Intervals(across), (std::vector<Interval>{{0, 0x8000, 3}, {0x8000, kEnd, -1}}));

  // Shifting past the end of the axis drops what would overflow.
  RangeTree high;
  high.Insert(0xFFFF0000u, 0xFFFF0010u, Colour(4));
  high.Shift(0x10000);
  EXPECT_EQ(Intervals(high), (std::vector<Interval>{{0, kEnd, -1}}));
  EXPECT_TRUE(high.IsWellFormed());
}

TEST(ColorPair, EqualOnlyToAPairOfTheSameColours) {
  // This type claims equality with anything, so the false result below must come from ColorPair
  // checking the other object's type.
  struct Other : RangeData {
    std::unique_ptr<RangeData> Clone() const override { return std::make_unique<Other>(); }
    bool IsEqual(const RangeData&) const override { return true; }
  };
  ColorPair a(1, 2);
  EXPECT_TRUE(a.IsEqual(ColorPair(1, 2)));
  EXPECT_FALSE(a.IsEqual(ColorPair(1, 3)));
  EXPECT_FALSE(a.IsEqual(Other()));
  EXPECT_TRUE(a.IsEqual(*a.Clone()));
}

// Random inserts, paints, removes and shifts against a plain per-position
// model; the tree stays ordered and colours what the model says. Operations
// touch [0, 64); shifts move the content within a model of 2048 positions.
TEST(RangeTree, RandomOperationsMatchAPlainModel) {
  constexpr u32 kAxis = 64;
  // A step shifts by at most 8, so 200 steps move content by at most 1600. Starting below 64 it
  // stays under 1664, inside the model.
  constexpr u32 kModel = 2048;
  // The fixed seed repeats the same sequence, so the round and step in a failure message lead back
  // to the same operation.
  std::mt19937 rng(1234);
  for (int round = 0; round < 40; ++round) {
    RangeTree tree;
    std::vector<long> model(kModel, -1);
    for (int step = 0; step < 200; ++step) {
      u32 a = rng() % kAxis;
      u32 b = rng() % kAxis;
      u32 colour = rng() % 3;
      switch (rng() % 5) {
        case 0: {  // insert: only into one uncoloured interval
          // Predicts from the tree's intervals whether the insert will be accepted: the one
          // holding a must be uncoloured and reach at least to b, and the range must not be empty
          // or backward.
          bool free = false;
          for (auto iv : Intervals(tree))
            if (iv.lower <= a && a < iv.upper) free = a < b && iv.colour == -1 && b <= iv.upper;
          tree.Insert(a, b, Colour(colour));
          if (free)
            for (u32 p = a; p < b; ++p) model[p] = colour;
          break;
        }
        case 1:
          tree.Paint(a, b, Colour(colour));
          // With b at or below a the loop does nothing, which matches Paint ignoring such a range.
          for (u32 p = a; p < b; ++p) model[p] = colour;
          break;
        case 2: {
          u32 lower = 0;
          for (auto iv : Intervals(tree))
            if (iv.lower <= a && a < iv.upper) lower = iv.lower;
          u32 end = tree.Remove(a);
          // An uncoloured interval starting at a also returns its end, which can be kEnd; the loop
          // is therefore limited to the model's size.
          if (lower == a) {
            ASSERT_NE(end, 0u);
            for (u32 p = a; p < std::min(end, kModel); ++p) model[p] = -1;
          } else {
            EXPECT_EQ(end, 0u);
          }
          break;
        }
        case 3: {
          // The leftmost interval stretches over what opens up at 0.
          i32 delta = static_cast<i32>(rng() % 17) - 8;
          tree.Shift(delta);
          std::vector<long> shifted(kModel, -1);
          for (u32 p = 0; p < kModel; ++p) {
            // Position p takes the colour that was at p - delta. With a delta of 3, positions 0 to
            // 3 all read from 0, which is how the first interval stretches.
            i64 from = static_cast<i64>(p) - delta;
            if (from < 0) from = 0;
            if (from < kModel) shifted[p] = model[static_cast<size_t>(from)];
          }
          model = shifted;
          break;
        }
        default:
          break;
      }
      ASSERT_TRUE(tree.IsWellFormed()) << "round " << round << " step " << step;
      for (u32 p = 0; p < 2 * kAxis; ++p) {
        const RangeData* data = nullptr;
        tree.Lookup(p, nullptr, &data);
        long c = data != nullptr ? static_cast<long>(static_cast<const ColorPair*>(data)->background) : -1;
        ASSERT_EQ(c, model[p]) << "round " << round << " step " << step << " pos " << p;
      }
    }
  }
}

}  // namespace
