/*
 * Builds, for each processor kind, the pages that turn an opcode byte into a mnemonic and two
 * operand descriptors, and the tables of instruction lengths. Z180Set and QuendleSet fill their
 * tables on first use and hand out pointers to them. The Quendle main page and ED lengths start as
 * the Z180 ones and are then patched, so the order of the steps matters. The kinds used for
 * decoding and for lengths are copied from gTargetCpuKind only when the two Select functions run;
 * after a change of kind both calls are needed for the tables to agree.
 */
#include "isa/decode_tables.h"

#include "support/session_reset.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace {

// The position is the mnemonic index, so entries cannot be moved. The last is kMnBad, 77;
// kMnUseMain, 78, lies past the end and must be resolved through the main page before a name is
// read.
const char* const kZ180Names[kDisasmMnemonicCount] = {
    "adc",  "add",  "and",  "bit",  "call",  "ccf",  "cp",    "cpd",  "cpdr", "cpi",  "cpir", "cpl",  "daa",
    "dec",  "di",   "djnz", "ei",   "ex",    "exx",  "halt",  "im",   "in",   "in0",  "inc",  "ind",  "indr",
    "ini",  "inir", "jp",   "jr",   "ld",    "ldd",  "lddr",  "ldi",  "ldir", "mlt",  "neg",  "nop",  "or",
    "otdr", "otdm", "otdmr", "otir", "otim", "otimr", "out",  "out0", "outd", "outi", "pop",  "push", "res",
    "ret",  "reti", "retn", "rl",   "rla",   "rlc",  "rlca",  "rld",  "rr",   "rra",  "rrc",  "rrca", "rrd",
    "rst",  "sbc",  "scf",  "set",  "sla",   "slp",  "sra",   "srl",  "sub",  "tst",  "tstio", "xor", "???",
};

// Places are shared between the kinds: index 14 is di above and mul here, so a mnemonic has a
// meaning only with the names of its own set.
const char* const kQuendleNames[kDisasmMnemonicCount] = {
    "adc",  "add",  "and",  "bit",  "call",  "ccf",  "cp",    "---",  "---",  "---",  "---",  "cpl",  "bool",
    "dec",  "mul",  "djnz", "ioi",  "ex",    "exx",  "ioe",   "altd", "ldp",  "---",  "inc",  "ipset", "ipres",
    "---",  "---",  "jp",   "jr",   "ld",    "ldd",  "lddr",  "ldi",  "ldir", "mlt",  "neg",  "nop",  "or",
    "---",  "lret", "lcall", "ljp", "---",   "---",  "---",   "---",  "---",  "---",  "pop",  "push", "res",
    "ret",  "reti", "---",  "rl",   "rla",   "rlc",  "rlca",  "rld",  "rr",   "rra",  "rrc",  "rrca", "---",
    "rst",  "sbc",  "scf",  "set",  "sla",   "---",  "sra",   "srl",  "sub",  "---",  "---",  "xor",  "???",
};

constexpr u16 I = kOpIndexed;

// Replaces the whole row, flags included, so the last call for an opcode wins.
void Set(DisasmPage& page, u8 opcode, u8 mnemonic, u16 first = 0, u16 second = 0) {
  page[opcode] = DisasmRow{mnemonic, first, second};
}

void SetAll(DisasmPage& page, std::initializer_list<int> opcodes, u8 mnemonic, u16 first = 0, u16 second = 0) {
  for (int op : opcodes) Set(page, static_cast<u8>(op), mnemonic, first, second);
}

DisasmPage BuildZ180Main() {
  DisasmPage p{};
  Set(p, 0x00, kMnNop);
  Set(p, 0x07, kMnRlca);
  Set(p, 0x0F, kMnRrca);
  Set(p, 0x17, kMnRla);
  Set(p, 0x1F, kMnRra);
  Set(p, 0x27, kMnDaa);
  Set(p, 0x2F, kMnCpl);
  Set(p, 0x37, kMnScf);
  Set(p, 0x3F, kMnCcf);
  Set(p, 0xD9, kMnExx);
  Set(p, 0xF3, kMnDi);
  Set(p, 0xFB, kMnEi);
  Set(p, 0xC9, kMnRet);
  SetAll(p, {0x01, 0x11, 0x31}, kMnLd, 16, 11);
  Set(p, 0x21, kMnLd, 4, 11);
  Set(p, 0x22, kMnLd, 12, 4);
  Set(p, 0x2A, kMnLd, 4, 12);
  Set(p, 0x32, kMnLd, 12, 5);
  Set(p, 0x3A, kMnLd, 5, 12);
  SetAll(p, {0x02, 0x12}, kMnLd, 18, 5);
  SetAll(p, {0x0A, 0x1A}, kMnLd, 5, 18);
  Set(p, 0xF9, kMnLd, 16, 4);
  SetAll(p, {0x03, 0x13, 0x33}, kMnInc, 16);
  Set(p, 0x23, kMnInc, 4);
  SetAll(p, {0x0B, 0x3B}, kMnDec, 16);
  Set(p, 0x1B, kMnDec, 3);
  Set(p, 0x2B, kMnDec, 4);
  SetAll(p, {0x09, 0x19, 0x39}, kMnAdd, 4, 16);
  Set(p, 0x29, kMnAdd, 4, 4);
  // Registers 0 to 5 in bits 3 to 5 of the opcode. The memory operand, 6, and register 7 get their
  // own rows below, at 34 to 36 and 3C to 3E.
  for (int r = 0; r < 6; ++r) {
    Set(p, static_cast<u8>(0x04 + 8 * r), kMnInc, 14);
    Set(p, static_cast<u8>(0x05 + 8 * r), kMnDec, 14);
    Set(p, static_cast<u8>(0x06 + 8 * r), kMnLd, 14, 8);
  }
  Set(p, 0x34, kMnInc, 14 | I);
  Set(p, 0x35, kMnDec, 14 | I);
  Set(p, 0x36, kMnLd, 14 | I, 8);
  Set(p, 0x3C, kMnInc, 5);
  Set(p, 0x3D, kMnDec, 5);
  Set(p, 0x3E, kMnLd, 5, 8);
  Set(p, 0x08, kMnEx, 1, 2);
  Set(p, 0xE3, kMnEx, 6, 4);
  Set(p, 0xEB, kMnEx, 3, 4);
  Set(p, 0x10, kMnDjnz, 10);
  Set(p, 0x18, kMnJr, 10);
  SetAll(p, {0x20, 0x28, 0x30, 0x38}, kMnJr, 21, 10);
  for (int op = 0x40; op < 0x80; ++op) {
    // 70 to 77 store to memory, so there the destination carries the index flag; low bits of 6 put
    // it on the source instead, as in 5E.
    u16 dst = (op >= 0x70 && op != 0x76 && op < 0x78) ? (14 | I) : 14;
    u16 src = (op & 7) == 6 ? (15 | I) : 15;
    Set(p, static_cast<u8>(op), kMnLd, dst, src);
  }
  // Must follow the loop, which has just given 76 an ld row.
  Set(p, 0x76, kMnHalt);
  const u8 alu[8] = {kMnAdd, kMnAdc, kMnSub, kMnSbc, kMnAnd, kMnXor, kMnOr, kMnCp};
  for (int op = 0x80; op < 0xC0; ++op) {
    int y = (op >> 3) & 7;
    u16 src = (op & 7) == 6 ? (15 | I) : 15;
    // Only add, adc and sbc are written with two operands: 98 has y 3 and becomes sbc 5, 15, while
    // 90 has y 2 and becomes sub 15.
    bool withA = y == 0 || y == 1 || y == 3;
    if (withA) Set(p, static_cast<u8>(op), alu[y], 5, src);
    else Set(p, static_cast<u8>(op), alu[y], src);
  }
  for (int y = 0; y < 8; ++y) {
    Set(p, static_cast<u8>(0xC0 + 8 * y), kMnRet, 20);
    Set(p, static_cast<u8>(0xC2 + 8 * y), kMnJp, 20, 11);
    Set(p, static_cast<u8>(0xC4 + 8 * y), kMnCall, 20, 11 | kOpSymbol);
    Set(p, static_cast<u8>(0xC7 + 8 * y), kMnRst, 19);
    bool withA = y == 0 || y == 1 || y == 3;
    if (withA) Set(p, static_cast<u8>(0xC6 + 8 * y), alu[y], 5, 8);
    else Set(p, static_cast<u8>(0xC6 + 8 * y), alu[y], 8);
  }
  SetAll(p, {0xC1, 0xD1, 0xE1, 0xF1}, kMnPop, 17);
  SetAll(p, {0xC5, 0xD5, 0xE5, 0xF5}, kMnPush, 17);
  Set(p, 0xC3, kMnJp, 11 | kOpSymbol);
  Set(p, 0xCD, kMnCall, 11 | kOpSymbol);
  Set(p, 0xE9, kMnJp, 18);
  // Overwrites the plain restart from the loop; this one has a second operand and a length of 4 in
  // the main length table.
  Set(p, 0xF7, kMnRst, 19, 24);
  Set(p, 0xD3, kMnOut, 9, 5);
  Set(p, 0xDB, kMnIn, 5, 9);
  SetAll(p, {0xCB, 0xDD, 0xFD}, kMnBad);
  Set(p, 0xED, kMnRet);
  return p;
}

DisasmPage BuildQuendleMain() {
  // Rows whose mnemonic the Quendle lacks or reuses are all overwritten below. An F3 left as it
  // was would keep index 14 and show as mul.
  DisasmPage p = BuildZ180Main();
  Set(p, 0x27, kMnAdd, 25, 8);
  for (int op = 0xA0; op < 0xC0; ++op) {
    DisasmRow& row = p[static_cast<size_t>(op)];
    // From A0 on the source is the only operand, so it sits in first. The flag joins what is
    // there: A6 goes from 0x400F to 0xC00F.
    row.first |= kOpNoAltLast;
  }
  Set(p, 0xC4, kMnLd, 4, 31);
  Set(p, 0xD4, kMnLd, 31, 4);
  Set(p, 0xE4, kMnLd, 32, 36);
  Set(p, 0xF4, kMnLd, 36, 32);
  Set(p, 0xC7, kMnLjp, 11 | kOpSymbol);
  Set(p, 0xCF, kMnLcall, 11 | kOpSymbol);
  Set(p, 0xCC, kMnBool, 4);
  Set(p, 0xDC, kMnAnd, 4, 3);
  Set(p, 0xEC, kMnOr, 4, 3);
  Set(p, 0xF3, kMnRl, 3);
  Set(p, 0xFB, kMnRr, 3);
  Set(p, 0xFC, kMnRr, 4);
  Set(p, 0xF7, kMnMul);
  Set(p, 0xD3, kMnIoi);
  Set(p, 0xDB, kMnIoe);
  Set(p, 0x76, kMnAltd);
  Set(p, 0xE3, kMnEx, 26 | kOpNoAltBeforeNext, 4);
  Set(p, 0xEB, kMnEx, 3 | kOpNoAltBeforeNext, 4);
  Set(p, 0xED, kMnBad);
  return p;
}

DisasmPage BuildQuendleIndex() {
  DisasmPage p{};
  // Bytes without a row of their own below are sent to the main page. So 7C is ld 32, 4 here but
  // ld 14, 15 there.
  for (DisasmRow& row : p) row = DisasmRow{kMnUseMain, 0, 0};
  Set(p, 0x64, kMnLdp, 33, 32);
  Set(p, 0x65, kMnLdp, 12, 4);
  Set(p, 0x6C, kMnLdp, 32, 33);
  Set(p, 0x6D, kMnLdp, 4, 12);
  Set(p, 0x7C, kMnLd, 32, 4);
  Set(p, 0x7D, kMnLd, 4, 32);
  Set(p, 0xE4, kMnLd, 32, 36);
  Set(p, 0xF4, kMnLd, 36, 32);
  return p;
}

// Rows shared by both ED pages.
void SetCommonEd(DisasmPage& p) {
  SetAll(p, {0x42, 0x52, 0x72}, kMnSbc, 4, 16);
  Set(p, 0x62, kMnSbc, 4, 4);
  SetAll(p, {0x4A, 0x5A, 0x7A}, kMnAdc, 4, 16);
  Set(p, 0x6A, kMnAdc, 4, 4);
  SetAll(p, {0x43, 0x53, 0x63, 0x73}, kMnLd, 12, 16);
  SetAll(p, {0x4B, 0x5B, 0x6B, 0x7B}, kMnLd, 16, 12);
  Set(p, 0x44, kMnNeg);
  Set(p, 0x4D, kMnReti);
  SetAll(p, {0x47, 0x4F}, kMnLd, 13, 5);
  SetAll(p, {0x57, 0x5F}, kMnLd, 5, 13);
  Set(p, 0xA0, kMnLdi);
  Set(p, 0xA8, kMnLdd);
  Set(p, 0xB0, kMnLdir);
  Set(p, 0xB8, kMnLddr);
}

DisasmPage BuildZ180Ed() {
  DisasmPage p{};
  SetCommonEd(p);
  // r is the register in bits 3 to 5. out0 has no form for 6, so 31 stays kMnBad.
  for (int r = 0; r < 8; ++r) {
    Set(p, static_cast<u8>(0x00 + 8 * r), kMnIn0, 14, 9);
    if (r != 6) Set(p, static_cast<u8>(0x01 + 8 * r), kMnOut0, 9, 14);
    Set(p, static_cast<u8>(0x04 + 8 * r), kMnTst, 14);
  }
  SetAll(p, {0x40, 0x48, 0x50, 0x58, 0x60, 0x68}, kMnIn, 14, 7);
  Set(p, 0x78, kMnIn, 5, 7);
  SetAll(p, {0x41, 0x49, 0x51, 0x59, 0x61, 0x69}, kMnOut, 7, 14);
  Set(p, 0x79, kMnOut, 7, 5);
  SetAll(p, {0x4C, 0x5C, 0x6C, 0x7C}, kMnMlt, 16);
  Set(p, 0x45, kMnRetn);
  SetAll(p, {0x46, 0x56, 0x5E}, kMnIm, 23);
  Set(p, 0x64, kMnTst, 8);
  Set(p, 0x67, kMnRrd);
  Set(p, 0x6F, kMnRld);
  Set(p, 0x74, kMnTstio, 8);
  Set(p, 0x76, kMnSlp);
  Set(p, 0x83, kMnOtim);
  Set(p, 0x8B, kMnOtdm);
  Set(p, 0x93, kMnOtimr);
  Set(p, 0x9B, kMnOtdmr);
  Set(p, 0xA1, kMnCpi);
  Set(p, 0xA2, kMnIni);
  Set(p, 0xA3, kMnOuti);
  Set(p, 0xA9, kMnCpd);
  Set(p, 0xAA, kMnInd);
  Set(p, 0xAB, kMnOutd);
  Set(p, 0xB1, kMnCpir);
  Set(p, 0xB2, kMnInir);
  Set(p, 0xB3, kMnOtir);
  Set(p, 0xB9, kMnCpdr);
  Set(p, 0xBA, kMnIndr);
  Set(p, 0xBB, kMnOtdr);
  return p;
}

DisasmPage BuildQuendleEd() {
  DisasmPage p{};
  SetCommonEd(p);
  // The Z180 uses these bytes for out; only the rows of SetCommonEd mean the same on both kinds.
  SetAll(p, {0x41, 0x51, 0x61}, kMnLd, 34, 3);
  SetAll(p, {0x49, 0x59, 0x69}, kMnLd, 34, 35);
  Set(p, 0x45, kMnLret);
  SetAll(p, {0x46, 0x4E, 0x56, 0x5E}, kMnIpset, 27);
  Set(p, 0x5D, kMnIpres);
  Set(p, 0x54, kMnEx, 6, 4);
  Set(p, 0x64, kMnLdp, 33, 32);
  Set(p, 0x65, kMnLdp, 12, 4);
  Set(p, 0x6C, kMnLdp, 32, 33);
  Set(p, 0x6D, kMnLdp, 4, 12);
  Set(p, 0x67, kMnLd, 29, 5);
  Set(p, 0x77, kMnLd, 5, 29);
  Set(p, 0x76, kMnPush, 28);
  Set(p, 0x7E, kMnPop, 28);
  return p;
}

DisasmPage BuildCb() {
  DisasmPage p{};
  const u8 shifts[8] = {kMnRlc, kMnRrc, kMnRl, kMnRr, kMnSla, kMnSra, kMnBad, kMnSrl};
  // Bits 6 and 7 choose the group, bits 3 to 5 the shift or the bit number, bits 0 to 2 the
  // register. 5E splits into 1, 3 and 6: bit 3 of the memory operand. 30 to 37 have no shift and
  // stay kMnBad.
  for (int op = 0; op < 256; ++op) {
    u16 reg = (op & 7) == 6 ? (15 | I) : 15;
    int y = (op >> 3) & 7;
    switch (op >> 6) {
      case 0:
        if (shifts[y] == kMnBad) Set(p, static_cast<u8>(op), kMnBad);
        else Set(p, static_cast<u8>(op), shifts[y], reg);
        break;
      case 1: Set(p, static_cast<u8>(op), kMnBit, 22, reg); break;
      case 2: Set(p, static_cast<u8>(op), kMnRes, 22, reg); break;
      default: Set(p, static_cast<u8>(op), kMnSet, 22, reg); break;
    }
  }
  return p;
}

LengthTable Lengths(u8 fallback, std::initializer_list<std::pair<u8, std::initializer_list<int>>> groups) {
  LengthTable t{};
  // The groups overwrite the fallback, and an opcode in two groups takes the later one. Indexing
  // is unchecked, so opcodes must lie in 0 to 255.
  t.fill(fallback);
  for (const auto& [length, opcodes] : groups)
    for (int op : opcodes) t[static_cast<size_t>(op)] = length;
  return t;
}

// An initializer_list only refers to its elements. Those of a namespace-scope list last as long as
// the program, so both set functions can use it.
const std::initializer_list<int> kIndexTwo = {0x34, 0x35, 0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x70, 0x71,
                                              0x72, 0x73, 0x74, 0x75, 0x77, 0x7E, 0x86, 0x8E, 0x96, 0x9E, 0xA6,
                                              0xAE, 0xB6, 0xBE, 0xCB};

// These are full lengths, ED included: 2 without operand bytes, 3 with one and 4 with a word, as
// in ED 43 nn nn. A second byte not listed gives 1.
LengthTable Z180EdLengths() {
  // ld (nn),hl and ld hl,(nn) through ED (63, 6B) take their word as the other
  // register pairs do.
  return Lengths(1, {{2, {0x04, 0x0C, 0x14, 0x1C, 0x24, 0x2C, 0x34, 0x3C, 0x40, 0x41, 0x42, 0x44, 0x45, 0x46,
                          0x47, 0x48, 0x49, 0x4A, 0x4C, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x56, 0x57, 0x58, 0x59,
                          0x5A, 0x5C, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x67, 0x68, 0x69, 0x6A, 0x6C, 0x6F, 0x72,
                          0x76, 0x78, 0x79, 0x7A, 0x7C, 0x82, 0x83, 0x8A, 0x8B, 0x92, 0x93, 0x9A, 0x9B, 0xA0,
                          0xA1, 0xA2, 0xA3, 0xA8, 0xA9, 0xAA, 0xAB, 0xB0, 0xB1, 0xB2, 0xB3, 0xB8, 0xB9, 0xBA,
                          0xBB}},
                     {3, {0x00, 0x01, 0x08, 0x09, 0x10, 0x11, 0x18, 0x19, 0x20, 0x21, 0x28, 0x29, 0x30, 0x31,
                          0x38, 0x39, 0x64, 0x74}},
                     {4, {0x43, 0x4B, 0x53, 0x5B, 0x63, 0x6B, 0x73, 0x7B, 0xF7}}});
}

LengthTable QuendleEdLengths() {
  // Bytes not patched below keep their Z180 length. 64 drops from 3 to 2, as it is tst with an
  // immediate byte there and ldp without one here.
  LengthTable t = Z180EdLengths();
  for (int op : {0x4E, 0x54, 0x5D, 0x6E, 0x77, 0x7E, 0x64}) t[static_cast<size_t>(op)] = 2;
  for (int op : {0x63, 0x65, 0x6D}) t[static_cast<size_t>(op)] = 4;
  return t;
}

// The tables are static because the returned set only points to them. Building them in the first
// call also makes them independent of start-up order.
const DisasmTableSet& Z180Set() {
  static const DisasmPage main = BuildZ180Main();
  static const DisasmPage ed = BuildZ180Ed();
  static const DisasmPage cb = BuildCb();
  // ED, DD and FD hold 7, 8 and 9, which are no byte counts: a reader must catch these prefixes
  // before using an entry as a length.
  static const LengthTable mainLength =
      Lengths(1, {{2, {0x06, 0x0E, 0x10, 0x16, 0x18, 0x1E, 0x20, 0x26, 0x28, 0x2E, 0x30, 0x36, 0x38, 0x3E, 0xC6,
                       0xCB, 0xCE, 0xD3, 0xD6, 0xDB, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE}},
                  {3, {0x01, 0x11, 0x21, 0x22, 0x2A, 0x31, 0x32, 0x3A, 0xC2, 0xC3, 0xC4, 0xCA, 0xCC, 0xCD,
                       0xD2, 0xD4, 0xDA, 0xDC, 0xE2, 0xE4, 0xEA, 0xEC, 0xF2, 0xF4, 0xFA, 0xFC}},
                  {4, {0xF7}},
                  {7, {0xED}},
                  {8, {0xDD}},
                  {9, {0xFD}}});
  // Unlike the ED lengths, these add to the main length of the same byte: 36 has 2 there and 2
  // here, and DD 36 d n takes 4 bytes.
  static const LengthTable indexLength = Lengths(
      0, {{1, {0x09, 0x19, 0x21, 0x22, 0x23, 0x29, 0x2A, 0x2B, 0x39, 0xE1, 0xE3, 0xE5, 0xE9, 0xF9}}, {2, kIndexTwo}});
  static const LengthTable edLength = Z180EdLengths();
  // Filled by position, and the compiler cannot notice two swapped pointers of one type. The main
  // page stands twice because it also serves as the Z180 index page.
  static const DisasmTableSet set{kZ180Names, &main, &main, &ed, &cb, &mainLength, &indexLength, &edLength};
  return set;
}

const DisasmTableSet& QuendleSet() {
  static const DisasmPage main = BuildQuendleMain();
  static const DisasmPage index = BuildQuendleIndex();
  static const DisasmPage ed = BuildQuendleEd();
  static const DisasmPage cb = BuildCb();
  // D3 and DB are prefixes here and count 1 alone, where the Z180 in and out take 2. F7 falls to 1
  // as mul, and C7 and CF need 4 for ljp and lcall.
  static const LengthTable mainLength =
      Lengths(1, {{2, {0x06, 0x0E, 0x10, 0x16, 0x18, 0x1E, 0x20, 0x26, 0x27, 0x28, 0x2E, 0x30, 0x36, 0x38,
                       0x3E, 0xC4, 0xC6, 0xCB, 0xCE, 0xD4, 0xD6, 0xDE, 0xE4, 0xE6, 0xEE, 0xF4, 0xF6, 0xFE}},
                  {3, {0x01, 0x11, 0x21, 0x22, 0x2A, 0x31, 0x32, 0x3A, 0xC2, 0xC3, 0xCA, 0xCD, 0xD2, 0xDA,
                       0xE2, 0xEA, 0xF2, 0xFA}},
                  {4, {0xC7, 0xCF}},
                  {7, {0xED}},
                  {8, {0xDD}},
                  {9, {0xFD}}});
  // A second prefix (DD FD) stands alone, as on the Z180.
  static const LengthTable indexLength =
      Lengths(0, {{1, {0x09, 0x19, 0x21, 0x22, 0x23, 0x29, 0x2A, 0x2B, 0x39, 0x64, 0x6C, 0x7C, 0x7D, 0xC4, 0xCC,
                       0xD4, 0xDC, 0xE1, 0xE3, 0xE4, 0xE5, 0xE9, 0xEC, 0xF4, 0xF9, 0xFB, 0xFC}},
                  {2, kIndexTwo},
                  {3, {0x65, 0x6D}}});
  static const LengthTable edLength = QuendleEdLengths();
  static const DisasmTableSet set{kQuendleNames, &main, &index, &ed, &cb, &mainLength, &indexLength, &edLength};
  return set;
}

}  // namespace

const DisasmTableSet& DisasmTablesFor(CpuKind kind) { return kind == CpuKind::Z180 ? Z180Set() : QuendleSet(); }

namespace {
CpuKind gDecodeKind = CpuKind::Quendle;
CpuKind gLengthKind = CpuKind::Quendle;
}  // namespace

void SelectDisasmTables() { gDecodeKind = gTargetCpuKind; }
void SelectLengthTables() { gLengthKind = gTargetCpuKind; }
const DisasmTableSet& SelectedDecodeTables() { return DisasmTablesFor(gDecodeKind); }
const DisasmTableSet& SelectedLengthTables() { return DisasmTablesFor(gLengthKind); }
CpuKind SelectedDecodeKind() { return gDecodeKind; }

namespace {
// Goes back to the start-up kind, not to gTargetCpuKind, so a Z180 compile has to select its
// tables again after a reset.
void ResetSelectedTables() { gDecodeKind = gLengthKind = CpuKind::Quendle; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kIsa, StateLife::kRun, "isa/decode_tables", ResetSelectedTables);
}  // namespace
