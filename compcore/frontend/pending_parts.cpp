// The front end's later parts as far as they exist: function declarators are
// declared (with their prototype parameters) and every function definition
// is reported as not compiled, its body passed over; initialiser values are
// constants of the constant evaluator, string literals, and addresses of
// static objects and functions.
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

#include "codegen/function_chains.h"
#include "compcore/frontend/declarations.h"
#include "compcore/frontend/front_end_parts.h"
#include "compcore/frontend/front_end_state.h"
#include "compcore/frontend/function_compiler.h"
#include "compcore/frontend/literal_text.h"
#include "compcore/frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/build_flags.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

namespace {

// Rank of the literal types, for the type of a constant expression.
int Rank(i16 type) {
  // Unsigned long has no case of its own and gets the highest rank through the default.
  switch (type) {
    case kTypeChar: return 0;
    case kTypeInt: return 1;
    case kTypeUnsigned: return 2;
    case kTypeLong: return 3;
    default: return 4;
  }
}

// The type of one number literal from its spelling and value.
i16 NumberType(const std::string& digits, const std::string& suffix, bool decimal) {
  bool l = suffix.find_first_of("lL") != std::string::npos;
  bool u = suffix.find_first_of("uU") != std::string::npos;
  u64 v = 0;
  // A lone "0" comes in as decimal, so base 8 is left for a leading 0 with further digits.
  int base = decimal ? 10 : (digits.size() > 1 && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 8;
  // from_chars does not accept the prefix "0x", so it is stepped over.
  const char* begin = digits.data() + (base == 16 ? 2 : 0);
  std::from_chars(begin, digits.data() + digits.size(), v, base);
  if (u) return l || v > 0xFFFF ? kTypeUnsignedLong : kTypeUnsigned;
  if (l) return v > 0x7FFFFFFF ? kTypeUnsignedLong : kTypeLong;
  if (v <= 0x7FFF) return kTypeInt;
  // Only hexadecimal and octal literals may become unsigned without a suffix: 0x9C40 is unsigned,
  // but the same value written as 40000 is long.
  if (!decimal && v <= 0xFFFF) return kTypeUnsigned;
  return v <= 0x7FFFFFFF ? kTypeLong : kTypeUnsignedLong;
}

// The value's text up to ',', ';' or '}' outside brackets, on this line.
std::string ValueText() {
  // Only looks ahead; the cursor stays where it is, and PassValueText moves it later. In "(1,2),
  // 3" the first comma is within brackets, so the text is "(1,2)".
  std::string text;
  int depth = 0;
  char quote = 0;
  for (const char* p = gSrcCursor; *p != 0; ++p) {
    char c = *p;
    if (quote != 0) {
      // An escaped character is copied along with its backslash, so that \' or \" does not end the
      // literal.
      if (c == '\\' && p[1] != 0) {
        text.push_back(c);
        c = *++p;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (depth <= 0 && (c == ',' || c == ';' || c == '}')) {
      break;
    }
    text.push_back(c);
  }
  return text;
}

// The type of a constant expression: the widest of its literals; a lone
// character literal is a char. Float when a number has a point or exponent.
i16 ConstantType(const std::string& text, bool* isFloat) {
  *isFloat = false;
  // Int is the least an expression gets, so a character literal within a larger one does not
  // narrow it.
  i16 type = kTypeInt;
  std::string trimmed = text;
  while (!trimmed.empty() && IsBlankChar(trimmed.back())) trimmed.pop_back();
  if (trimmed.size() >= 3 && trimmed.front() == '\'' && trimmed.back() == '\'') return kTypeChar;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // Character literals are passed over, so that a digit inside one is not taken for a number.
    if (c == '\'') {
      for (++i; i < text.size() && text[i] != '\''; ++i)
        if (text[i] == '\\') ++i;
      ++i;
      continue;
    }
    // Names are passed over whole; otherwise the digits of "x10" would count as a literal.
    if (IsIdentStart(c)) {
      while (i < text.size() && IsIdentChar(text[i])) ++i;
      continue;
    }
    if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')) {
      size_t start = i;
      bool hex = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
      if (hex) i += 2;
      // A sign belongs to the number only after an exponent's e, as in 1e-5. Hexadecimal is
      // excluded, because in 0x1E+2 the E is a digit and the + an operator.
      while (i < text.size() && (std::isxdigit(static_cast<unsigned char>(text[i])) || (!hex && text[i] == '.') ||
                                 (!hex && (text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
        ++i;
      std::string digits = text.substr(start, i - start);
      size_t suffixStart = i;
      while (i < text.size() && IsIdentChar(text[i])) ++i;
      std::string suffix = text.substr(suffixStart, i - suffixStart);
      if (!hex && (digits.find_first_of(".eE") != std::string::npos || suffix == "f" || suffix == "F")) {
        *isFloat = true;
        // One float literal decides the type, whatever else the expression holds.
        return kTypeFloat;
      }
      i16 t = NumberType(digits, suffix, !hex && !(digits.size() > 1 && digits[0] == '0'));
      // The highest rank wins: in "1 + 70000" the long literal makes the expression long.
      if (Rank(t) > Rank(type)) type = t;
      continue;
    }
    ++i;
  }
  return type;
}

// A float literal with an optional sign: the IEEE single bits.
bool FloatValue(const std::string& text, i32* bits) {
  // Blanks are dropped first, so that a sign may stand apart from its number.
  std::string t;
  for (char c : text)
    if (!IsBlankChar(c)) t.push_back(c);
  while (!t.empty() && (t.back() == 'f' || t.back() == 'F')) t.pop_back();
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole text must be one literal: "1.0+2.0" stops at the second sign and fails.
  if (ec != std::errc() || end != t.data() + t.size()) return false;
  auto f = static_cast<float>(d);
  // Copies the bit pattern and does not convert: 1.5 gives 0x3FC00000.
  std::memcpy(bits, &f, sizeof f);
  return true;
}

void PassValueText(size_t length) {
  for (size_t i = 0; i < length && *gSrcCursor != 0; ++i) ConsumeChar();
}

SymbolEntry* FindName(const char* name) {
  SymbolEntry* e = LookupSymbol(name, 0, &gLocalSymTable);
  return e != nullptr ? e : LookupSymbol(name, 0, &gGlobalSymTable);
}

// A name, with '&' before it or an index or offset after it.
InitValue NameValue(bool addressOf) {
  InitValue v;
  char name[kMaxIdentifierBytes + 1];
  SkipBlanks();
  if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) {
    ReportErrorHere(kMsgNotConstant);
    // The rest of the value is passed over after an error, so that the caller goes on at the
    // separator. The returned value keeps its defaults.
    PassValueText(ValueText().size());
    return v;
  }
  SymbolEntry* e = FindName(name);
  if (e == nullptr) {
    ReportErrorHere(kMsgUnknownName, name);
    PassValueText(ValueText().size());
    return v;
  }
  // An enum constant is a value without an address, so it is settled before the address forms
  // below.
  if (e->kind == kSymGlobalEnumConst || e->kind == kSymLocalEnumConst) {
    v.kind = InitValue::kConstant;
    v.type = kTypeInt;
    v.value = e->value;
    return v;
  }
  u32 nearest = NearestDerivation(static_cast<u32>(e->modifiers));
  // These have no static address, so the value is only marked as one of the frame and its text
  // passed over.
  if (e->kind == kSymAuto || e->kind == kSymRegister) {
    v.kind = InitValue::kFrame;
    PassValueText(ValueText().size());
    return v;
  }
  v.name = e->name;
  v.function = nearest == kDeriveFunction;
  SkipBlanks();
  if (*gSrcCursor == '[') {
    ConsumeChar();
    i32 index = FrontEnd().EvalConstLong();
    ExpectWord("]");
    // The element size recorded with the symbol comes first, and the size of its type is used only
    // when none is recorded. Index 3 with an element size of 2 gives offset 6.
    i16 element = e->elementSize > 0 ? e->elementSize : TypeSize(static_cast<i16>(e->type));
    v.offset = index * element;
    addressOf = addressOf || nearest != kDeriveArray;
  } else if (!addressOf && nearest != kDeriveArray && !v.function) {
    // A plain variable without '&' or an index stands for its contents, which are no constant.
    // Arrays and functions go on, since their name alone is an address.
    v.kind = InitValue::kComputed;
    PassValueText(ValueText().size());
    return v;
  }
  SkipBlanks();
  if (*gSrcCursor == '+' || *gSrcCursor == '-') {
    bool minus = *gSrcCursor == '-';
    ConsumeChar();
    i32 n = FrontEnd().EvalConstLong();
    v.offset += minus ? -n : n;
  }
  v.kind = InitValue::kAddress;
  v.type = static_cast<i16>(e->type);
  // The result is a single pointer level over the symbol's type, for functions too.
  v.modifiers = kDerivePointer;
  return v;
}

class PendingFrontEndParts : public FrontEndParts {
 public:
  int CompileFunctionBody(i16 kind, i16 type, i16 storage, i32 placement) override {
    return CompileFunctionDefinition(kind, type, storage, placement);
  }

  // The first character decides: a quote starts a string literal, '&' or a letter a name, and
  // anything else a constant expression.
  InitValue CompileInitializerValue() override {
    InitValue v;
    SkipBlanks();
    if (*gSrcCursor == '"') {
      ReadStringLiteral(&v.text);
      v.kind = InitValue::kString;
      v.type = kTypeChar;
      v.modifiers = kDeriveArray;
      // The literal is put in the pool only for these compile kinds; for others the label keeps
      // its default and the text alone is returned.
      if (gCompileKind == 0 || gCompileKind == 2) v.label = PoolStringLiteral(v.text);
      return v;
    }
    if (*gSrcCursor == '&') {
      ConsumeChar();
      return NameValue(true);
    }
    if (IsIdentStart(*gSrcCursor)) return NameValue(false);
    // Taken before the evaluator moves the cursor, because the type comes from the spelling while
    // EvalConstLong gives only the 32-bit value.
    std::string text = ValueText();
    bool isFloat = false;
    i16 type = ConstantType(text, &isFloat);
    v.kind = InitValue::kConstant;
    v.type = type;
    if (isFloat) {
      if (!FloatValue(text, &v.value)) {
        ReportErrorHere(kMsgNotConstant);
        v.kind = InitValue::kFailed;
      }
      // FloatValue works on the copied text, so the source still has to be passed over, even after
      // a failure.
      PassValueText(text.size());
      return v;
    }
    if (type == kTypeChar && *gSrcCursor == '\'') {
      // A lone character literal, with the dialect's escapes.
      ConsumeChar();
      // Kept to one unsigned byte: a character code of 0xFF gives 255 and not -1.
      v.value = ReadLiteralChar() & 0xFF;
      if (!TakeChar('\'')) ReportErrorHere(kMsgCharExpected, '\'');
      return v;
    }
    v.value = FrontEnd().EvalConstLong();
    return v;
  }

  // The :: calls the global function; without it the method would call itself.
  void EmitGlobalInitChain() override { ::EmitGlobalInitChain(); }
};

PendingFrontEndParts gPendingParts;
FrontEndParts* gParts = nullptr;

}  // namespace

// The built-in parts answer until others are set, so a caller gets a valid object in either case.
FrontEndParts& Parts() { return gParts != nullptr ? *gParts : gPendingParts; }
// Keeps the pointer only, so the object must stay alive while it is set; null brings the built-in
// parts back, as the run reset does.
void SetFrontEndParts(FrontEndParts* parts) { gParts = parts; }

namespace {
void ResetParts() { gParts = nullptr; }
const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/parts", ResetParts);
}  // namespace
