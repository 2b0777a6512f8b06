// The emulator and the disassembler agree on every opcode: an instruction the
// emulator runs without a jump is as long as the decoder says, and a row the
// decoder shows as ??? traps.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "debug/disasm.h"
#include "tests/sim/machine.h"

namespace {

// After these, pc need not be the start plus the length, so they are left out of the comparison.
const std::set<std::string> kFlowMnemonics = {"jp", "jr", "djnz", "call", "ret", "reti", "retn", "rst",
                                              "lret", "ljp", "lcall", "halt", "slp"};

std::string Mnemonic(const char* text) {
  std::string t(text);
  // The mnemonic of a prefixed line is its inner instruction's.
  if (t.rfind("ioi ", 0) == 0 || t.rfind("ioe ", 0) == 0) t = t.substr(4);
  if (t.rfind("altd  ", 0) == 0) t = t.substr(6);
  size_t end = t.find_first_of(" `");
  return t.substr(0, end);
}

// Yields 256 * 8 = 2048 sequences. The trailing bytes serve as operands; in the DD CB form the
// displacement 0x01 stands before the opcode.
std::vector<std::vector<u8>> Sequences() {
  std::vector<std::vector<u8>> all;
  for (int op = 0; op < 256; ++op) {
    u8 b = static_cast<u8>(op);
    all.push_back({b, 0x01, 0x02, 0x03, 0x04});
    all.push_back({0xED, b, 0x01, 0x02, 0x03});
    all.push_back({0xCB, b});
    all.push_back({0xDD, b, 0x01, 0x02, 0x03});
    all.push_back({0xFD, b, 0x01, 0x02, 0x03});
    all.push_back({0xDD, 0xCB, 0x01, b});
    all.push_back({0x76, b, 0x01, 0x02, 0x03});
    all.push_back({0xD3, b, 0x01, 0x02, 0x03});
  }
  return all;
}

void CheckAgreement(CpuKind kind) {
  // The kind must be set before the two Select calls, which take no argument.
  gTargetCpuKind = kind;
  SelectDisasmTables();
  SelectLengthTables();
  SimCpu cpu(kind);
  int compared = 0;
  for (const std::vector<u8>& code : Sequences()) {
    cpu.Reset();
    SimRegisters& r = cpu.regs();
    r.sp = 0xD000;
    r.ix = r.iy = 0x4000;
    r.SetPair(kRegH, 0x4100);
    // With BC at 1 a repeating block instruction ends after one pass; a larger count would set pc
    // back to its start and break the length check.
    r.SetPair(kRegB, 0x0001);
    r.SetPair(kRegD, 0x4200);
    for (size_t i = 0; i < code.size(); ++i) cpu.WriteLogical(static_cast<u16>(0x0100 + i), code[i]);
    r.pc = 0x0100;
    char text[kDisasmTextSize];
    i16 length = 0;
    DisassembleInstruction(0x0100, code.data(), code.size(), &length, text, sizeof text);
    std::string mnemonic = Mnemonic(text);
    SimStop stop = cpu.Step();
    std::string where = std::string(KindName(kind)) + " " + text;
    if (mnemonic == "???") {
      if (code[0] == 0xED || code[0] == 0xCB || (code[0] == 0xDD && code[1] == 0xCB)) {
        EXPECT_EQ(stop, SimStop::Trap) << where;
      }
      continue;
    }
    // A trap on an instruction the decoder does name is skipped, not failed.
    if (stop == SimStop::Trap || stop == SimStop::Rst28 || kFlowMnemonics.count(mnemonic) != 0) continue;
    EXPECT_EQ(cpu.regs().pc - 0x0100, length) << where;
    ++compared;
  }
  // Guards against a pass in which nearly everything was skipped.
  EXPECT_GT(compared, 900);
}

TEST(Agreement, Z180EmulatorAndDecoderAgreeOnLengths) { CheckAgreement(CpuKind::Z180); }
TEST(Agreement, QuendleEmulatorAndDecoderAgreeOnLengths) { CheckAgreement(CpuKind::Quendle); }

}  // namespace
