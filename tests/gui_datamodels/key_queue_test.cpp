/*
 * Checks a queue of 80 key bytes that keeps their order and refuses more when full, and the bytes
 * an arrow key adds to it in each coding.
 */
#include "gui/datamodels/key_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/datamodels/terminal_pane.h"

namespace {

// Empties the queue as it reads; Pop gives false once nothing is left.
std::string Drain(KeyQueue& queue) {
  std::string keys;
  u8 key = 0;
  while (queue.Pop(&key)) keys.push_back(static_cast<char>(key));
  return keys;
}

TEST(KeyQueue, HoldsEightyKeysInOrderAndDropsTheRest) {
  KeyQueue queue;
  // Start away from slot 0 so that the ring wraps round.
  for (int k = 0; k < 30; ++k) queue.Push('-');
  EXPECT_EQ(Drain(queue), std::string(30, '-'));
  std::string typed;
  for (int k = 0; k < KeyQueue::kCapacity; ++k) {
    // Runs through '0' to 'W' twice, so a lost or swapped key shows, and neither '-' nor '!' can
    // pass for a typed one.
    const char c = static_cast<char>('0' + k % 40);
    EXPECT_TRUE(queue.Push(static_cast<u8>(c)));
    typed.push_back(c);
  }
  EXPECT_FALSE(queue.Push('!'));
  EXPECT_EQ(queue.Count(), 80);
  EXPECT_EQ(Drain(queue), typed);
  u8 key = 0;
  EXPECT_FALSE(queue.Pop(&key));
}

TEST(KeyQueue, ArrowsInEachCoding) {
  struct Case {
    bool ansi, dos;
    TerminalArrow arrow;
    std::string keys;
  };
  // ANSI wins when both options are set. The DOS strings need their length given, since their
  // first byte is zero and would end a plain literal.
  const Case cases[] = {
      {true, false, TerminalArrow::kUp, "\x1b[A"},     {true, true, TerminalArrow::kLeft, "\x1b[D"},
      {false, true, TerminalArrow::kDown, std::string("\0P", 2)}, {false, true, TerminalArrow::kRight, std::string("\0M", 2)},
      {false, false, TerminalArrow::kUp, "\xC8"},      {false, false, TerminalArrow::kDown, "\xD0"},
      {false, false, TerminalArrow::kRight, "\xCD"},   {false, false, TerminalArrow::kLeft, "\xCB"},
  };
  for (const Case& c : cases) {
    TerminalOptions o;
    o.maxRows = 2;
    o.maxCols = 10;
    o.ansiArrows = c.ansi;
    o.dosArrows = c.dos;
    TerminalPane pane(o);
    pane.TypeArrow(c.arrow);
    EXPECT_EQ(Drain(pane.keys()), c.keys) << c.ansi << c.dos << static_cast<int>(c.arrow);
  }
}

TEST(KeyQueue, AnArrowThatDoesNotFitLosesItsLastBytes) {
  KeyQueue queue;
  // Leaves room for 2 of the 3 bytes of ESC [ A, so the A is lost and the first two stay.
  for (int k = 0; k < KeyQueue::kCapacity - 2; ++k) queue.Push('k');
  queue.PushArrow(TerminalArrow::kUp, ArrowCoding::kAnsi);
  EXPECT_EQ(Drain(queue), std::string(78, 'k') + "\x1b[");
}

}  // namespace
