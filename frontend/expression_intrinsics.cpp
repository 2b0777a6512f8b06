// Intrinsics: names that look like calls but are compiled by the code
// generator. A name is an intrinsic only when it is declared as a function
// prototype without a body (as the libraries declare them) and is not a
// local name: BIT, SET and RES (and their lower-case forms) on a bit of
// memory, ipset and ipres on the interrupt priority.
#include <cstddef>
#include <string_view>

#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/unary_ops.h"
#include "codegen/value_move.h"
#include "frontend/expression_levels.h"
#include "frontend/text_helpers.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"

namespace {

enum class Intrinsic { kNone, kBit, kSet, kRes, kIpSet, kIpRes };

// Whether the name is the word: the comparison stops at the name's first
// differing byte (its terminator included).
bool IsWord(const char* name, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i)
    if (name[i] != word[i]) return false;
  return name[word.size()] == '\0';
}

// Every operand name comes here: its first letter picks the words it may be.
Intrinsic IntrinsicOf(const char* name) {
  switch (name[0]) {
    case 'B': return IsWord(name, "BIT") ? Intrinsic::kBit : Intrinsic::kNone;
    case 'b': return IsWord(name, "bit") ? Intrinsic::kBit : Intrinsic::kNone;
    case 'S': return IsWord(name, "SET") ? Intrinsic::kSet : Intrinsic::kNone;
    case 's': return IsWord(name, "set") ? Intrinsic::kSet : Intrinsic::kNone;
    case 'R': return IsWord(name, "RES") ? Intrinsic::kRes : Intrinsic::kNone;
    case 'r': return IsWord(name, "res") ? Intrinsic::kRes : Intrinsic::kNone;
    case 'i':
      if (IsWord(name, "ipset")) return Intrinsic::kIpSet;
      return IsWord(name, "ipres") ? Intrinsic::kIpRes : Intrinsic::kNone;
    default: return Intrinsic::kNone;
  }
}

// A prototype without a body, and no local of that name.
bool DeclaredAsIntrinsic(const char* name) {
  if (LookupSymbol(name, 0, &gLocalSymTable) != nullptr) return false;
  const SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable);
  return e != nullptr && (e->modifiers & 3) == kDeriveFunction && Addr24Logical(e->address) == 0 &&
         Addr24Bank(e->address) == 0;
}

void ExpectCloseParen() {
  if (!TakeChar(')')) ReportExpectedWord(")");
}

// BIT(address, bit), SET(address, bit), RES(address, bit). The address is
// compiled and pushed first; a bit number that is not constant is swapped
// beneath it, as the routines take it.
void CompileBitIntrinsic(object* d, Intrinsic kind) {
  int operation = kind == Intrinsic::kBit ? kBitTest : kind == Intrinsic::kSet ? kBitSet : kBitReset;
  ConsumeChar();
  FlushPendingValue();
  object address;
  CompileAssignmentExpr(&address);
  LoadPrimary(&address);
  PushObjectValue(&address);
  if (!TakeChar(',')) ReportExpectedWord(",");
  object bit;
  CompileAssignmentExpr(&bit);
  ExpectCloseParen();
  if (bit.location != kLocConstant) {
    LoadPrimary(&bit);
    ConvertObject(&bit, kTypeInt, false, 0);
    EmitConstantLine("ex (sp), hl");
    bit.location = kLocPushed;
    address.location = kLocPrimary;
    address.lvalue = false;
  }
  object result;
  EmitBitOperation(&result, operation, kBitSpaceMemory, &bit, &address);
  // The value is in HL; the flags of the bit test do not outlive the
  // operators that follow.
  ClearConditionState();
  *d = MakeObject::FromParts(kind == Intrinsic::kBit ? kTypeUnsigned : kTypeVoid, 0, kLocPrimary, false);
}

// The intrinsic of a name declared as one, when a '(' follows it.
bool CompileIntrinsic(object* d, Intrinsic kind) {
  SkipBlanks();
  if (*gSrcCursor != '(') return false;
  switch (kind) {
    case Intrinsic::kIpSet: {
      i16 priority = static_cast<i16>(SkipAndEvalConstInt(0));
      EmitIpSet(priority);
      break;
    }
    case Intrinsic::kIpRes:
      ConsumeChar();
      ExpectCloseParen();
      EmitIpRes();
      break;
    default:
      CompileBitIntrinsic(d, kind);
      NoteOtherOperation();
      return true;
  }
  *d = MakeObject::FromParts(kTypeVoid, 0, kLocPrimary, false);
  NoteOtherOperation();
  return true;
}

}  // namespace

bool CompileIntrinsicCall(object* d, const char* name) {
  const Intrinsic kind = IntrinsicOf(name);
  return kind != Intrinsic::kNone && DeclaredAsIntrinsic(name) && CompileIntrinsic(d, kind);
}
