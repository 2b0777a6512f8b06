/*
 * A fixed ring of key bytes, in which head_ marks the oldest and count_ tells how many are
 * waiting.
 */
#include "gui/datamodels/key_queue.h"

#include <cstddef>

bool KeyQueue::Push(u8 key) {
  if (count_ >= kCapacity) return false;
  // With head_ at 78 and five keys waiting, (78 + 5) % 80 gives slot 3.
  keys_[static_cast<size_t>((head_ + count_) % kCapacity)] = key;
  ++count_;
  return true;
}

bool KeyQueue::Pop(u8* key) {
  if (count_ == 0) return false;
  *key = keys_[static_cast<size_t>(head_)];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return true;
}

void KeyQueue::PushArrow(TerminalArrow arrow, ArrowCoding coding) {
  const auto index = static_cast<size_t>(arrow);
  switch (coding) {
    case ArrowCoding::kAnsi:
      Push(0x1B);
      Push('[');
      // The letters follow the order of TerminalArrow, so kRight, index 2, picks 'C'.
      Push(static_cast<u8>("ABCD"[index]));
      break;
    case ArrowCoding::kDos:
      Push(0x00);
      Push(static_cast<u8>("HPMK"[index]));
      break;
    case ArrowCoding::kSingleByte: {
      static constexpr u8 kBytes[] = {0xC8, 0xD0, 0xCD, 0xCB};
      Push(kBytes[index]);
      break;
    }
  }
}
