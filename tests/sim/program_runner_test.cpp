// A program run from reset with the BIOS hooks: stdio through the entries, the
// normal end, the run-time error exit with its registers, the cycle limit and
// the tick, on both processors.
#include "sim/program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr u16 kPutc = 0x0100, kGetc = 0x0101, kErrorExit = 0x0102, kTick = 0x0103, kEnd = 0x0110;

// A hook table at 0040h naming the entries above (their bytes are never run),
// the tick routine at kTick (inc (0120h); ei/ipres; ret) and code at 0000h.
void Load(SimCpu& cpu, const std::vector<u8>& code, u16 tickPeriod = 0) {
  std::vector<u8> table = {'V', 'K', 'H', 1, kPutc & 0xFF, kPutc >> 8, kGetc & 0xFF, kGetc >> 8,
                           kErrorExit & 0xFF, kErrorExit >> 8, 0, 0, kTick & 0xFF, kTick >> 8,
                           static_cast<u8>(tickPeriod), static_cast<u8>(tickPeriod >> 8), 0, 0};
  cpu.LoadPhysical(0x40, table.data(), table.size());
  bool quendle = cpu.kind() == CpuKind::Quendle;
  std::vector<u8> tick = {0x21, 0x20, 0x01, 0x34};  // ld hl,0120h; inc (hl) (HL is not kept: a test routine)
  if (quendle) {
    tick.insert(tick.end(), {0xED, 0x5D, 0xC9});  // ipres; ret
  } else {
    tick.insert(tick.end(), {0xFB, 0xC9});  // ei; ret
  }
  cpu.LoadPhysical(kTick, tick.data(), tick.size());
  cpu.LoadPhysical(0, code.data(), code.size());
}

class ProgramRunnerTest : public testing::TestWithParam<CpuKind> {};

TEST_P(ProgramRunnerTest, EchoesInputToOutputUntilTheEnd) {
  SimCpu cpu(GetParam());
  // ld sp,E000h; loop: call getc; ld a,h; or a; jp nz,end; call putc; jr loop
  Load(cpu, {0x31, 0x00, 0xE0, 0xCD, kGetc & 0xFF, kGetc >> 8, 0x7C, 0xB7, 0xC2, kEnd & 0xFF, kEnd >> 8, 0xCD,
             kPutc & 0xFF, kPutc >> 8, 0x18, 0xF3});
  std::string in = "ab\n", out;
  size_t next = 0;
  ProgramIo io{[&](u8 c) { out += static_cast<char>(c); },
               [&]() { return next < in.size() ? static_cast<u8>(in[next++]) : -1; }};
  ProgramOutcome o = RunProgram(cpu, kEnd, 100000, io);
  EXPECT_EQ(o.end, ProgramEnd::kExited);
  EXPECT_EQ(out, "ab\n");
  EXPECT_EQ(o.stopAddress, kEnd);
}

TEST_P(ProgramRunnerTest, KbhitEntryOfAVersion2TableTellsWhetherInputWaits) {
  SimCpu cpu(GetParam());
  constexpr u16 kKbhit = 0x0104;
  // ld sp,E000h; loop: call kbhit; ld a,l; add a,'0'; ld l,a; call putc; ld a,l; cp '0'; jp z,end;
  // call getc; jr loop
  Load(cpu, {0x31, 0x00, 0xE0, 0xCD, kKbhit & 0xFF, kKbhit >> 8, 0x7D, 0xC6, 0x30, 0x6F, 0xCD, kPutc & 0xFF,
             kPutc >> 8, 0x7D, 0xFE, 0x30, 0xCA, kEnd & 0xFF, kEnd >> 8, 0xCD, kGetc & 0xFF, kGetc >> 8, 0x18, 0xEB});
  std::vector<u8> version2 = {2};
  cpu.LoadPhysical(0x43, version2.data(), 1);
  std::vector<u8> entry = {kKbhit & 0xFF, kKbhit >> 8};
  cpu.LoadPhysical(0x52, entry.data(), entry.size());
  std::string in = "xy", out;
  size_t next = 0;
  ProgramIo io{[&](u8 c) { out += static_cast<char>(c); },
               [&]() { return next < in.size() ? static_cast<u8>(in[next++]) : -1; },
               [&]() { return next < in.size(); }};
  ProgramOutcome o = RunProgram(cpu, kEnd, 100000, io);
  EXPECT_EQ(o.end, ProgramEnd::kExited);
  EXPECT_EQ(out, "110");
  // A version 1 table has no such entry: the call runs the code there.
  EXPECT_EQ(ReadBiosHooks(cpu).kbhit, kKbhit);
  std::vector<u8> version1 = {1};
  cpu.LoadPhysical(0x43, version1.data(), 1);
  EXPECT_EQ(ReadBiosHooks(cpu).kbhit, 0);
  EXPECT_TRUE(ReadBiosHooks(cpu).present);
}

TEST_P(ProgramRunnerTest, RunTimeErrorExitGivesCodePageAndAddress) {
  SimCpu cpu(GetParam());
  // ld sp,E000h; exx; ld hl,1234h; exx; ld hl,05E4h; jp error exit
  Load(cpu, {0x31, 0x00, 0xE0, 0xD9, 0x21, 0x34, 0x12, 0xD9, 0x21, 0xE4, 0x05, 0xC3, kErrorExit & 0xFF,
             kErrorExit >> 8});
  ProgramOutcome o = RunProgram(cpu, kEnd, 100000, {});
  EXPECT_EQ(o.end, ProgramEnd::kRunError);
  EXPECT_EQ(o.errorCode, 0xE4);
  EXPECT_EQ(o.errorPage, 0x05);
  EXPECT_EQ(o.errorAddress, 0x1234);
}

TEST_P(ProgramRunnerTest, EndlessLoopStopsAtTheCycleLimitAndTakesTicks) {
  SimCpu cpu(GetParam());
  bool quendle = GetParam() == CpuKind::Quendle;
  // ld sp,E000h; interrupts on (ipset 0 / ei); rst 28h (passed over); jr $
  std::vector<u8> code = {0x31, 0x00, 0xE0};
  if (quendle) {
    code.insert(code.end(), {0xED, 0x46});
  } else {
    code.push_back(0xFB);
  }
  code.insert(code.end(), {0xEF, 0x18, 0xFE});
  Load(cpu, code, 1);
  ProgramOutcome o = RunProgram(cpu, kEnd, 10 * kBiosTickUnit + 100, {});
  EXPECT_EQ(o.end, ProgramEnd::kCycleLimit);
  EXPECT_GE(o.cycles, 10 * kBiosTickUnit);
  u8 ticks = cpu.ReadLogical(0x0120);
  EXPECT_GE(ticks, 8);
  EXPECT_LE(ticks, 11);
}

TEST_P(ProgramRunnerTest, TrapIsAFault) {
  SimCpu cpu(GetParam());
  Load(cpu, {0x31, 0x00, 0xE0, 0xED, 0xFF});  // no instruction on either processor
  ProgramOutcome o = RunProgram(cpu, kEnd, 1000, {});
  EXPECT_EQ(o.end, ProgramEnd::kFault);
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, ProgramRunnerTest, testing::Values(CpuKind::Quendle, CpuKind::Z180));

}  // namespace
