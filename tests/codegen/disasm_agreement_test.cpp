// What the assembler encodes, the disassembler decodes back to the same
// instruction: the same length, and a text that assembles to the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm_fixture.h"
#include "debug/disasm.h"

namespace {

struct AgreementCase {
  i16 cpu;
  const char* line;
};

const AgreementCase kCases[] = {
    {kCpuQuendle, "ld (ix+3),7"},   {kCpuQuendle, "ld hl,(sp+4)"},  {kCpuQuendle, "ld hl,(iy+4)"},
    {kCpuQuendle, "ld (hl+2),hl"},  {kCpuQuendle, "and hl,de"},     {kCpuQuendle, "bool iy"},
    {kCpuQuendle, "rr ix"},         {kCpuQuendle, "add sp,-2"},     {kCpuQuendle, "ldp (1234h),iy"},
    {kCpuQuendle, "ldp hl,(1234h)"}, {kCpuQuendle, "ld xpc,a"},     {kCpuQuendle, "ld hl',bc"},
    {kCpuQuendle, "ex de',hl"},     {kCpuQuendle, "ex (sp),hl"},    {kCpuQuendle, "push ip"},
    {kCpuQuendle, "ipset 2"},       {kCpuQuendle, "ljp 1234h"},     {kCpuQuendle, "mul"},
    {kCpuQuendle, "set 7,(ix+2)"},  {kCpuQuendle, "srl (iy+5)"},    {kCpuQuendle, "ld ix,hl"},
    {kCpuQuendle, "lret"},          {kCpuQuendle, "ld a,eir"},      {kCpuQuendle, "sbc hl,de"},
    {kCpuQuendle, "altd ex de,hl"}, {kCpuQuendle, "altd ex de',hl"}, {kCpuQuendle, "ex de',hl'"},
    {kCpuZ180, "in0 e,(20h)"},      {kCpuZ180, "out0 (20h),b"},     {kCpuZ180, "tst 5"},
    {kCpuZ180, "tstio 7"},          {kCpuZ180, "mlt sp"},           {kCpuZ180, "otdmr"},
    {kCpuZ180, "ld i,a"},           {kCpuZ180, "im 2"},             {kCpuZ180, "call nz,1234h"},
    {kCpuZ180, "ld (1234h),sp"},    {kCpuZ180, "ld iy,(1234h)"},    {kCpuZ180, "res 2,(iy-3)"},
    {kCpuZ180, "in a,(10h)"},       {kCpuZ180, "out (c),a"},        {kCpuZ180, "slp"},
};

TEST(DisassemblerAgreement, LengthsOfAssembledInstructions) {
  for (const AgreementCase& c : kCases) {
    AsmSession session(c.cpu);
    session.Assemble({c.line});
    std::vector<u8> bytes = session.Bytes();
    ASSERT_FALSE(bytes.empty()) << c.line;
    SelectDisasmTables();
    SelectLengthTables();
    i16 length = 0;
    char text[kDisasmTextSize];
    DisassembleInstruction(session.origin, bytes.data(), bytes.size(), &length, text, sizeof text);
    EXPECT_EQ(static_cast<size_t>(length), bytes.size()) << c.line << " decoded as " << text;
  }
}

TEST(DisassemblerAgreement, DisassembledTextAssemblesToTheSameBytes) {
  for (const AgreementCase& c : kCases) {
    AsmSession first(c.cpu);
    first.Assemble({c.line});
    std::vector<u8> bytes = first.Bytes();
    std::string again = DisassembleForAssembler(first.origin, bytes);
    AsmSession second(c.cpu);
    second.Assemble({again});
    EXPECT_EQ(ShowBytes(second.Bytes()), ShowBytes(bytes)) << c.line << " -> " << again;
  }
}

}  // namespace
