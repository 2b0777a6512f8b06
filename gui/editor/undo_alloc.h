// The block allocator of the undo histories: one instance for all editor
// buffers. A history is a stream of cells, newest first, in blocks of 500
// cells; 32 blocks serve every buffer together. When all are in use, the block
// handed out longest ago (the oldest block of some stream) is taken from its
// stream, which so loses its oldest records.
#pragma once

#include "platform/types.h"

// A stream of cells: cell n lies (offset + n) / 500 chain steps after the
// first block, at cell (offset + n) mod 500. Streams must not move while they
// hold blocks (the allocator links back to firstBlock).
struct UndoStream {
  i16 firstBlock = 0;
  i16 offset = 0;
};

class uAlloc {
 public:
  static constexpr int kCellsPerBlock = 500;
  static constexpr int kBlocks = 32;  // numbers 1..32; 0 and 33 end the list

  uAlloc();
  uAlloc(const uAlloc&) = delete;
  uAlloc& operator=(const uAlloc&) = delete;

  // Makes room for n new cells in front of the stream's first cell.
  void PushFront(UndoStream& stream, int n);
  // Forgets the first n cells, giving back every block passed.
  void DropFront(UndoStream& stream, int n);
  // Gives back all blocks of the stream.
  void Clear(UndoStream& stream);

  // Whether cell n of the stream exists (it may have been taken away).
  bool IsValid(const UndoStream& stream, int n) const;
  // Cell n of the stream; it must be valid.
  u64& Cell(const UndoStream& stream, int n);
  u64 Cell(const UndoStream& stream, int n) const;

  // Blocks held by streams now.
  int BlocksInUse() const;

 private:
  static constexpr int kEnd = kBlocks + 1;
  void TakeBlock(UndoStream& stream);
  void GiveBack(UndoStream& stream);
  void Unlink(int b);
  void MoveBefore(int b, int at);
  int BlockOf(const UndoStream& stream, int n) const;

  u64 cells_[kEnd + 1][kCellsPerBlock] = {};
  i16 next_[kEnd + 1] = {};
  i16 prev_[kEnd + 1] = {};
  i16 chain_[kEnd + 1] = {};          // next block of the same stream, 0 at its end
  i16* backLink_[kEnd + 1] = {};      // the i16 that links to the block, null when free
  UndoStream* owner_[kEnd + 1] = {};  // the stream holding the block
};

// The allocator of every buffer.
uAlloc& UndoAllocator();
