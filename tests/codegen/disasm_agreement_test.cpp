// What the assembler encodes, the disassembler decodes back to the same
// instruction: the same length, and a text that assembles to the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm_fixture.h"
#include "debug/disasm.h"

namespace {

// The cases pair a CPU with one source line, and both tests walk the same table, assembling each
// line in a session of its own. The first test compares the length the decoder reports with the
// number of bytes assembled; the second feeds the decoded text to another session and compares
// bytes. The source line is not compared with the decoded text, so another spelling with the same
// encoding passes.
struct AgreementCase {
  CpuKind cpu;
  const char* line;
};

const AgreementCase kCases[] = {
    {CpuKind::Quendle, "ld (ix+3),7"},   {CpuKind::Quendle, "ld hl,(sp+4)"},  {CpuKind::Quendle, "ld hl,(iy+4)"},
    {CpuKind::Quendle, "ld (hl+2),hl"},  {CpuKind::Quendle, "and hl,de"},     {CpuKind::Quendle, "bool iy"},
    {CpuKind::Quendle, "rr ix"},         {CpuKind::Quendle, "add sp,-2"},     {CpuKind::Quendle, "ldp (1234h),iy"},
    {CpuKind::Quendle, "ldp hl,(1234h)"}, {CpuKind::Quendle, "ld xpc,a"},     {CpuKind::Quendle, "ld hl',bc"},
    {CpuKind::Quendle, "ex de',hl"},     {CpuKind::Quendle, "ex (sp),hl"},    {CpuKind::Quendle, "push ip"},
    {CpuKind::Quendle, "ipset 2"},       {CpuKind::Quendle, "ljp 1234h"},     {CpuKind::Quendle, "mul"},
    {CpuKind::Quendle, "set 7,(ix+2)"},  {CpuKind::Quendle, "srl (iy+5)"},    {CpuKind::Quendle, "ld ix,hl"},
    {CpuKind::Quendle, "lret"},          {CpuKind::Quendle, "ld a,eir"},      {CpuKind::Quendle, "sbc hl,de"},
    {CpuKind::Quendle, "altd ex de,hl"}, {CpuKind::Quendle, "altd ex de',hl"}, {CpuKind::Quendle, "ex de',hl'"},
    {CpuKind::Z180, "in0 e,(20h)"},      {CpuKind::Z180, "out0 (20h),b"},     {CpuKind::Z180, "tst 5"},
    {CpuKind::Z180, "tstio 7"},          {CpuKind::Z180, "mlt sp"},           {CpuKind::Z180, "otdmr"},
    {CpuKind::Z180, "ld i,a"},           {CpuKind::Z180, "im 2"},             {CpuKind::Z180, "call nz,1234h"},
    {CpuKind::Z180, "ld (1234h),sp"},    {CpuKind::Z180, "ld iy,(1234h)"},    {CpuKind::Z180, "res 2,(iy-3)"},
    {CpuKind::Z180, "in a,(10h)"},       {CpuKind::Z180, "out (c),a"},        {CpuKind::Z180, "slp"},
};

TEST(DisassemblerAgreement, LengthsOfAssembledInstructions) {
  for (const AgreementCase& c : kCases) {
    AsmSession session(c.cpu);
    session.Assemble({c.line});
    std::vector<u8> bytes = session.Bytes();
    // An ASSERT, because a line that yields no bytes leaves nothing to decode and would let a
    // length of 0 pass below.
    ASSERT_FALSE(bytes.empty()) << c.line;
    // Selected again in each pass, since the table mixes lines for two CPUs.
    SelectDisasmTables();
    SelectLengthTables();
    i16 length = 0;
    char text[kDisasmTextSize];
    DisassembleInstruction(session.origin, bytes.data(), bytes.size(), &length, text, sizeof text);
    // A negative length turns into a huge size_t in the cast and so fails as well.
    EXPECT_EQ(static_cast<size_t>(length), bytes.size()) << c.line << " decoded as " << text;
  }
}

TEST(DisassemblerAgreement, DisassembledTextAssemblesToTheSameBytes) {
  for (const AgreementCase& c : kCases) {
    AsmSession first(c.cpu);
    first.Assemble({c.line});
    std::vector<u8> bytes = first.Bytes();
    std::string again = DisassembleForAssembler(first.origin, bytes);
    // A fresh session, so that Bytes() holds what the decoded text gave and nothing of the first
    // line.
    AsmSession second(c.cpu);
    second.Assemble({again});
    EXPECT_EQ(ShowBytes(second.Bytes()), ShowBytes(bytes)) << c.line << " -> " << again;
  }
}

}  // namespace
