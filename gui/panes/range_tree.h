// Coloured stretches of a text pane: a tree of two-way splits that tiles the
// axis of packed text positions into intervals, each coloured or not.
#pragma once

#include <functional>
#include <memory>

#include "platform/types.h"

// Payload of a coloured interval.
class RangeData {
 public:
  virtual ~RangeData() = default;
  virtual std::unique_ptr<RangeData> Clone() const = 0;
  // Whether both payloads give the same look.
  virtual bool IsEqual(const RangeData& other) const = 0;
};

// COLORREF layout: 0x00BBGGRR.
using Colour = u32;

class ColorPair : public RangeData {
 public:
  ColorPair(Colour background, Colour foreground) : background(background), foreground(foreground) {}
  std::unique_ptr<RangeData> Clone() const override;
  // Equal only to another ColorPair (exactly that type) with both colours equal.
  bool IsEqual(const RangeData& other) const override;

  Colour background;
  Colour foreground;
};

inline constexpr u32 kRangeAxisEnd = 0xFFFFFFFFu;

// Positions are compared as unsigned numbers; a range is [from, to). A new tree
// is one uncoloured leaf covering [0, 0xFFFFFFFF).
class RangeTree {
 public:
  RangeTree();
  ~RangeTree();
  RangeTree(const RangeTree&) = delete;
  RangeTree& operator=(const RangeTree&) = delete;

  // True when the interval holding pos is coloured. end: the interval's upper
  // bound (also for an uncoloured interval); data: its payload or null.
  bool Lookup(u32 pos, u32* end = nullptr, const RangeData** data = nullptr) const;

  // Colours [from, to) only where the whole stretch lies in one uncoloured
  // interval; otherwise (and for from >= to) the payload is dropped.
  void Insert(u32 from, u32 to, std::unique_ptr<RangeData> data);
  // Colours [from, to) whatever lay there, joining an equally coloured
  // interval that follows. from >= to changes nothing.
  void Paint(u32 from, u32 to, std::unique_ptr<RangeData> data);
  // Removes the range that begins exactly at pos, merging it with uncoloured
  // neighbours; returns its end, or 0 when no range begins there.
  u32 Remove(u32 pos);
  // Adds delta (as a signed amount) to every position; intervals pushed below 0
  // or past the end of the axis disappear.
  void Shift(i32 delta);

  // Every interval from left to right: lower, upper and payload (null: uncoloured).
  void ForEachInterval(const std::function<void(u32 lower, u32 upper, const RangeData* data)>& fn) const;
  // Checks the tree's shape: ordered keys within their bounds, parent links,
  // payloads only on leaves. For tests.
  bool IsWellFormed() const;

 private:
  struct Node;

  Node* FindLeaf(u32 pos, u32* lower, u32* upper) const;
  Node* Split(Node* leaf, u32 at);
  void ReplaceNode(Node* x, Node* y);
  static void DeleteSubtree(Node* node);
  static bool SameLook(const RangeData* a, const RangeData* b);

  Node* root_;
  i32 shift_ = 0;
};
