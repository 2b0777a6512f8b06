#include "compcore/driver/watch_compile.h"

#include <cctype>
#include <string>

#include "compcore/driver/watch_scopes.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"

namespace {

// The instructions both processors share.
enum : u8 {
  kLdHlImm = 0x21,
  kLdHlInd = 0x2A,
  kLdDeImm = 0x11,
  kLdAInd = 0x3A,
  kLdAHl = 0x7E,
  kLdEHl = 0x5E,
  kLdDHl = 0x56,
  kLdHHl = 0x66,
  kIncHl = 0x23,
  kExDeHl = 0xEB,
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
constexpr u16 kResultBytes = 10;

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
    Word(code, kLdDeIndEd, static_cast<u16>(at + 2));
    return;
  } else {
    Word(code, kLdHlImm, 0);  // a struct or union: no value
  }
  Word(code, kLdDeImm, 0);
}

// The value of the variable at HL (its address: arrays and functions) into DE:HL.
void LoadValueAtHl(std::vector<u8>& code, i16 type, i32 modifiers) {
  const i32 level = modifiers & 3;
  if (level == kDeriveArray || level == kDeriveFunction) {
    // the address itself
  } else if (level == kDerivePointer || type == kTypeInt || type == kTypeUnsigned) {
    code.insert(code.end(), {kLdAHl, kIncHl, kLdHHl, kLdLA});
  } else if (type == kTypeChar) {
    code.insert(code.end(), {kLdAHl, kLdLA, kLdHImm, 0});
  } else if (type == kTypeLong || type == kTypeUnsignedLong || type == kTypeFloat) {
    code.insert(code.end(), {kLdEHl, kIncHl, kLdDHl, kIncHl, kLdAHl, kIncHl, kLdHHl, kLdLA, kExDeHl});
    return;
  } else {
    Word(code, kLdHlImm, 0);
  }
  Word(code, kLdDeImm, 0);
}

// Pushes the result (value in DE:HL), calls the watch entry and returns.
void FinishWatchCode(std::vector<u8>& code, i16 type, i32 modifiers, u16 watchEntry) {
  code.push_back(kPushDe);
  code.push_back(kPushHl);
  const u32 m = static_cast<u32>(modifiers);
  Word(code, kLdHlImm, m >> 16);
  code.push_back(kPushHl);
  Word(code, kLdHlImm, m & 0xFFFF);
  code.push_back(kPushHl);
  Word(code, kLdHlImm, static_cast<u32>(type & 0xFF) << 8);
  code.push_back(kPushHl);
  Word(code, kCall, watchEntry);
  Word(code, kLdHlImm, kResultBytes);
  code.push_back(kAddHlSp);
  code.push_back(kLdSpHl);
  code.push_back(kRet);
}

// The return address the board pushes when it calls the watch code.
constexpr u16 kCallFrame = 2;

}  // namespace

WatchCode CompileWatchExpression(const char* expression, ADDR24 pc) {
  WatchCode out;
  const std::string name = Trimmed(expression);
  if (!IsName(name)) return out;
  SymbolEntry* watchEntry =
      gGlobalSymTable.slots.empty() ? nullptr : LookupSymbol("dkDoWatchExpression", 0, &gGlobalSymTable);
  if (watchEntry == nullptr) {
    out.status = WatchCompileStatus::kNoWatchEntry;
    return out;
  }
  std::string function;
  ADDR24 scope = 0;
  const bool inFunction = WatchScopeAt(pc, &function, &scope);
  if (const WatchLocal* local = inFunction ? FindWatchLocal(function, name) : nullptr) {
    std::vector<u8>& code = out.code;
    if (local->automatic) {
      Word(code, kLdHlImm, static_cast<u16>(local->spOffset + kCallFrame));
      code.push_back(kAddHlSp);
      out.result = 2;
      out.scope = scope;
    } else {
      Word(code, kLdHlImm, Addr24Logical(local->address));
      out.result = 1;
    }
    LoadValueAtHl(code, local->type, local->modifiers);
    FinishWatchCode(code, local->type, local->modifiers, Addr24Logical(watchEntry->address));
    out.status = WatchCompileStatus::kCompiled;
    return out;
  }
  SymbolEntry* entry = LookupSymbol(name.c_str(), 0, &gGlobalSymTable);
  if (entry == nullptr || !IsStaticStorage(*entry)) {
    out.status = WatchCompileStatus::kUnknownName;
    return out;
  }
  // The result on the stack, lowest byte first: 0, type code, modifiers, value.
  std::vector<u8>& code = out.code;
  LoadValue(code, *entry);
  FinishWatchCode(code, static_cast<i16>(entry->type), entry->modifiers, Addr24Logical(watchEntry->address));
  out.status = WatchCompileStatus::kCompiled;
  out.result = 1;
  return out;
}
