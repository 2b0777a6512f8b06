// A spin value over a range {minimum, maximum, step, logarithmic}: positions
// run from 0 (the largest value) to the last position. Linear: the last
// position is (maximum - minimum) / step and the value at position p is
// (last - p) * step + minimum. Logarithmic: the last position is maximum and
// the value at p is step to the power (last - p).
#pragma once

#include "platform/types.h"

struct SpinRange {
  u16 minimum;
  u16 maximum;
  u16 step;
  bool logarithmic;
};

class RangeSpin {
 public:
  // The position of value: a linear value is rounded down to its step, a
  // logarithmic one up to the next power (an exact power keeps its own); both
  // kept within the range.
  RangeSpin(const SpinRange& range, u16 value);

  u16 value() const { return ValueAt(position_); }
  int position() const { return position_; }
  int lastPosition() const { return last_; }
  // The arrows: up is toward the largest value; neither passes an end.
  void LineUp();
  void LineDown();
  // Sets the value nearest below (as the constructor rounds it).
  void SetValue(u16 value);

 private:
  u16 ValueAt(int position) const;

  SpinRange range_;
  int last_ = 0;
  int position_ = 0;
};
