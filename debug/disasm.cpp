/*
 * Turns target code bytes into instruction text, a length and the answer whether a scan may pass
 * over the instruction. DisassembleInstruction wraps the bytes in a CodeView for Decode, which
 * takes the length from LengthOf, picks a table row by prefix and opcode, and has Operand write
 * the operands that row describes. The index prefix, displacement and pending altd mark travel
 * between these functions in globals, so two decodes must not run at the same time. Symbol names
 * and banks come through gServices, which can be replaced or reset.
 */
#include "debug/disasm.h"

#include <cstring>
#include <string>

#include "debug/disasm_compiler_services.h"
#include "isa/decode_tables.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"

i16 gDisasmIndexPrefix = 0;
i16 gDisasmDisplacement = 0;
// Decode sets this just before it decodes the instruction after an altd byte, so unlike the index
// prefix it must not be cleared on entry to Decode.
i16 gAltdPending = 0;

namespace {

constexpr int kMaxNestedPrefixes = 8;

DisasmServices gServices = CompilerDisasmServices();

const char* const kRegisters[8] = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
// The row is gDisasmIndexPrefix and the column is bits 4-5 of the opcode; column 2 is the one that
// changes with the prefix, which IndexName relies on.
const char* const kPairs[3][4] = {{"bc", "de", "hl", "sp"}, {"bc", "de", "ix", "sp"}, {"bc", "de", "iy", "sp"}};
const char* const kPushPairs[4] = {"bc", "de", "hl", "af"};
const char* const kRestarts[8] = {"00h", "08h", "10h", "18h", "20h", "28h", "30h", "38h"};
// Indexed by bits 3-4 of the opcode, which skip a value: 46 gives 0 and "0", 56 gives 2 and "1",
// 5E gives 3 and "2".
const char* const kInterruptModes[4] = {"0", "", "1", "2"};

// Code bytes of one decode; bytes past the caller's buffer read as 0. The
// view notes how far the bytes that decide the length reach (from the start of
// the whole instruction), so that a decode can tell a cut-off instruction.
class CodeView {
 public:
  CodeView(const u8* code, size_t available, size_t* reach = nullptr, size_t start = 0)
      : code_(code), available_(available), reach_(reach), start_(start) {}
  u8 operator[](size_t i) const { return i < available_ ? code_[i] : 0; }
  // A byte that decides the length.
  u8 Deciding(size_t i) const {
    // The reach counts from the first byte of the whole instruction: byte 0 of a view that starts
    // at 1 makes it 2. It only grows, so nested views can share it.
    if (reach_ != nullptr && start_ + i + 1 > *reach_) *reach_ = start_ + i + 1;
    return (*this)[i];
  }
  CodeView From(size_t offset) const {
    // The code pointer stays put here so that it never moves beyond the buffer, while the start
    // still advances to keep the reach right.
    if (offset >= available_) return CodeView(code_, 0, reach_, start_ + offset);
    return CodeView(code_ + offset, available_ - offset, reach_, start_ + offset);
  }

 private:
  const u8* code_;
  size_t available_;
  size_t* reach_;
  size_t start_;
};

i16 LengthOf(const CodeView& code) {
  const DisasmTableSet& t = SelectedLengthTables();
  // The low four bits are a length or a redirection: 7 sends the lookup to the ED table, 8 and 9
  // to the index table.
  int n = (*t.mainLength)[code.Deciding(0)] & 0x0F;
  if (n == 7) return (*t.edLength)[code.Deciding(1)];
  if (n == 8 || n == 9) {
    int x = (*t.indexLength)[code.Deciding(1)];
    // Nothing indexed follows, so the prefix byte counts as an instruction of its own.
    if (x == 0) return 1;
    return static_cast<i16>(((*t.mainLength)[code[1]] & 0x0F) + x);
  }
  return static_cast<i16>(n);
}

// The logical address with the bank of the current origin. Without an origin
// (the Z180 declares none) the service gives no address back: the logical
// address then stands in bank 0, as a root address does.
ADDR24 InCurrentOrigin(u16 logical) {
  if (gServices.addressInCurrentOrigin != nullptr) {
    ADDR24 address = gServices.addressInCurrentOrigin(logical);
    if (Addr24Logical(address) == logical) return address;
  }
  return MakeAddr24(0, logical);
}

const char* IndexName() { return kPairs[gDisasmIndexPrefix][2]; }

std::string Hex(const char* format, unsigned value) { return FormatString(16, format, value); }

std::string Indexed(const char* reg, int displacement) { return FormatString(32, "(%s%+d)", reg, displacement); }

struct OperandText {
  std::string text;
  // False takes away the pass-over answer. Decode heeds it for the first operand, but for a second
  // one only with ex, res and set.
  bool flag = true;
  bool alternate = false;  // an altd mark may follow it
};

// One operand. opcodeAt is the offset of the byte that selected the row.
OperandText Operand(u16 descriptor, ADDR24 address, const CodeView& code, size_t opcodeAt) {
  const int kind = descriptor & 0x0FFF;
  const bool prefixed = gDisasmIndexPrefix != 0;
  const u8 op = code[opcodeAt];
  // Operand bytes are read without noting the reach; when they are missing, the length exceeding
  // the available bytes reveals it.
  const u8 next = code[opcodeAt + 1];
  const u16 word = static_cast<u16>(code[opcodeAt + 1] | code[opcodeAt + 2] << 8);
  const bool indexedForm = prefixed && (descriptor & kOpIndexed) != 0;
  OperandText o;
  switch (kind) {
    case 1: o.text = "af"; break;
    case 2: o.text = "af'"; break;
    case 3: o.text = "de"; o.alternate = !prefixed; break;
    case 4: o.text = IndexName(); o.alternate = !prefixed; o.flag = prefixed; break;
    case 5: o.text = "a"; o.alternate = !prefixed; break;
    case 6: o.text = "(sp)"; o.flag = false; break;
    case 7: o.text = "(c)"; o.flag = false; break;
    // After a prefix the displacement lies between opcode and value: in DD 36 05 7F the opcode is
    // at 1 and the value at 3.
    case 8: o.text = Hex("%02X", prefixed ? code[opcodeAt + 2] : next); break;
    case 9: o.text = Hex("(%02X)", next); o.flag = false; break;
    case 10: {
      // Relative to the end of the two-byte jump, wrapping at 64K: offset FE at 4000 gives 4000
      // again.
      unsigned target = (Addr24Logical(address) + static_cast<i8>(next) + 2) & 0xFFFF;
      o.text = Hex("%04X", target);
      break;
    }
    case 11: {
      // These two opcodes carry a third address byte, the bank; other targets get their bank from
      // the current origin.
      bool longForm = SelectedDecodeKind() == CpuKind::Quendle && (op == 0xC7 || op == 0xCF);
      ADDR24 target = longForm ? Addr24FromParts(Addr24Parts{word, code[opcodeAt + 3]}) : InCurrentOrigin(word);
      const char* name = (descriptor & kOpSymbol) != 0 ? FindSymbolAtAddress(target) : nullptr;
      if (name != nullptr) o.text = name;
      else if (longForm) o.text = FormatString(16, "%0*X%04X", 2, Addr24Bank(target), Addr24Logical(target));
      else o.text = Hex("%04X", word);
      o.flag = !longForm;
      break;
    }
    case 12: o.text = Hex("(%04X)", word); o.flag = false; break;
    case 13: o.text = (op & 0x08) ? "iir" : "eir"; break;
    case 14:
    case 15: {
      // For opcode 7E, kind 14 takes bits 3-5, which give 7 and "a", and kind 15 takes bits 0-2,
      // which give 6 and "(hl)".
      int reg = kind == 14 ? (op >> 3) & 7 : op & 7;
      if (indexedForm) {
        o.text = Indexed(IndexName(), gDisasmDisplacement);
        o.flag = false;
      } else {
        o.text = kRegisters[reg];
        o.alternate = reg != 6;
        o.flag = reg != 4 && reg != 5 && reg != 6;
      }
      break;
    }
    case 16: o.text = kPairs[gDisasmIndexPrefix][(op >> 4) & 3]; o.alternate = !prefixed; break;
    case 17:
      o.text = prefixed ? IndexName() : kPushPairs[(op >> 4) & 3];
      o.alternate = !prefixed;
      o.flag = false;
      break;
    case 18:
      if (indexedForm) o.text = Indexed(IndexName(), gDisasmDisplacement);
      else o.text = std::string("(") + kPairs[gDisasmIndexPrefix][(op >> 4) & 3] + ")";
      o.flag = false;
      break;
    // DF gives index 3 and so "18h".
    case 19: o.text = kRestarts[(op >> 3) & 7]; break;
    // The names lie four characters apart in one string: opcode DA gives index 3, offset 12.
    case 20: o.text = gConditionNames + 4 * ((op >> 3) & 7); break;
    // Only two bits count here: relative jumps 20 to 38 would otherwise land on names 4 to 7
    // instead of 0 to 3.
    case 21: o.text = gConditionNames + 4 * ((op >> 3) & 3); break;
    case 22: o.text = std::string(1, static_cast<char>('0' + ((op >> 3) & 7))); break;
    case 23: o.text = kInterruptModes[(op >> 3) & 3]; break;
    case 24:
      o.text = FormatString(16, "%02X:%04X", next, static_cast<unsigned>(code[opcodeAt + 2] | code[opcodeAt + 3] << 8));
      break;
    case 25: o.text = "sp"; break;
    case 26:
      o.text = prefixed ? "(sp)" : "de'";
      o.flag = !prefixed;
      break;
    case 27:
      o.text = op == 0x46 ? "0" : op == 0x56 ? "1" : op == 0x4E ? "2" : op == 0x5E ? "3" : "?";
      break;
    case 28: o.text = "ip"; break;
    case 29: o.text = "xpc"; break;
    case 30: o.text = Indexed(IndexName(), gDisasmDisplacement); o.flag = false; break;
    case 31: o.text = FormatString(16, "(sp%+d)", gDisasmDisplacement); o.flag = false; break;
    case 32: o.text = "hl"; o.alternate = true; o.flag = false; break;
    case 33: o.text = std::string("(") + IndexName() + ")"; o.flag = false; break;
    case 34: o.text = std::string(kPairs[gDisasmIndexPrefix][(op >> 4) & 3]) + "'"; o.alternate = !prefixed; break;
    case 35: o.text = "bc"; o.alternate = true; break;
    case 36: {
      // The roles differ from IndexName: no prefix means ix, and DD means hl.
      const char* reg = gDisasmIndexPrefix == 0 ? "ix" : gDisasmIndexPrefix == 1 ? "hl" : "iy";
      o.text = Indexed(reg, gDisasmDisplacement);
      o.flag = false;
      break;
    }
    default: break;
  }
  return o;
}

// Appends an operand and, when an altd prefix waits and the operand takes it,
// the alternate mark.
void AppendOperand(std::string& text, const OperandText& o, u16 descriptor, bool last) {
  text += o.text;
  if (!o.alternate || gAltdPending == 0) return;
  u16 stop = last ? kOpNoAltLast : kOpNoAltBeforeNext;
  if ((descriptor & stop) == 0) {
    text += "'";
    // One prefix gives one mark: once the first operand has taken it, the second stays plain.
    gAltdPending = 0;
  }
}

bool Decode(ADDR24 address, const CodeView& code, i16* length, std::string& text) {
  const DisasmTableSet& t = SelectedDecodeTables();
  bool result = true;
  text.clear();
  gDisasmIndexPrefix = 0;
  *length = LengthOf(code);

  size_t at = 0;
  const u8 first = code[0];
  if (first == 0xE4 || first == 0xF4) {
    // On the Quendle the offset after E4 and F4 is signed, so FE is -2; after D4 and C4 it is
    // unsigned, so FE is 254.
    result = false;
    if (SelectedDecodeKind() == CpuKind::Quendle) gDisasmDisplacement = static_cast<i8>(code[1]);
  } else if (first == 0xD4 || first == 0xC4) {
    if (first == 0xD4) result = false;
    if (SelectedDecodeKind() == CpuKind::Quendle) gDisasmDisplacement = code[1];
  } else if (first == 0xDD || first == 0xFD) {
    gDisasmIndexPrefix = first == 0xDD ? 1 : 2;
    at = 1;
    // (sp+n) counts its offset unsigned, with or without a prefix.
    bool stackOffset = SelectedDecodeKind() == CpuKind::Quendle && (code[1] == 0xC4 || code[1] == 0xD4);
    gDisasmDisplacement = stackOffset ? code[2] : static_cast<i8>(code[2]);
  }

  const DisasmRow* row = nullptr;
  if (code[at] == 0xCB) {
    // The displacement comes before the last opcode byte: in DD CB 05 46 this steps over 05, and
    // the row is chosen by 46 at offset 3.
    if (gDisasmIndexPrefix != 0) ++at;
    ++at;
    row = &(*t.cb)[code[at]];
  } else if (gDisasmIndexPrefix == 0 && code[at] == 0xED) {
    ++at;
    row = &(*t.ed)[code[at]];
  } else if (gDisasmIndexPrefix != 0 && (*t.index)[code[at]].mnemonic != kMnUseMain) {
    row = &(*t.index)[code[at]];
  } else {
    row = &(*t.main)[code[at]];
  }
  const u8 opcode = code[at];
  const u8 mnemonic = row->mnemonic;

  text = FormatString(8, "%-6s", t.names[mnemonic]);
  // Other than for ex and ld, the mark goes on the mnemonic and is used up before the operands are
  // written.
  if (SelectedDecodeKind() == CpuKind::Quendle && gAltdPending != 0 && mnemonic != kMnEx && mnemonic != kMnLd) {
    size_t blank = text.find(' ');
    if (blank != std::string::npos) text[blank] = '`';
    gAltdPending = 0;
  }

  if (row->first != 0) {
    OperandText o = Operand(row->first, address, code, at);
    AppendOperand(text, o, row->first, row->second == 0);
    result = result && o.flag;
    if (row->second != 0) {
      text += ",";
      OperandText o2 = Operand(row->second, address, code, at);
      AppendOperand(text, o2, row->second, true);
      if (mnemonic == kMnEx || mnemonic == kMnRes || mnemonic == kMnSet) result = result && o2.flag;
    } else if (mnemonic == kMnAnd || mnemonic == kMnCp || mnemonic == kMnOr || mnemonic == kMnXor) {
      // These only read their operand, so "and (hl)" may be passed over although its operand's
      // flag is false.
      result = true;
    }
  }

  switch (mnemonic) {
    case kMnCall: case kMnDi: case kMnDjnz: case kMnExx: case kMnJp: case kMnJr: case kMnLdd: case kMnLddr:
    case kMnLdi: case kMnLdir: case kMnOtdm: case kMnOtdmr: case kMnOtir: case kMnPush: case kMnRet:
    case kMnReti: case kMnRst:
      result = false;
      break;
    default: break;
  }

  // Nested prefixes are followed a few levels deep; a longer run of prefix
  // bytes shows one prefix a line.
  static int nesting = 0;
  // The static count limits the recursion to eight levels; Level lowers it again on every way out,
  // exceptions included.
  if (SelectedDecodeKind() == CpuKind::Quendle && *length == 1 && nesting < kMaxNestedPrefixes) {
    struct Level {
      Level() { ++nesting; }
      ~Level() { --nesting; }
    } level;
    if (opcode == 0x76) {
      gAltdPending = 1;
      std::string inner;
      i16 innerLength = 0;
      // The inner address moves on by one so that relative jumps come out right: after altd at
      // 4000, the bytes 10 FE jump to 4001.
      Decode(Addr24Add(address, 1), code.From(1), &innerLength, inner);
      *length = static_cast<i16>(1 + innerLength);
      // A cleared flag means the inner text already shows the mark, so the prefix's own name is
      // dropped; otherwise both are shown.
      if (gAltdPending != 0) text += inner;
      else text = inner;
      // A mark nobody took must not leak into the next instruction.
      gAltdPending = 0;
    } else if (opcode == 0xD3 || opcode == 0xDB) {
      std::string inner;
      i16 innerLength = 0;
      Decode(address, code.From(1), &innerLength, inner);
      *length = static_cast<i16>(1 + innerLength);
      // Keeps the prefix name and a single blank of its padding, then the inner instruction.
      text = text.substr(0, text.find(' ') + 1) + inner;
    }
  }
  return result;
}

}  // namespace

bool DisassembleInstruction(ADDR24 address, const u8* code, size_t available, i16* length, char* text,
                            int textSize, bool* cutOff) {
  std::string decoded;
  size_t reach = 0;
  bool result = Decode(address, CodeView(code, available, &reach), length, decoded);
  if (textSize > 0) FormatInto(text, textSize, "%s", decoded.c_str());
  // The length alone is not enough: a lone DD may come out as length 1, but its second byte was
  // needed to decide that, so the reach is 2 with 1 available.
  if (cutOff != nullptr) *cutOff = static_cast<size_t>(*length) > available || reach > available;
  return result;
}

bool DisassembleInstruction(ADDR24 address, const u8* code, i16* length, char* text) {
  // The huge size switches the bounds check off, and text must have room for kDisasmTextSize
  // bytes.
  return DisassembleInstruction(address, code, static_cast<size_t>(-1) / 2, length, text, kDisasmTextSize);
}

// Prefixes that Decode joins to the next instruction are not followed here, so the two lengths can
// differ.
i16 InstructionLength(const u8* code, size_t available) { return LengthOf(CodeView(code, available)); }

i16 InstructionLength(const u8* code) { return LengthOf(CodeView(code, 4)); }

const char* FindSymbolAtAddress(ADDR24 address) {
  if (gServices.symbolAtAddress == nullptr) return nullptr;
  // Window addresses are remapped before the lookup.
  if (Addr24Logical(address) >= gXmemWindowStart && gServices.remapXmemAddress != nullptr)
    address = gServices.remapXmemAddress(address);
  return gServices.symbolAtAddress(address);
}

void SetDisasmServices(const DisasmServices& services) { gServices = services; }

void ResetDisassembler() {
  gDisasmIndexPrefix = 0;
  gDisasmDisplacement = 0;
  gAltdPending = 0;
  gServices = CompilerDisasmServices();
}

namespace {
// Repeats ResetDisassembler; new decoder state has to be reset in both.
void ResetDisassemblerSession() {
  gDisasmIndexPrefix = 0;
  gDisasmDisplacement = 0;
  gAltdPending = 0;
  gServices = CompilerDisasmServices();
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDebug, StateLife::kRun, "debug/disasm",
                                            ResetDisassemblerSession);
}  // namespace
