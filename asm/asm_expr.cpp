/*
 * Evaluates the expressions in assembly operands and defines the labels and equates they use. An
 * Evaluator pulls tokens from the shared scanner gAsmScan and keeps two stacks, one of values and
 * one of operators whose levels decide when they are applied; it leaves the token behind the
 * expression current for the caller. EvalAsmExpression turns a name still undefined into a
 * reference, while EvalAsmExpressionDefined only hands that name back. Defining a global label
 * also closes the previous map entry and opens a new one.
 */
#include "asm/asm_expr.h"

#include <memory>
#include <vector>

#include "asm/asm_line.h"
#include "asm/asm_names.h"
#include "asm/prepared_line.h"
#include "asm/asm_other_cpu.h"
#include "asm/asm_scanner.h"
#include "asm/assembler_host.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/map_file.h"
#include "image/memory_map.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

i32 gAsmLocalsBase = 0;
i32 gAsmReturnValueOffset = 0;
std::string gCurrentMapLabel;
void (*gMapFunctionEntryHook)(const std::string&, ADDR24) = nullptr;
void (*gMapFunctionEndHook)(ADDR24) = nullptr;

namespace {

constexpr u32 kMask24 = 0xFFFFFF;

enum class Op { Add, Sub, Mul, Div, Mod, And, Or, Xor, Shl, Shr, Not, Neg };

// level is the operator's precedence plus 5 for each open parenthesis, so an operator inside
// parentheses outranks those outside: in 2*(3+4) the * gets 3 and the + gets 2 + 5 = 7.
struct StackedOp {
  Op op;
  int level;
};

bool IsUnary(Op op) { return op == Op::Not || op == Op::Neg; }

// The operand and operator stacks of an expression, kept from expression to
// expression so that evaluating one needs no allocation; an expression
// evaluated while another is (through a name) gets stacks of its own.
struct EvalStacks {
  std::vector<u32> values;
  std::vector<StackedOp> ops;
};
std::vector<std::unique_ptr<EvalStacks>> gFreeEvalStacks;

// Takes a pair of stacks off the free list and puts it back cleared, which keeps the vectors'
// capacity. While on loan the pair is not in the list, so a nested evaluation cannot disturb it.
class EvalStacksLoan {
 public:
  EvalStacksLoan() {
    if (gFreeEvalStacks.empty()) {
      stacks_ = std::make_unique<EvalStacks>();
    } else {
      stacks_ = std::move(gFreeEvalStacks.back());
      gFreeEvalStacks.pop_back();
    }
  }
  ~EvalStacksLoan() {
    stacks_->values.clear();
    stacks_->ops.clear();
    gFreeEvalStacks.push_back(std::move(stacks_));
  }
  EvalStacksLoan(const EvalStacksLoan&) = delete;
  EvalStacksLoan& operator=(const EvalStacksLoan&) = delete;

  EvalStacks& stacks() const { return *stacks_; }

 private:
  std::unique_ptr<EvalStacks> stacks_;
};

class Evaluator {
 public:
  Evaluator(ADDR24 location, u16 kind, bool recordReference)
      : location_(location), kind_(kind), record_(recordReference) {}

  ADDR24 Run();
  bool undefined() const { return !pending_.empty(); }
  const std::string& pending() const { return pending_; }

 private:
  void PushOperand(u32 v);
  void PushOperator(Op op, int baseLevel);
  void Apply(const StackedOp& op);
  void ApplyDownTo(int level);
  bool ReadOperand();
  bool ReadCharConstant(u32* value);
  u32 ResolveName(const std::string& name, bool* endsExpression);
  void ReadBracketGroups();

  ADDR24 location_;
  u16 kind_;
  bool record_;
  // Must stay declared before values_ and ops_: members are initialised in declaration order, and
  // those two references point into the loaned stacks.
  EvalStacksLoan stacks_;
  std::vector<u32>& values_ = stacks_.stacks().values;
  std::vector<StackedOp>& ops_ = stacks_.stacks().ops;
  int depth_ = 0;
  bool expectOperand_ = true;
  bool afterSign_ = false;
  std::string pending_;
  // The struct or union whose members names may denote (0: none), and the
  // size of the symbol found last.
  i32 memberContext_ = 0;
  bool symbolFound_ = false;
  u32 lastSize_ = 0;
  bool ended_ = false;
};

// The precedence of an operator; it must stay below 5, the step for a parenthesis. Unlike in C, &
// ranks with * and /, and | and ^ rank with + and -: 6 & 3 + 1 is (6 & 3) + 1 = 3.
int LevelOf(Op op) {
  switch (op) {
    case Op::Not:
    case Op::Neg:
      return 4;
    case Op::Mul:
    case Op::Div:
    case Op::Mod:
    case Op::And:
      return 3;
    case Op::Add:
    case Op::Sub:
    case Op::Xor:
    case Op::Or:
      return 2;
    case Op::Shl:
    case Op::Shr:
      return 1;
  }
  return 0;
}

void Evaluator::PushOperand(u32 v) {
  values_.push_back(v & kMask24);
  expectOperand_ = false;
  afterSign_ = false;
}

// A binary operator first applies the waiting ones of its own or a higher level, so equal levels
// group from the left: in 10-3-2 the second minus applies the first, giving 7 and then 5. A unary
// operator applies nothing, as its operand is still to be read.
void Evaluator::PushOperator(Op op, int baseLevel) {
  int level = baseLevel + 5 * depth_;
  if (!IsUnary(op)) ApplyDownTo(level);
  ops_.push_back(StackedOp{op, level});
}

void Evaluator::ApplyDownTo(int level) {
  while (!ops_.empty() && ops_.back().level >= level) {
    StackedOp top = ops_.back();
    ops_.pop_back();
    Apply(top);
  }
}

void Evaluator::Apply(const StackedOp& op) {
  if (IsUnary(op.op)) {
    if (values_.empty()) return;
    u32& v = values_.back();
    v = (op.op == Op::Not ? ~v : 0u - v) & kMask24;
    return;
  }
  // Too few values means that an operand was missing, which Run has reported; the operator is then
  // dropped.
  if (values_.size() < 2) return;
  u32 b = values_.back();
  values_.pop_back();
  u32 a = values_.back();
  u32 r = 0;
  switch (op.op) {
    case Op::Add:
      r = a + b;
      break;
    case Op::Sub:
      r = a - b;
      break;
    case Op::Mul:
      // The low 32 bits of the signed product, computed without overflow.
      r = a * b;
      break;
    case Op::Div:
    case Op::Mod:
      // Operands are unsigned 24-bit values, so a negative one divides as a large number: 1 * -4 /
      // 2 divides 0xFFFFFC and gives 0x7FFFFE. A zero divisor is reported and yields 0, so
      // evaluation goes on.
      if (b == 0) {
        ReportAsmError(kMsgDivisionByZero);
        r = 0;
      } else {
        r = op.op == Op::Div ? a / b : a % b;
      }
      break;
    case Op::And:
      r = a & b;
      break;
    case Op::Or:
      r = a | b;
      break;
    case Op::Xor:
      r = a ^ b;
      break;
    case Op::Shl:
      // The count is taken modulo 32 because shifting a 32-bit value by 32 or more is undefined; a
      // count of 33 shifts by 1.
      r = a << (b % 32);
      break;
    case Op::Shr:
      r = a >> (b % 32);
      break;
    default:
      break;
  }
  values_.back() = r & kMask24;
}

// Reads one escape sequence or plain character of a character constant.
u32 ReadLiteralCharAt(const char** p) {
  const char* s = *p;
  if (*s != '\\') {
    *p = s + 1;
    // A plain character is sign-extended, unlike an escape: the byte 0xE9 becomes 0xFFFFE9 once
    // masked to 24 bits, while \xE9 stays 0xE9.
    return static_cast<u32>(static_cast<i32>(static_cast<signed char>(*s)));
  }
  ++s;
  char c = *s++;
  u32 v = 0;
  switch (c) {
    case 'n':
      v = '\n';
      break;
    case 't':
      v = '\t';
      break;
    case 'r':
      v = '\r';
      break;
    case 'a':
      v = '\a';
      break;
    case 'b':
      v = '\b';
      break;
    case 'f':
      v = '\f';
      break;
    case 'v':
      v = '\v';
      break;
    case 'x':
      // Takes as many hex digits as follow and keeps the low byte: \x141 gives 0x41.
      while ((*s >= '0' && *s <= '9') || ((*s | 0x20) >= 'a' && (*s | 0x20) <= 'f')) {
        v = v * 16 + static_cast<u32>(*s <= '9' ? *s - '0' : (*s | 0x20) - 'a' + 10);
        ++s;
      }
      v &= 0xFF;
      break;
    default:
      if (c >= '0' && c <= '7') {
        v = static_cast<u32>(c - '0');
        for (int i = 0; i < 2 && *s >= '0' && *s <= '7'; ++i) v = v * 8 + static_cast<u32>(*s++ - '0');
        v &= 0xFF;
      } else if (c == 0) {
        // The text ends right after the backslash: the step back keeps the pointer on the
        // terminating zero, where callers stop.
        --s;
      } else {
        v = static_cast<u8>(c);
      }
  }
  *p = s;
  return v;
}

// Reads the raw text at the cursor and leaves the cursor behind the closing quote, so the caller
// must fetch the next token itself. A faulty constant is reported but still yields a value.
bool Evaluator::ReadCharConstant(u32* value) {
  // The scanner stands behind the opening quote.
  const char* p = gAsmScan.cursor;
  if (*p == '\'' || *p == 0) {
    ReportAsmError(kMsgUnterminatedString);
    if (*p == '\'') ++p;
    gAsmScan.cursor = p;
    *value = 0;
    return true;
  }
  // The backslash is tested first, or '\n' would match the two-character form below. That form
  // puts the first character in the high byte: 'ab' is 256*97 + 98 = 24930.
  if (*p == '\\') {
    *value = ReadLiteralCharAt(&p);
  } else if (p[1] != '\'' && p[1] != 0 && p[2] == '\'') {
    i32 hi = static_cast<signed char>(p[0]);
    i32 lo = static_cast<signed char>(p[1]);
    *value = static_cast<u32>(256 * hi + lo);
    p += 2;
  } else {
    *value = ReadLiteralCharAt(&p);
  }
  if (*p == '\'') {
    ++p;
  } else {
    ReportNumbered(AsmSeverity::Error, kMsgCharExpected, AsmTokenColumn(), '\'');
    while (*p != 0 && *p != '\'') ++p;
    if (*p == '\'') ++p;
  }
  gAsmScan.cursor = p;
  return true;
}

// Returns a name's value and updates the state that later names depend on: memberContext_,
// symbolFound_ and lastSize_. The order of the tests decides which meaning wins; a name that fits
// none counts as 0 and becomes the pending one.
u32 Evaluator::ResolveName(const std::string& name, bool* endsExpression) {
  if (name[0] == '@') {
    std::string rest = name.substr(1);
    for (char& c : rest) c = static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
    if (rest == "SP") return static_cast<u32>(gAsmLocalsBase);
    if (rest == "PC") return Addr24Logical(location_);
    if (rest == "RETVAL") return static_cast<u32>(gAsmReturnValueOffset);
    if (rest == "LENGTH") {
      // Depends on the names before it in the expression: the struct whose members are open, else
      // the symbol found last, else 0.
      if (memberContext_ != 0) return AsmNames().StructSize(memberContext_);
      return symbolFound_ ? lastSize_ : 0;
    }
    ReportAsmError(kMsgUnknownAtName);
    return 0;
  }
  if (name == "base_addr" || name == "logical_addr") {
    bool undefined = false;
    std::string innerName;
    // The inner evaluation takes everything behind the word: base_addr(x)+1 evaluates (x)+1 and
    // then takes the bank. When recording, it notes its own reference and pending_ stays
    // untouched, so the name is not recorded twice.
    NextAsmToken();
    ADDR24 v = 0;
    if (record_) {
      // The pending reference of the inner expression stores the bank byte, or
      // the (remapped) address.
      u16 inner = name == "base_addr" ? static_cast<u16>((kind_ & ~kRefByte) | kRefBankOnly)
                                      : static_cast<u16>(kind_ | kRefRemapRoot);
      v = EvalAsmExpression(location_, inner, 0, false, 0);
    } else {
      v = EvalAsmExpressionDefined(&undefined, &innerName);
      if (undefined && pending_.empty()) pending_ = innerName;
    }
    *endsExpression = true;
    return name == "base_addr" ? Addr24Bank(v) : v;
  }
  AsmOperandName found;
  if (AsmNames().LookupOperand(name, memberContext_, &found)) {
    if (found.structType != 0) memberContext_ = found.structType;
    symbolFound_ = true;
    lastSize_ = found.size;
    return found.value;
  }
  // A tag counts as 0 and only opens its members to the names behind it.
  if (i32 tag = AsmNames().StructTag(name); tag != 0) {
    memberContext_ = tag;
    return 0;
  }
  if (!pending_.empty()) ReportAsmError(kMsgTwoUndefinedNames);
  pending_ = name;
  return 0;
}

// [name]...: each group names a struct or union symbol whose members the
// names that follow may denote; the token behind the last group (the +
// before the member name) is passed over.
void Evaluator::ReadBracketGroups() {
  while (gAsmScan.token == '[') {
    NextAsmToken();
    AsmOperandName found;
    bool named = gAsmScan.token == kTokIdent && AsmNames().LookupOperand(gAsmScan.text, memberContext_, &found) &&
                 found.structType != 0;
    if (named) {
      memberContext_ = found.structType;
    } else {
      ReportAsmError(kMsgUnknownStructName);
    }
    NextAsmToken();
    if (gAsmScan.token != ']') {
      ReportAsmError(kMsgCloseBracketExpected);
      break;
    }
    NextAsmToken();
  }
  if (gAsmScan.token != kTokEnd) NextAsmToken();
}

bool Evaluator::ReadOperand() {
  i16 t = gAsmScan.token;
  if (t == kTokNumber) {
    PushOperand(static_cast<u32>(gAsmScan.value));
    NextAsmToken();
    return true;
  }
  if (t == '\'') {
    u32 v = 0;
    ReadCharConstant(&v);
    PushOperand(v);
    NextAsmToken();
    return true;
  }
  if (t == kTokIdent) {
    std::string name = gAsmScan.text;
    bool ends = false;
    u32 v = ResolveName(name, &ends);
    PushOperand(v);
    // The inner expression has already moved the scanner behind itself; fetching another token
    // would lose one.
    if (ends) {
      ended_ = true;
      return true;
    }
    NextAsmToken();
    return true;
  }
  return false;
}

// Alternates between expecting an operand and an operator. A closing parenthesis only lowers
// depth_; the operators inside wait for one of a lower level: in (3+4)*2 the + stands at 7, so
// pushing * at 3 applies it first, and the result is 14.
ADDR24 Evaluator::Run() {
  // A leading sign at the start.
  auto leadingSign = [this]() {
    if (gAsmScan.token == '+') {
      NextAsmToken();
    } else if (gAsmScan.token == '-') {
      // A leading minus is a subtraction from 0 at the level of +, so -7/2 divides first: 0 - 3 =
      // 0xFFFFFD. A minus before a later operand is Neg, which binds tighter than the division.
      values_.push_back(0);
      expectOperand_ = false;
      PushOperator(Op::Sub, 2);
      expectOperand_ = true;
      afterSign_ = true;
      NextAsmToken();
    }
  };
  leadingSign();
  while (!ended_) {
    i16 t = gAsmScan.token;
    if (expectOperand_) {
      if (t == '(') {
        ++depth_;
        NextAsmToken();
        leadingSign();
        continue;
      }
      if (t == '[') {
        ReadBracketGroups();
        continue;
      }
      if (t == '+' || t == '-') {
        if (afterSign_) ReportAsmError(kMsgMisplacedOperand);
        if (t == '-') PushOperator(Op::Neg, 4);
        afterSign_ = true;
        NextAsmToken();
        continue;
      }
      if (t == '~') {
        if (afterSign_) ReportAsmError(kMsgMisplacedOperand);
        PushOperator(Op::Not, 4);
        afterSign_ = true;
        NextAsmToken();
        continue;
      }
      if (ReadOperand()) continue;
      // The expression ends where an operand is missing.
      break;
    }
    // An operator, or the end of the expression.
    Op op;
    switch (t) {
      case '+':
        op = Op::Add;
        break;
      case '-':
        op = Op::Sub;
        break;
      case '*':
        op = Op::Mul;
        break;
      case '/':
        op = Op::Div;
        break;
      case '%':
        op = Op::Mod;
        break;
      case '&':
        op = Op::And;
        break;
      case '|':
        op = Op::Or;
        break;
      case '^':
        op = Op::Xor;
        break;
      case '<':
      case '>':
        // The scanner delivers one angle bracket at a time, so the second is looked for in the raw
        // text, where it must follow directly.
        if (*gAsmScan.cursor != t) {
          ReportNumbered(AsmSeverity::Error, kMsgSingleAngle, AsmTokenColumn());
          ended_ = true;
          continue;
        }
        ++gAsmScan.cursor;
        op = t == '<' ? Op::Shl : Op::Shr;
        break;
      case ')':
        // An unmatched ) ends the expression without an error and stays current, for a caller that
        // took the opening one itself.
        if (depth_ == 0) {
          ended_ = true;
          continue;
        }
        --depth_;
        NextAsmToken();
        continue;
      case kTokNumber:
      case kTokIdent:
      case '(':
      case '~':
      case '\'':
        ReportAsmError(kMsgMisplacedOperand);
        ended_ = true;
        continue;
      default:
        ended_ = true;
        continue;
    }
    PushOperator(op, LevelOf(op));
    expectOperand_ = true;
    afterSign_ = false;
    NextAsmToken();
  }
  if (expectOperand_) ReportAsmError(kMsgMisplacedOperand);
  if (depth_ != 0) ReportAsmError(kMsgCloseParenExpected);
  // No level is below 0, so this applies whatever still waits.
  ApplyDownTo(-1);
  return values_.empty() ? 0 : values_.back() & kMask24;
}

}  // namespace

namespace {

// Sets the flag that makes the line assembler count the instruction as refused, even when the
// encoder reported nothing.
void NoteRegisterAsName(const Evaluator& e) {
  if (e.undefined() && LookupRegisterName(e.pending().c_str()) >= 0) gAsmFlags.registerAsName = true;
}

}  // namespace

// The undefined name counts as 0, so the rest becomes the addend: foo+4 is recorded with addend 4.
// The addend is cut to 16 bits and taken before the remapping below, which changes only the
// returned value.
ADDR24 EvalAsmExpression(ADDR24 location, u16 kind, u8 opcode, bool makeLongCall, i32 bank) {
  Evaluator e(location, kind, true);
  ADDR24 value = e.Run();
  NoteRegisterAsName(e);
  if (e.undefined()) {
    AsmReference r;
    r.location = location;
    r.kind = static_cast<u16>(kind | kRefTableBits);
    r.addend = static_cast<u16>(value & 0xFFFF);
    r.opcode = opcode;
    r.longCall = makeLongCall;
    r.bank = bank;
    r.line = gAsmSource.line;
    r.file = gAsmSource.file;
    if (AsmTrialActive()) {
      NoteTrialReference(e.pending(), r);
    } else {
      AsmNames().Reference(e.pending(), r);
    }
  }
  if ((kind & (kRefRemapRoot | kRefBank24 | kRefBankOnly | 0x8000)) != 0) value = RemapRootAddress(value);
  return value;
}

u16 EvalAsmExpression16(ADDR24 location, u16 kind, u8 opcode) {
  return static_cast<u16>(EvalAsmExpression(location, kind, opcode, false, 0));
}

ADDR24 EvalAsmExpressionDefined(bool* undefined, std::string* name) {
  Evaluator e(0, 0, false);
  ADDR24 value = e.Run();
  NoteRegisterAsName(e);
  *undefined = e.undefined();
  if (name != nullptr) *name = e.pending();
  return value;
}

void DefineLabel(const std::string& name, ADDR24 address, bool global) {
  AsmHost().ForgetLastHlStore();  // a jump may arrive here
  // The previous entry ends and the new one starts at the same code address. The end must be set
  // while gCurrentMapLabel still holds the old name.
  if (global) {
    ADDR24 here = CurrentCodeAddress();
    if (!gCurrentMapLabel.empty()) {
      SetFunctionEnd(gCurrentMapLabel, here);
      if (gMapFunctionEndHook != nullptr) gMapFunctionEndHook(here);
    }
    gCurrentMapLabel = name;
    AddFunctionEntry(name, here, 0);
    if (gMapFunctionEntryHook != nullptr) gMapFunctionEntryHook(name, here);
  }
  if (AsmNames().DefineLabel(name, address & 0xFFFFFF, global) == AsmDefineResult::Duplicate)
    ReportNumbered(AsmSeverity::Error, kMsgDuplicateName, AsmTokenColumn(), name.c_str());
}

// An equate needs its value at once, so an undefined name is an error here, not a pending
// reference. The value is cut to 16 bits: 0x12345 becomes 0x2345. The column is read before the
// scanner moves on, so errors point at the equ.
void EquateLabel(const std::string& name, bool global) {
  int column = AsmTokenColumn();
  NextAsmToken();
  bool undefined = false;
  std::string missing;
  u16 value = static_cast<u16>(EvalAsmExpressionDefined(&undefined, &missing));
  if (undefined) ReportNumbered(AsmSeverity::Error, kMsgEquateUndefined, column, missing.c_str());
  if (AsmNames().DefineEquate(name, value, global) == AsmDefineResult::Duplicate)
    ReportNumbered(AsmSeverity::Error, kMsgDuplicateName, column, name.c_str());
}

bool GetMacroNumber(const std::string& name, i16* value) { return AsmNames().MacroNumber(name, value); }

// An unknown name gives 0, which the caller cannot tell from a symbol whose value is 0.
i32 GetAsmSymbolValue(const std::string& name) {
  ADDR24 v = 0;
  return AsmNames().Lookup(name, &v) ? static_cast<i32>(v) : 0;
}

void ResetAsmExpressionState() {
  gCurrentMapLabel.clear();
  gAsmLocalsBase = 0;
  gAsmReturnValueOffset = 0;
}

namespace {
// Also drops the map hooks, which ResetAsmExpressionState leaves installed.
void ResetAsmExpressionSession() {
  ResetAsmExpressionState();
  gMapFunctionEntryHook = nullptr;
  gMapFunctionEndHook = nullptr;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kRun, "asm/asm_expr",
                                            ResetAsmExpressionSession);
}  // namespace
