// Decode tables of both processor kinds: mnemonic names, opcode pages and
// length tables.
#pragma once

#include <array>

#include "isa/cpu_kind.h"
#include "platform/types.h"

// Mnemonic indices (the Quendle reuses the Z180 places of instructions it
// lacks for its own).
enum DisasmMnemonic : u8 {
  kMnAdc = 0, kMnAdd, kMnAnd, kMnBit, kMnCall, kMnCcf, kMnCp, kMnCpd, kMnCpdr, kMnCpi, kMnCpir, kMnCpl,
  kMnDaa, kMnDec, kMnDi, kMnDjnz, kMnEi, kMnEx, kMnExx, kMnHalt, kMnIm, kMnIn, kMnIn0, kMnInc, kMnInd,
  kMnIndr, kMnIni, kMnInir, kMnJp, kMnJr, kMnLd, kMnLdd, kMnLddr, kMnLdi, kMnLdir, kMnMlt, kMnNeg, kMnNop,
  kMnOr, kMnOtdr, kMnOtdm, kMnOtdmr, kMnOtir, kMnOtim, kMnOtimr, kMnOut, kMnOut0, kMnOutd, kMnOuti, kMnPop,
  kMnPush, kMnRes, kMnRet, kMnReti, kMnRetn, kMnRl, kMnRla, kMnRlc, kMnRlca, kMnRld, kMnRr, kMnRra, kMnRrc,
  kMnRrca, kMnRrd, kMnRst, kMnSbc, kMnScf, kMnSet, kMnSla, kMnSlp, kMnSra, kMnSrl, kMnSub, kMnTst,
  kMnTstio, kMnXor, kMnBad,
  kMnUseMain = 78,  // in an index page: use the main page's row
  // Quendle names in Z180 places
  kMnBool = kMnDaa, kMnMul = kMnDi, kMnIoi = kMnEi, kMnIoe = kMnHalt, kMnAltd = kMnIm, kMnLdp = kMnIn,
  kMnIpset = kMnInd, kMnIpres = kMnIndr, kMnLret = kMnOtdm, kMnLcall = kMnOtdmr, kMnLjp = kMnOtir,
};

inline constexpr int kDisasmMnemonicCount = 78;

// Operand descriptor: kind in bits 0-11 and these flags.
inline constexpr u16 kOpNoAltBeforeNext = 0x1000;
inline constexpr u16 kOpSymbol = 0x2000;
inline constexpr u16 kOpIndexed = 0x4000;
inline constexpr u16 kOpNoAltLast = 0x8000;

struct DisasmRow {
  u8 mnemonic = kMnBad;
  u16 first = 0;   // operand descriptors, 0 none
  u16 second = 0;
};
using DisasmPage = std::array<DisasmRow, 256>;
using LengthTable = std::array<u8, 256>;

struct DisasmTableSet {
  const char* const* names;  // 78 mnemonic names
  const DisasmPage* main;
  const DisasmPage* index;
  const DisasmPage* ed;
  const DisasmPage* cb;
  const LengthTable* mainLength;
  const LengthTable* indexLength;
  const LengthTable* edLength;
};

const DisasmTableSet& DisasmTablesFor(CpuKind kind);

// The tables the decoder uses and the length tables, switched to the
// processor kind of the compile by SelectDisasmTables and SelectLengthTables.
void SelectDisasmTables();
void SelectLengthTables();
const DisasmTableSet& SelectedDecodeTables();
const DisasmTableSet& SelectedLengthTables();
CpuKind SelectedDecodeKind();
