#include "gui/optionmodels/range_spin.h"

#include <algorithm>

namespace {

// The smallest n with base to the power n at least value: an exact power
// keeps its own exponent, any other value goes to the power above it.
int CeilingLog(u32 value, u32 base) {
  int n = 0;
  for (u64 power = 1; base > 1 && power < value; power *= base) ++n;
  return n;
}

}  // namespace

RangeSpin::RangeSpin(const SpinRange& range, u16 value) : range_(range) {
  if (range_.step == 0) range_.step = 1;
  last_ = range_.logarithmic ? range_.maximum
                             : std::min((range_.maximum - range_.minimum) / range_.step, 0x7FFF);
  SetValue(value);
}

void RangeSpin::SetValue(u16 value) {
  int p = range_.logarithmic ? last_ - CeilingLog(value, range_.step)
                             : last_ - (value < range_.minimum ? 0 : (value - range_.minimum) / range_.step);
  position_ = std::clamp(p, 0, last_);
}

void RangeSpin::LineUp() { position_ = std::max(position_ - 1, 0); }
void RangeSpin::LineDown() { position_ = std::min(position_ + 1, last_); }

u16 RangeSpin::ValueAt(int position) const {
  if (!range_.logarithmic) return static_cast<u16>((last_ - position) * range_.step + range_.minimum);
  u32 power = 1;
  for (int i = 0; i < last_ - position; ++i) power *= range_.step;
  return static_cast<u16>(power);
}
