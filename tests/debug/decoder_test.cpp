// Decoder behaviour: the pass-over answer, lengths at the edges, symbols,
// origins and safe reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "isa/decode_tables.h"
#include "support/session_reset.h"
#include "tests/debug/decode.h"

namespace {

class Decoder : public ::testing::Test {
 protected:
  void TearDown() override { ResetCompileSession(); }
};

struct AnswerCase {
  Cpu cpu;
  std::vector<u8> bytes;
  bool passOver;
};

TEST_F(Decoder, AnswersWhetherTheScanMayPassOver) {
  const AnswerCase cases[] = {
      {Cpu::Quendle, {0x78}, true},                     // ld a,b
      {Cpu::Quendle, {0x7C}, true},                     // ld a,h: the source is not looked at
      {Cpu::Quendle, {0x67}, false},                    // ld h,a
      {Cpu::Quendle, {0x77}, false},                    // ld (hl),a
      {Cpu::Quendle, {0xDD, 0x7E, 0x05}, true},         // ld a,(ix+5)
      {Cpu::Quendle, {0xDD, 0x77, 0x05}, false},        // ld (ix+5),a
      {Cpu::Quendle, {0x21, 0x00, 0x10}, false},        // ld hl,1000
      {Cpu::Quendle, {0xDD, 0x21, 0x00, 0x10}, true},   // ld ix,1000
      {Cpu::Quendle, {0x22, 0x00, 0x10}, false},        // ld (1000),hl
      {Cpu::Quendle, {0xA6}, true},                     // and (hl): one operand of and/cp/or/xor
      {Cpu::Quendle, {0xBE}, true},                     // cp (hl)
      {Cpu::Quendle, {0xEB}, false},                    // ex de,hl: ex looks at both
      {Cpu::Quendle, {0x08}, true},                     // ex af,af'
      {Cpu::Quendle, {0xCB, 0xC6}, false},              // set 0,(hl)
      {Cpu::Quendle, {0xCB, 0xC7}, true},               // set 0,a
      {Cpu::Quendle, {0xCB, 0x46}, true},               // bit 0,(hl)
      {Cpu::Quendle, {0x34}, false},                    // inc (hl)
      {Cpu::Quendle, {0xE4, 0x02}, false},              // ld hl,(ix+2)
      {Cpu::Quendle, {0xD4, 0x02}, false},              // ld (sp+2),hl
      {Cpu::Quendle, {0xF3}, true},                     // rl de
      {Cpu::Quendle, {0xF7}, false},                    // mul
      {Cpu::Quendle, {0xC7, 0x00, 0xE0, 0x10}, false},  // ljp
      {Cpu::Quendle, {0xCF, 0x00, 0xE0, 0x10}, false},  // lcall
      {Cpu::Quendle, {0xED, 0x45}, false},              // lret
      {Cpu::Quendle, {0x76, 0x78}, true},               // altd ld a,b: the prefix's own answer
      {Cpu::Quendle, {0xD3, 0x77}, true},               // ioi ld (hl),a
      {Cpu::Z180, {0xCD, 0x00, 0x10}, false},           // call
      {Cpu::Z180, {0xC3, 0x00, 0x10}, false},           // jp
      {Cpu::Z180, {0x18, 0x00}, false},                 // jr
      {Cpu::Z180, {0x10, 0x00}, false},                 // djnz
      {Cpu::Z180, {0xC9}, false},                       // ret
      {Cpu::Z180, {0xED, 0xB0}, false},                 // ldir
      {Cpu::Z180, {0xC5}, false},                       // push bc
      {Cpu::Z180, {0xFF}, false},                       // rst
      {Cpu::Z180, {0xD9}, false},                       // exx
      {Cpu::Z180, {0xF3}, false},                       // di
      {Cpu::Z180, {0xD3, 0x20}, false},                 // out (20),a
      {Cpu::Z180, {0xE4, 0x00, 0x10}, false},           // call po: E4 is never passed over
  };
  for (const AnswerCase& c : cases) {
    Decoded d = Decode(c.cpu, c.bytes);
    EXPECT_EQ(d.passOver, c.passOver) << d.text;
  }
}

struct LengthCase {
  Cpu cpu;
  std::vector<u8> bytes;
  i16 length;
  const char* what;
};

TEST_F(Decoder, LengthsAtTheEdges) {
  const LengthCase cases[] = {
      {Cpu::Z180, {0xDD, 0x00}, 1, "a prefix without an index form stands alone"},
      {Cpu::Quendle, {0xFD, 0x3E}, 1, "the same on the Quendle"},
      {Cpu::Z180, {0xDD, 0xFD}, 1, "two prefixes"},
      {Cpu::Quendle, {0xDD, 0xFD}, 1, "two prefixes on the Quendle"},
      {Cpu::Z180, {0xED, 0xFF}, 1, "an ED row that no instruction uses"},
      {Cpu::Z180, {0xED, 0x63}, 4, "ld (nn),hl through ED"},
      {Cpu::Quendle, {0xED, 0x6B}, 4, "ld hl,(nn) through ED"},
      {Cpu::Quendle, {0xED, 0x64}, 2, "ldp (hl),hl"},
      {Cpu::Z180, {0xED, 0x64}, 3, "tst n"},
      {Cpu::Quendle, {0x76}, 1, "altd counts its own byte"},
      {Cpu::Quendle, {0xC7}, 4, "ljp"},
      {Cpu::Z180, {0xC7}, 1, "rst 00h"},
      {Cpu::Quendle, {0xDD, 0x65}, 4, "ldp (nn),ix"},
      {Cpu::Z180, {0xFD, 0xCB}, 4, "indexed CB"},
  };
  for (const LengthCase& c : cases) {
    SelectCpu(c.cpu);
    EXPECT_EQ(InstructionLength(c.bytes.data(), c.bytes.size()), c.length) << c.what;
  }
}

TEST_F(Decoder, PrefixWithoutIndexFormGivesTwoLines) {
  std::vector<u8> code = {0xDD, 0x00};
  Decoded first = Decode(Cpu::Z180, code);
  EXPECT_EQ(first.text, Text("nop", ""));
  EXPECT_EQ(first.length, 1);
  Decoded second = Decode(Cpu::Z180, {code[1]});
  EXPECT_EQ(second.text, Text("nop", ""));
}

TEST_F(Decoder, RelativeTargetsUseTheLogicalAddress) {
  EXPECT_EQ(Decode(Cpu::Quendle, {0x18, 0xFE}, 0x1000).text, Text("jr", "1000"));
  EXPECT_EQ(Decode(Cpu::Quendle, {0x18, 0x10}, 0x1000).text, Text("jr", "1012"));
  EXPECT_EQ(Decode(Cpu::Quendle, {0x20, 0x80}, MakeAddr24(0x12, 0xE000)).text, Text("jr", "nz,DF82"));
  EXPECT_EQ(Decode(Cpu::Quendle, {0x18, 0x00}, 0xFFFE).text, Text("jr", "0000"));
}

const char* SymbolAt(ADDR24 a) {
  if (a == MakeAddr24(0, 0x1234)) return "main";
  if (a == MakeAddr24(0x0E, 0x1234)) return "far_func";
  if (a == MakeAddr24(0x12, 0xE100)) return "xmem_func";
  return nullptr;
}

TEST_F(Decoder, AddressesShowSymbolNamesWhereTheRowAsksForThem) {
  SetDisasmServices(DisasmServices{nullptr, nullptr, SymbolAt});
  EXPECT_EQ(Decode(Cpu::Z180, {0xCD, 0x34, 0x12}).text, Text("call", "main"));
  EXPECT_EQ(Decode(Cpu::Z180, {0xC3, 0x34, 0x12}).text, Text("jp", "main"));
  EXPECT_EQ(Decode(Cpu::Z180, {0xC4, 0x34, 0x12}).text, Text("call", "nz,main"));
  EXPECT_EQ(Decode(Cpu::Z180, {0xC2, 0x34, 0x12}).text, Text("jp", "nz,1234"));   // no symbol flag
  EXPECT_EQ(Decode(Cpu::Z180, {0x21, 0x34, 0x12}).text, Text("ld", "hl,1234"));  // a value, not a label
  EXPECT_EQ(Decode(Cpu::Quendle, {0xCF, 0x34, 0x12, 0x0E}).text, Text("lcall", "far_func"));
  EXPECT_EQ(Decode(Cpu::Quendle, {0xC7, 0x34, 0x12, 0x0F}).text, Text("ljp", "0F1234"));
}

ADDR24 OriginAt12(u16 logical) { return MakeAddr24(logical >= 0xE000 ? 0x12 : 0, logical); }
ADDR24 RemapTo12(ADDR24 a) { return MakeAddr24(0x12, Addr24Logical(a)); }

TEST_F(Decoder, AddressesTakeTheBankOfTheCurrentOrigin) {
  SetDisasmServices(DisasmServices{OriginAt12, nullptr, SymbolAt});
  EXPECT_EQ(Decode(Cpu::Quendle, {0xCD, 0x00, 0xE1}).text, Text("call", "xmem_func"));
  // A lookup above the window goes through the address directory first.
  SetDisasmServices(DisasmServices{nullptr, RemapTo12, SymbolAt});
  EXPECT_STREQ(FindSymbolAtAddress(MakeAddr24(0, 0xE100)), "xmem_func");
  EXPECT_STREQ(FindSymbolAtAddress(MakeAddr24(0, 0x1234)), "main");
  SetDisasmServices(DisasmServices{});
  EXPECT_EQ(FindSymbolAtAddress(MakeAddr24(0, 0x1234)), nullptr);
}

// The Z180 declares no origins: the origin service then answers 0, and a call
// target is still found by its logical address.
ADDR24 NoOrigin(u16) { return 0; }

TEST_F(Decoder, AddressesWithoutAnOriginStandInBankZero) {
  SetDisasmServices(DisasmServices{NoOrigin, nullptr, SymbolAt});
  for (Cpu cpu : {Cpu::Z180, Cpu::Quendle}) {
    EXPECT_EQ(Decode(cpu, {0xCD, 0x34, 0x12}).text, Text("call", "main"));
    EXPECT_EQ(Decode(cpu, {0xCD, 0x35, 0x12}).text, Text("call", "1235"));
  }
  EXPECT_EQ(Decode(Cpu::Z180, {0xDC, 0x34, 0x12}).text, Text("call", "c,main"));
}

TEST_F(Decoder, ReadsStopAtTheEndOfTheCallersBytes) {
  SelectCpu(Cpu::Quendle);
  // Heap blocks of exact size, so that a read past them is caught.
  auto one = std::make_unique<u8[]>(1);
  one[0] = 0xCD;
  i16 length = 0;
  char text[kDisasmTextSize];
  DisassembleInstruction(0, one.get(), 1, &length, text, sizeof text);
  EXPECT_EQ(std::string(text), Text("call", "0000"));
  EXPECT_EQ(length, 3);
  // A long run of altd prefixes is taken a few at a time.
  const size_t n = 100000;
  auto run = std::make_unique<u8[]>(n);
  std::memset(run.get(), 0x76, n);
  DisassembleInstruction(0, run.get(), n, &length, text, sizeof text);
  EXPECT_GT(length, 1);
  EXPECT_LT(length, 20);
  EXPECT_EQ(gAltdPending, 0);
  // A short text buffer is cut, never overrun.
  auto small = std::make_unique<char[]>(5);
  std::vector<u8> ld = {0x3A, 0x34, 0x12};
  DisassembleInstruction(0, ld.data(), ld.size(), &length, small.get(), 5);
  EXPECT_STREQ(small.get(), "ld  ");
}

struct CutOffCase {
  Cpu cpu;
  std::vector<u8> bytes;
  bool cutOff;
};

TEST_F(Decoder, TellsAnInstructionCutOffByTheEndOfTheCode) {
  const CutOffCase cases[] = {
      {Cpu::Quendle, {0xDD, 0xCB}, true},              // indexed bit operation without offset and opcode
      {Cpu::Z180, {0xDD, 0xCB, 0x05}, true},
      {Cpu::Quendle, {0xDD, 0xCB, 0x05, 0x46}, false},
      {Cpu::Quendle, {0xED}, true},
      {Cpu::Z180, {0xED}, true},
      {Cpu::Quendle, {0xCB}, true},
      {Cpu::Quendle, {0x21, 0x34}, true},              // ld hl,nn without its high byte
      {Cpu::Quendle, {0xDD}, true},                    // the byte after a prefix decides its length
      {Cpu::Quendle, {0xDD, 0x00}, false},             // a prefix before an opcode with no index form
      {Cpu::Quendle, {0x76}, true},                    // altd with no instruction
      {Cpu::Z180, {0x76}, false},                      // halt
      {Cpu::Quendle, {0x76, 0xDD}, true},
      {Cpu::Quendle, {0x76, 0xEB}, false},
      {Cpu::Quendle, {0xD3}, true},                    // ioi with no instruction
      {Cpu::Quendle, {0xC7, 0x00, 0xE0}, true},        // ljp without its page
      {Cpu::Z180, {0xC7, 0x00, 0xE0}, false},          // rst 00h
      {Cpu::Quendle, {0x00}, false},
  };
  for (const CutOffCase& c : cases) {
    SelectCpu(c.cpu);
    i16 length = 0;
    char text[kDisasmTextSize];
    bool cutOff = !c.cutOff;
    DisassembleInstruction(0, c.bytes.data(), c.bytes.size(), &length, text, sizeof text, &cutOff);
    EXPECT_EQ(cutOff, c.cutOff) << ::testing::PrintToString(c.bytes) << " decoded as " << text;
  }
}

TEST_F(Decoder, TablesKeepTheirShape) {
  for (CpuKind kind : {CpuKind::Z180, CpuKind::Quendle}) {
    const DisasmTableSet& t = DisasmTablesFor(kind);
    for (int op = 0; op < 256; ++op) {
      EXPECT_LT((*t.main)[op].mnemonic, kDisasmMnemonicCount);
      EXPECT_LT((*t.ed)[op].mnemonic, kDisasmMnemonicCount);
      EXPECT_LT((*t.cb)[op].mnemonic, kDisasmMnemonicCount);
      EXPECT_LE((*t.index)[op].mnemonic, kMnUseMain);
      for (u16 d : {(*t.main)[op].first, (*t.main)[op].second}) EXPECT_LE(d & 0x0FFF, 36);
    }
    for (int i = 0; i < kDisasmMnemonicCount; ++i) EXPECT_LE(std::strlen(t.names[i]), 5u);
  }
  // The Z180 decodes prefixed code with its main page.
  EXPECT_EQ(DisasmTablesFor(CpuKind::Z180).index, DisasmTablesFor(CpuKind::Z180).main);
}

}  // namespace
