// Memory, switch and check routines run in the emulator on both processors.
#include <gtest/gtest.h>

#include "tests/target/rt_runner.h"

namespace {

// Prepares memory, registers and interrupt state, runs a load, store, copy, switch or check
// routine, and then examines what it left behind. Poke, Peek and SetInterrupts work on the same
// machine that the runner calls into, so they must be used before or after a call as the test
// needs. That machine is shared by the tests on one processor, and each test writes the bytes it
// depends on. Routines that do not come back to the plain return address are run through the
// runner directly and judged by where they stop.
constexpr u16 kData = 0x9000;

class MemoryRoutines : public ::testing::TestWithParam<CpuKind> {
 protected:
  RtRunner& Runner() {
    static std::map<CpuKind, std::unique_ptr<RtRunner>> runners;
    // Refers to the map's slot, which stays empty until the first test on this processor fills it.
    auto& r = runners[GetParam()];
    if (!r) {
      r = std::make_unique<RtRunner>(
          GetParam(), std::vector<std::string>{"llong_", "llong_s", "slong_", "slong_s", "slong_ss", "st4_", "st4_s",
                                               "st4_ss", "swap4_", "doldir_s", "ldir_func", "lddr_func", "_switch",
                                               "abound_e", "bound_e"});
    }
    return *r;
  }
  Machine& M() { return Runner().machine(); }
  void Poke(u16 at, const std::vector<u8>& bytes) { M().Load(at, bytes); }
  std::vector<u8> Peek(u16 at, size_t n) {
    std::vector<u8> bytes;
    // The address wraps at 16 bits, as the processor's own does.
    for (size_t i = 0; i < n; ++i) bytes.push_back(M().mem(static_cast<u16>(at + i)));
    return bytes;
  }
  // For routines that come back to returnTo. It does not check the stack pointer; a test that
  // cares looks at Popped itself.
  RtOutcome Call(const std::string& name, const RtRegs& in, const std::vector<u16>& stack = {},
                 u16 returnTo = kRtReturnAt) {
    RtOutcome o = Runner().Call(name, in, stack, returnTo);
    EXPECT_TRUE(o.Returned()) << name << " stopped " << SimStopName(o.stop) << " at " << o.pc;
    ExpectKept(Routine(name), o, "");
    return o;
  }
  // The interrupt state as the held routines must leave it: the Z180's
  // enable flags, the Quendle's priority stack.
  void SetInterrupts(bool enabled) {
    SimRegisters& r = M().r();
    // Both processors' fields are set whichever one runs, so callers need not tell them apart;
    // ExpectInterrupts reads the one that applies.
    r.iff1 = r.iff2 = enabled;
    r.ip = enabled ? 0x00 : 0x03;
  }
  void ExpectInterrupts(const RtOutcome& o, bool enabled, const std::string& name) {
    if (GetParam() == CpuKind::Z180) {
      EXPECT_EQ(o.after.iff1, enabled) << name;
    } else {
      EXPECT_EQ(o.after.ip, enabled ? 0x00 : 0x03) << name;
    }
  }
};

TEST_P(MemoryRoutines, FourByteLoadsAndStores) {
  for (const char* load : {"llong_", "llong_s"}) {
    // Run with interrupts on and off, because a routine that ended by simply enabling them would
    // pass the first case and fail the second.
    for (bool enabled : {true, false}) {
      // Lowest byte first: 78 56 34 12 in memory is 0x12345678, with 0x1234 in BC and 0x5678 in
      // DE.
      Poke(kData, {0x78, 0x56, 0x34, 0x12});
      SetInterrupts(enabled);
      RtOutcome o = Call(load, {.hl = kData});
      EXPECT_EQ(o.BCDE(), 0x12345678u) << load;
      ExpectInterrupts(o, enabled, load);
    }
  }
  for (const char* store : {"slong_", "slong_s", "slong_ss"}) {
    for (bool enabled : {true, false}) {
      // The fifth byte is a guard that shows a store running past its four bytes.
      Poke(kData, {0, 0, 0, 0, 0xAA});
      SetInterrupts(enabled);
      RtOutcome o = Call(store, {.hl = kData, .de = 0xCDEF, .bc = 0x89AB});
      EXPECT_EQ(Peek(kData, 5), (std::vector<u8>{0xEF, 0xCD, 0xAB, 0x89, 0xAA})) << store;
      ExpectInterrupts(o, enabled, store);
    }
  }
}

TEST_P(MemoryRoutines, ConstantStoresReturnPastTheirBytes) {
  for (const char* store : {"st4_", "st4_s", "st4_ss"}) {
    // The four constant bytes lie where the call would return, and 0xEF after them is RST 28h,
    // which stops the run.
    Poke(0x0200, {0x11, 0x22, 0x33, 0x44, 0xEF});
    Poke(kData, {0, 0, 0, 0, 0xAA});
    SetInterrupts(true);
    // The fixture's Call would expect a return to 0x0200, but the routine must skip the data there
    // and go on at 0x0204.
    RtOutcome o = Runner().Call(store, {.hl = kData, .de = 0x1234, .bc = 0x5678}, {}, 0x0200);
    EXPECT_EQ(o.stop, SimStop::Rst28) << store;
    EXPECT_EQ(o.pc, 0x0204) << store;
    ExpectKept(Routine(store), o, "");
    EXPECT_EQ(Peek(kData, 5), (std::vector<u8>{0x11, 0x22, 0x33, 0x44, 0xAA})) << store;
    ExpectInterrupts(o, true, store);
  }
}

TEST_P(MemoryRoutines, SwapExchangesTheStackedValue) {
  // The stack holds 0x33334444 with its low word on top, and BC:DE holds 0x11112222. Afterwards
  // they have changed places, and the stack is no shorter.
  RtOutcome o = Call("swap4_", {.hl = 0x7777, .de = 0x2222, .bc = 0x1111}, {0x4444, 0x3333, 0xBEEF});
  EXPECT_EQ(o.BCDE(), 0x33334444u);
  EXPECT_EQ(o.Popped(), 0);
  EXPECT_EQ(o.stackAfter[0], 0x2222);
  EXPECT_EQ(o.stackAfter[1], 0x1111);
  EXPECT_EQ(o.stackAfter[2], 0xBEEF);
}

TEST_P(MemoryRoutines, BlockCopiesLeaveTheRegistersAsLdirDoes) {
  struct Case {
    const char* name;
    u16 source, destination, count;
    bool down;
  };
  // The zero counts matter because a bare LDIR or LDDR with BC = 0 moves 65536 bytes, while these
  // routines must move none.
  const Case cases[] = {
      {"ldir_func", kData, kData + 0x100, 10, false}, {"doldir_s", kData, kData + 0x100, 10, false},
      {"ldir_func", kData, kData + 1, 8, false},      // overlapping upward: the first byte repeats
      {"lddr_func", kData + 9, kData + 0x109, 10, true}, {"ldir_func", kData, kData + 0x100, 0, false},
      {"doldir_s", kData, kData + 0x100, 0, false},   {"lddr_func", kData, kData + 0x100, 0, true},
      {"ldir_func", kData, kData + 0x100, 1, false},
  };
  for (const Case& c : cases) {
    std::vector<u8> memory(0x200);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<u8>(i * 7 + 1);
    Poke(kData, memory);
    // The host's copy, byte by byte as the instruction moves them.
    u16 s = c.source, d = c.destination;
    // One byte at a time, so an overlapping copy reads bytes it has already written: from 0x9000
    // to 0x9001 with count 8, the first byte spreads through 0x9008. A zero count leaves both
    // pointers where they were.
    for (u16 n = 0; n < c.count; ++n) {
      memory[d - kData] = memory[s - kData];
      s = static_cast<u16>(c.down ? s - 1 : s + 1);
      d = static_cast<u16>(c.down ? d - 1 : d + 1);
    }
    SetInterrupts(true);
    RtOutcome o = Call(c.name, {.hl = c.source, .de = c.destination, .bc = c.count});
    std::string what = std::string(c.name) + " count " + std::to_string(c.count);
    EXPECT_EQ(Peek(kData, memory.size()), memory) << what;
    // The pointers end one step beyond the last byte moved: copying down from 0x9009 with count 10
    // leaves HL at 0x8FFF.
    EXPECT_EQ(o.after.hl(), s) << what;
    EXPECT_EQ(o.after.de(), d) << what;
    EXPECT_EQ(o.after.bc(), 0) << what;
    ExpectInterrupts(o, true, what);
  }
}

TEST_P(MemoryRoutines, SwitchJumpsToTheMatchingCaseOrPastTheTable) {
  constexpr u16 kTable = 0x0300;
  // 0x0500 and 0x0105 each share a byte value with 5, so matching on one byte alone, or with the
  // bytes swapped, picks a wrong row.
  const std::vector<u16> values = {5, 0xFFFF, 0x0500, 0x8000, 0x0005 + 0x0100, 0};
  std::vector<u8> table;
  for (size_t i = 0; i < values.size(); ++i) {
    u16 target = static_cast<u16>(0x0400 + 8 * i);
    // A row is five bytes: value, target address, both low byte first, and the target's page.
    table.insert(table.end(), {static_cast<u8>(values[i]), static_cast<u8>(values[i] >> 8), static_cast<u8>(target),
                               static_cast<u8>(target >> 8), 0});
    Poke(target, {0xEF});
  }
  Poke(kTable, table);
  // Six rows of five bytes end at 0x031E, where execution goes on when no value matches.
  u16 end = static_cast<u16>(kTable + table.size());
  Poke(end, {0xEF});
  for (size_t i = 0; i < values.size(); ++i) {
    // The value goes in HL, the row count in BC, and the table's address both in DE and as the
    // return address.
    RtOutcome o = Runner().Call("_switch", {.hl = values[i], .de = kTable, .bc = static_cast<u16>(values.size())},
                                {}, kTable);
    EXPECT_EQ(o.pc, 0x0400 + 8 * i) << "value " << values[i];
    EXPECT_EQ(o.after.sp, o.spBefore) << "the return address is dropped";
  }
  for (u16 missing : {u16{6}, u16{0x0501}, u16{0x7FFF}}) {
    RtOutcome o = Runner().Call("_switch", {.hl = missing, .de = kTable, .bc = static_cast<u16>(values.size())}, {},
                                kTable);
    EXPECT_EQ(o.pc, end) << "value " << missing;
  }
  // No rows: straight on at the table's address; two rows: past the second.
  constexpr u16 kShort = 0x0380;
  Poke(kShort, {0xEF});
  EXPECT_EQ(Runner().Call("_switch", {.hl = 5, .de = kShort, .bc = 0}, {}, kShort).pc, kShort);
  // Only the rows for 5 and 0xFFFF, ten bytes, so 0 is no longer found and the run stops at
  // 0x038A.
  std::vector<u8> two(table.begin(), table.begin() + 10);
  two.push_back(0xEF);
  Poke(kShort, two);
  EXPECT_EQ(Runner().Call("_switch", {.hl = 0, .de = kShort, .bc = 2}, {}, kShort).pc, kShort + 10);
  EXPECT_EQ(Runner().Call("_switch", {.hl = 0xFFFF, .de = kShort, .bc = 2}, {}, kShort).pc, 0x0408);
}

TEST_P(MemoryRoutines, SwitchSelectsTheCasePageInTheWindow) {
  constexpr u16 kTable = 0x0300;
  // One row: value 0x002A, target 0xE010, page 0x42.
  Poke(kTable, {0x2A, 0x00, 0x10, 0xE0, 0x42});
  if (GetParam() == CpuKind::Z180) M().cpu.Out(SimIoSpace::Internal, 0x3A, 0xE0);  // the window at E000h
  // The page counts in units of 0x1000 and is added to the logical address, giving physical
  // 0x50010. The stop byte is put there, so the jump needs the right page as well as the right
  // address.
  M().cpu.WritePhysical(0x42000 + 0xE010, 0xEF);
  RtOutcome o = Runner().Call("_switch", {.hl = 0x2A, .de = kTable, .bc = 1}, {}, kTable);
  EXPECT_EQ(o.pc, 0xE010);
  EXPECT_EQ(o.stop, SimStop::Rst28);
  EXPECT_EQ(M().cpu.WindowPage(), 0x42);
}

TEST_P(MemoryRoutines, ChecksStopAtTheExitRoutineWithTheCodeAndTheCallAddress) {
  for (auto [name, code] : {std::pair{"abound_e", 228}, std::pair{"bound_e", 229}}) {
    // Gives the caller a page of 0x12 to be reported, through XPC on one processor and internal
    // register 38h on the other.
    if (GetParam() == CpuKind::Quendle) {
      M().r().xpc = 0x12;
    } else {
      M().cpu.Out(SimIoSpace::Internal, 0x38, 0x12);
    }
    RtOutcome o = Runner().Call(name, {.hl = 0x1111}, {}, 0x0203);
    EXPECT_EQ(o.stop, SimStop::Rst28) << name;
    EXPECT_EQ(o.pc, Runner().image().Address("__xexit__")) << name;
    // The page is in H and the code in L: 228 is 0xE4, so HL is 0x12E4.
    EXPECT_EQ(o.after.hl(), 0x1200 | code) << name;
    // The return address 0x0203 less the three bytes of a CALL gives the address of the call
    // itself.
    EXPECT_EQ(o.after.AltPair(kRegH), 0x0200) << name;
    // Both page settings are cleared again because later calls run on this same machine.
    M().cpu.Out(SimIoSpace::Internal, 0x38, 0);
    M().r().xpc = 0;
  }
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, MemoryRoutines, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace
