/*
 * Turns a plain variable name into a short machine-code routine that reports its value. The name
 * is trimmed, checked and looked up in the global table, then LoadValue emits the load into DE:HL
 * by type. The caller's code pushes value, modifiers and type as one record, calls the watch
 * entry, drops the record and returns. A failed step returns early with its status and no code.
 */
#include "compcore/driver/watch_compile.h"

#include <cctype>
#include <string>

#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"

namespace {

// The instructions both processors share.
enum : u8 {
  kLdHlImm = 0x21,
  kLdHlInd = 0x2A,
  kLdDeImm = 0x11,
  kLdAInd = 0x3A,
  kLdLA = 0x6F,
  kLdHImm = 0x26,
  kPrefixEd = 0xED,
  kLdDeIndEd = 0x5B,
  kPushDe = 0xD5,
  kPushHl = 0xE5,
  kCall = 0xCD,
  kAddHlSp = 0x39,
  kLdSpHl = 0xF9,
  kRet = 0xC9,
};
// Five pushes of two bytes each; this must change with the number of pushes.
constexpr u16 kResultBytes = 10;

// Appends the operand low byte first and drops bits above 16: opcode 0x21 with 0x1234 gives 21 34
// 12.
void Word(std::vector<u8>& code, u8 op, u32 value) {
  code.push_back(op);
  code.push_back(static_cast<u8>(value));
  code.push_back(static_cast<u8>(value >> 8));
}

std::string Trimmed(const char* text) {
  std::string s(text);
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool IsStaticStorage(const SymbolEntry& e) {
  return e.kind == kSymGlobal || e.kind == kSymStatic || e.kind == kSymFileStatic || e.kind == kSymExtern;
}

// The value into DE:HL.
void LoadValue(std::vector<u8>& code, const SymbolEntry& e) {
  const u16 at = Addr24Logical(e.address);
  const i32 level = e.modifiers & 3;
  // The derivation is tested before the base type, so an array of long yields its address and a
  // pointer to char is read as a whole word.
  if (level == kDeriveArray || level == kDeriveFunction) {
    Word(code, kLdHlImm, at);
  } else if (level == kDerivePointer || e.type == kTypeInt || e.type == kTypeUnsigned) {
    Word(code, kLdHlInd, at);
  } else if (e.type == kTypeChar) {
    Word(code, kLdAInd, at);
    code.push_back(kLdLA);
    code.push_back(kLdHImm);
    code.push_back(0);
  } else if (e.type == kTypeLong || e.type == kTypeUnsignedLong || e.type == kTypeFloat) {
    Word(code, kLdHlInd, at);
    code.push_back(kPrefixEd);
    // The high word lies two bytes above the low one; returning here keeps the zero load below
    // from overwriting it.
    Word(code, kLdDeIndEd, static_cast<u16>(at + 2));
    return;
  } else {
    Word(code, kLdHlImm, 0);  // a struct or union: no value
  }
  // Shorter values are zero-extended, so an int of -1 arrives as 0x0000FFFF in DE:HL.
  Word(code, kLdDeImm, 0);
}

}  // namespace

WatchCode CompileWatchExpression(const char* expression) {
  WatchCode out;
  const std::string name = Trimmed(expression);
  if (!IsName(name)) return out;
  // With no slots in the table the lookup is skipped and the name counts as unknown.
  SymbolEntry* entry = gGlobalSymTable.slots.empty() ? nullptr : LookupSymbol(name.c_str(), 0, &gGlobalSymTable);
  if (entry == nullptr || !IsStaticStorage(*entry)) {
    out.status = WatchCompileStatus::kUnknownName;
    return out;
  }
  SymbolEntry* watchEntry = LookupSymbol("dkDoWatchExpression", 0, &gGlobalSymTable);
  if (watchEntry == nullptr) {
    out.status = WatchCompileStatus::kNoWatchEntry;
    return out;
  }
  // The result on the stack, lowest byte first: 0, type code, modifiers, value.
  std::vector<u8>& code = out.code;
  LoadValue(code, *entry);
  // The stack grows downward, so the record is pushed from its end and high words go before low
  // ones.
  code.push_back(kPushDe);
  code.push_back(kPushHl);
  const u32 modifiers = static_cast<u32>(entry->modifiers);
  Word(code, kLdHlImm, modifiers >> 16);
  code.push_back(kPushHl);
  Word(code, kLdHlImm, modifiers & 0xFFFF);
  code.push_back(kPushHl);
  // The type goes in the high byte: type 3 pushes 0x0300, stored as 00 03.
  Word(code, kLdHlImm, static_cast<u32>(entry->type & 0xFF) << 8);
  code.push_back(kPushHl);
  Word(code, kCall, Addr24Logical(watchEntry->address));
  // Adding SP to 10 and loading the sum back discards the record, so that ret finds its return
  // address on top.
  Word(code, kLdHlImm, kResultBytes);
  code.push_back(kAddHlSp);
  code.push_back(kLdSpHl);
  code.push_back(kRet);
  out.status = WatchCompileStatus::kCompiled;
  out.result = 1;
  return out;
}
