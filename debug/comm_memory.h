// The debug windows' memory reads over the target link's front end.
#pragma once

#include <span>

#include "debug/target_memory.h"
#include "link/target_comm.h"

// Fills the caller's buffer over the target link. The buffer must hold count bytes and count must
// not be negative, since the cast would make it huge; comm must outlive this object.
class CommTargetMemory : public TargetMemory {
 public:
  explicit CommTargetMemory(TargetComm& comm) : comm_(comm) {}
  void ReadLogical(ADDR24 address, u8* out, int count) override {
    comm_.ReadTargetMemoryAt(address, std::span<u8>(out, static_cast<size_t>(count)));
  }
  void ReadPhysical(u32 address, u8* out, int count) override {
    comm_.ReadTargetMemory(address, std::span<u8>(out, static_cast<size_t>(count)));
  }

 private:
  TargetComm& comm_;
};
