/*
 * Hands out blocks of cells to undo streams from one doubly linked list whose front is the next
 * block to take. PushFront and DropFront move a stream's offset and call TakeBlock or GiveBack
 * when it crosses a block edge. backLink_ keeps the address of the link that points at a block, so
 * TakeBlock can cut it off without searching its stream.
 */
#include "gui/editor/undo_alloc.h"

uAlloc::uAlloc() {
  for (int b = 0; b <= kEnd; ++b) {
    next_[b] = static_cast<i16>(b < kEnd ? b + 1 : kEnd);
    prev_[b] = static_cast<i16>(b > 0 ? b - 1 : 0);
  }
}

uAlloc& UndoAllocator() {
  static uAlloc allocator;
  return allocator;
}

void uAlloc::Unlink(int b) {
  next_[prev_[b]] = next_[b];
  prev_[next_[b]] = prev_[b];
}

void uAlloc::MoveBefore(int b, int at) {
  Unlink(b);
  next_[b] = static_cast<i16>(at);
  prev_[b] = prev_[at];
  next_[prev_[at]] = static_cast<i16>(b);
  prev_[at] = static_cast<i16>(b);
}

void uAlloc::TakeBlock(UndoStream& stream) {
  int b = next_[0];
  if (backLink_[b] != nullptr) {
    // The block handed out longest ago: the last block of its stream.
    *backLink_[b] = 0;
    UndoStream* loser = owner_[b];
    if (loser != nullptr && loser->firstBlock == 0) loser->offset = 0;
    chain_[b] = 0;
  }
  // At the back, taken blocks stand in the order they were handed out, so the oldest is reached
  // first once none is free.
  MoveBefore(b, kEnd);
  if (stream.firstBlock == 0) stream.offset = 0;
  chain_[b] = stream.firstBlock;
  if (stream.firstBlock != 0) backLink_[stream.firstBlock] = &chain_[b];
  stream.firstBlock = static_cast<i16>(b);
  backLink_[b] = &stream.firstBlock;
  owner_[b] = &stream;
}

void uAlloc::GiveBack(UndoStream& stream) {
  int b = stream.firstBlock;
  if (b == 0) return;
  stream.firstBlock = chain_[b];
  if (stream.firstBlock != 0) backLink_[stream.firstBlock] = &stream.firstBlock;
  chain_[b] = 0;
  backLink_[b] = nullptr;
  owner_[b] = nullptr;
  MoveBefore(b, next_[0]);
}

void uAlloc::PushFront(UndoStream& stream, int n) {
  if (stream.firstBlock == 0) stream.offset = 0;
  while (stream.offset < n) {
    TakeBlock(stream);
    // With offset 10 and n 30 one block is taken: 510 - 30 = 480, and the old first cell, now cell
    // 30, is still found at 510.
    stream.offset = static_cast<i16>(stream.offset + kCellsPerBlock);
  }
  stream.offset = static_cast<i16>(stream.offset - n);
}

void uAlloc::DropFront(UndoStream& stream, int n) {
  int offset = stream.offset + n;
  // Offset 480 and n 30 make 510: the first block goes back and offset 10 in the next one remains.
  while (offset >= kCellsPerBlock && stream.firstBlock != 0) {
    GiveBack(stream);
    offset -= kCellsPerBlock;
  }
  stream.offset = static_cast<i16>(stream.firstBlock == 0 ? 0 : offset);
}

void uAlloc::Clear(UndoStream& stream) {
  while (stream.firstBlock != 0) GiveBack(stream);
  stream.offset = 0;
}

// Returns 0 for a negative n or when the chain ends too early, which is how cells of a block taken
// away become invalid.
int uAlloc::BlockOf(const UndoStream& stream, int n) const {
  if (n < 0) return 0;
  int steps = (stream.offset + n) / kCellsPerBlock;
  int b = stream.firstBlock;
  while (steps-- > 0 && b != 0) b = chain_[b];
  return b;
}

bool uAlloc::IsValid(const UndoStream& stream, int n) const { return BlockOf(stream, n) != 0; }

u64& uAlloc::Cell(const UndoStream& stream, int n) {
  return cells_[BlockOf(stream, n)][(stream.offset + n) % kCellsPerBlock];
}

u64 uAlloc::Cell(const UndoStream& stream, int n) const {
  return cells_[BlockOf(stream, n)][(stream.offset + n) % kCellsPerBlock];
}

int uAlloc::BlocksInUse() const {
  int count = 0;
  for (int b = 1; b <= kBlocks; ++b) count += backLink_[b] != nullptr ? 1 : 0;
  return count;
}
