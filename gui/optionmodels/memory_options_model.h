// The memory map and reserve dialogs' models: spins over the compiler's root
// map (user stack, auxiliary stack, heap, free space) and reserves (root and
// extended), shown as "%Xh" and committed through the compiler's setters.
#pragma once

#include <string>

#include "gui/optionmodels/range_spin.h"

inline constexpr SpinRange kUserStackRange{0, 0xFF00, 0x100, false};
inline constexpr SpinRange kAuxStackRange{0, 0x4000, 0x10, false};
inline constexpr SpinRange kHeapRange{0, 0x8000, 0x100, false};
inline constexpr SpinRange kFreeRange{0, 0x8000, 0x100, false};
inline constexpr SpinRange kRootReserveRange{0, 0xFF00, 0x100, false};
inline constexpr SpinRange kXmemReserveRange{0, 0xC000, 0x100, false};

// A spin's value as the dialogs show it.
std::string SpinText(u16 value);

class MemoryMapModel {
 public:
  MemoryMapModel();  // the compiler's root map, each value rounded to its step
  RangeSpin userStack, auxStack, heap, free;
  void Commit() const;
};

class ReserveModel {
 public:
  ReserveModel();
  RangeSpin rootReserve, xmemReserve;
  void Commit() const;
};
