// The keys typed into the stdio pane that the board has not taken yet: a ring
// of 80 bytes; a key that finds it full is dropped.
#pragma once

#include <array>
#include <cstddef>

#include "platform/types.h"

enum class TerminalArrow : u8 { kUp, kDown, kRight, kLeft };
enum class ArrowCoding : u8 { kSingleByte, kDos, kAnsi };

class KeyQueue {
 public:
  static constexpr int kCapacity = 80;

  // False when the queue is full (the key is dropped).
  bool Push(u8 key);
  // The oldest key; false when there is none.
  bool Pop(u8* key);
  // An arrow key in its coding, byte by byte while there is room.
  void PushArrow(TerminalArrow arrow, ArrowCoding coding);
  int Count() const { return count_; }
  void Clear() { count_ = 0; head_ = 0; }

 private:
  std::array<u8, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};
