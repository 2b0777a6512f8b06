/*
 * Loads the compiler's root map and reserves into spins when a model is built and hands the spins'
 * values back in Commit. Nothing reaches the compiler before Commit, so dropping a model cancels
 * the edit.
 */
#include "gui/optionmodels/memory_options_model.h"

#include "driver/compile_entry.h"
#include "support/bounded_format.h"

namespace {

struct RootMap {
  u16 ustk = 0, astk = 0, heap = 0, free = 0;
};

RootMap RootMapNow() {
  RootMap m;
  GetRootMapOptions(&m.ustk, &m.astk, &m.heap, &m.free);
  return m;
}

struct Reserves {
  u16 root = 0, xmem = 0;
};

Reserves ReservesNow() {
  Reserves r;
  GetReserveOptions(&r.root, &r.xmem);
  return r;
}

}  // namespace

std::string SpinText(u16 value) {
  char text[16];
  FormatInto(text, sizeof text, "%Xh", static_cast<unsigned>(value));
  return text;
}

// Each spin rounds what it loads, so Commit can write a changed value for a spin nobody moved: a
// heap of 0x1234 with step 0x100 goes back as 0x1200.
MemoryMapModel::MemoryMapModel()
    : userStack(kUserStackRange, RootMapNow().ustk),
      auxStack(kAuxStackRange, RootMapNow().astk),
      heap(kHeapRange, RootMapNow().heap),
      free(kFreeRange, RootMapNow().free) {}

void MemoryMapModel::Commit() const {
  SetRootMapOptions(userStack.value(), auxStack.value(), heap.value(), free.value());
}

ReserveModel::ReserveModel()
    : rootReserve(kRootReserveRange, ReservesNow().root), xmemReserve(kXmemReserveRange, ReservesNow().xmem) {}

void ReserveModel::Commit() const { SetReserveOptions(rootReserve.value(), xmemReserve.value()); }
