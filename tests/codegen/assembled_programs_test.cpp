// Programs assembled by the inline assembler run in the CPU emulator to the
// results they compute on the host: labels, forward references and the
// instructions of each processor come out right together.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "asm_fixture.h"
#include "tests/sim/machine.h"

namespace {

// Assembles the lines at 00:1000 and runs them from there to the rst 28h.
Machine RunAssembled(CpuKind cpu, const std::vector<std::string>& lines, const std::vector<u8>& data = {}) {
  AsmSession session(cpu);
  session.Assemble(lines);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(session.Messages().empty()) << "first message " << session.Messages().front();
  Machine m(cpu == CpuKind::Z180 ? CpuKind::Z180 : CpuKind::Quendle);
  // The load address must equal the session's origin, because absolute operands such as those of
  // jp and call were assembled for 1000h.
  m.Load(0x1000, session.Bytes());
  m.Load(0x3000, data);
  m.r().pc = 0x1000;
  EXPECT_EQ(m.cpu.Run(1'000'000), SimStop::Rst28);
  return m;
}

// Each TEST_P below runs once per processor, so its source may use only instructions that both
// sets have.
class AssembledOnBoth : public ::testing::TestWithParam<CpuKind> {};

// The sum is 606, or 2*256+94, so the jr nc path must count two carries into H while L ends at 94.
// The equate of 7 has to match the table's length, and DE ends just past the table at 3007h.
TEST_P(AssembledOnBoth, TableSumWithForwardReferences) {
  const std::vector<u8> table = {10, 20, 30, 40, 250, 255, 1};
  Machine m = RunAssembled(GetParam(),
                           {"count: equ 7", "      ld hl,0", "      ld de,3000h", "      ld b,count",
                            "next: ld a,(de)", "      add a,l", "      ld l,a", "      jr nc,skip", "      inc h",
                            "skip: inc de", "      djnz next", "      jp done", "      nop",
                            "done: rst 28h"},
                           table);
  EXPECT_EQ(m.r().hl(), std::accumulate(table.begin(), table.end(), 0u));
  EXPECT_EQ(m.r().de(), 0x3000 + table.size());
}

// Each call doubles BC, from 5 to 10 to 20. The stack pointer is back at its start only if each
// push and call was matched by its pop and ret.
TEST_P(AssembledOnBoth, CallsAndTheStack) {
  Machine m = RunAssembled(GetParam(), {"      ld bc,5", "      call twice", "      call twice", "      rst 28h",
                                        "twice: push bc", "      pop hl", "      add hl,bc", "      ld b,h",
                                        "      ld c,l", "      ret"});
  EXPECT_EQ(m.r().bc(), 20);
  EXPECT_EQ(m.r().sp, kStackTop);
}

INSTANTIATE_TEST_SUITE_P(BothSets, AssembledOnBoth, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           // gtest builds the test names from this text, so it must be unique per
                           // processor and hold only letters, digits and underscores.
                           return std::string(CpuKindName(info.param));
                         });

// The pushed -300 is read twice: ld hl,(sp+0) leaves it on the stack, and pop de then takes it
// off, replacing the factor -12.
TEST(AssembledQuendle, SignedMultiplyAndStackRelativeLoads) {
  Machine m = RunAssembled(CpuKind::Quendle, {"      ld hl,-300", "      push hl", "      ld bc,7", "      ld de,-12",
                                         "      mul", "      ld hl,(sp+0)", "      pop de", "      rst 28h"});
  EXPECT_EQ(m.r().bc(), static_cast<u16>(-84));  // the low word of the product
  EXPECT_EQ(m.r().hl(), static_cast<u16>(-300));
  EXPECT_EQ(m.r().de(), static_cast<u16>(-300));
}

// Four different start values show which pair each exchange touched. DE and HL' become 3333h and
// 1111h, then DE' and HL' become 1111h and 4444h, and last DE' and HL become 2222h and 1111h.
TEST(AssembledQuendle, ExchangesWithAlternatePairsRunAsWritten) {
  Machine m = RunAssembled(CpuKind::Quendle, {"      ld bc,4444h", "      ld de',bc", "      ld bc,3333h", "      ld hl',bc",
                                         "      ld de,1111h", "      ld hl,2222h",
                                         "      altd ex de,hl",   // DE <-> HL'
                                         "      altd ex de',hl",  // DE' <-> HL'
                                         "      ex de',hl",       // DE' <-> HL
                                         "      rst 28h"});
  EXPECT_EQ(m.r().de(), 0x3333);
  EXPECT_EQ(m.r().hl(), 0x1111);
  EXPECT_EQ(m.r().AltPair(kRegD), 0x2222);
  EXPECT_EQ(m.r().AltPair(kRegH), 0x4444);
}

}  // namespace
