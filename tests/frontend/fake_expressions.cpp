/*
 * Parses a tiny expression grammar straight from the source cursor and emits assembly text as it
 * reads. LoadValue leaves its result in hl, and the entry points build on that: one describes it
 * to the caller as an int in the primary location, one stores it, one tests it for a jump. The
 * constructor registers the object as the expression compiler and the destructor unregisters it.
 */
#include "tests/frontend/fake_expressions.h"

#include <cstdlib>

#include "codegen/code_output.h"
#include "codegen/operand.h"
#include "frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"

namespace {

// "ld hl, n" or "ld hl, (address)" (de for the second operand).
void LoadTerm(const char* reg) {
  SkipBlanks();
  if (IsIdentStart(*gSrcCursor)) {
    char name[40] = {};
    ReadIdentifier(name, 0);
    SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable);
    // An unknown name loads from address 0; no message is given here.
    EmitAsmLine("ld %s, (%d)", reg, e != nullptr ? Addr24Logical(e->address) : 0);
    return;
  }
  char* end = nullptr;
  // Base 0 accepts decimal, 0x and octal constants. Without digits end stays at the cursor, so
  // nothing is consumed and 0 is loaded.
  long v = std::strtol(gSrcCursor, &end, 0);
  while (gSrcCursor < end) ConsumeChar();
  EmitAsmLine("ld %s, %ld", reg, v);
}

void LoadValue() {
  LoadTerm("hl");
  SkipBlanks();
  char op = *gSrcCursor;
  if (op != '+' && op != '-') return;
  ConsumeChar();
  LoadTerm("de");
  if (op == '+') {
    EmitAsmLine("add hl, de");
  } else {
    // Clears carry, which sbc would otherwise subtract as well.
    EmitAsmLine("or a");
    EmitAsmLine("sbc hl, de");
  }
}

}  // namespace

FakeExpressions::FakeExpressions() { SetExpressionCompiler(this); }
FakeExpressions::~FakeExpressions() { SetExpressionCompiler(nullptr); }

object* FakeExpressions::CompileExpressionString(object* out, i16 wantTree) { return CompileExpressionList(out, wantTree); }

object* FakeExpressions::CompileExpressionList(object* out, i16 /*wantTree*/) {
  LoadValue();
  out->Init(kLocPrimary, kTypeInt, 0, nullptr, 0, nullptr, 0, 0);
  return out;
}

void FakeExpressions::CompileExpressionValue(i16 /*loadConstant*/) { CompileExpressionStatement(); }

void FakeExpressions::CompileExpressionStatement() {
  SkipBlanks();
  char name[40] = {};
  ReadIdentifier(name, 0);
  SymbolEntry* e = LookupSymbol(name, 0, &gGlobalSymTable);
  TakeChar('=');
  LoadValue();
  EmitAsmLine("ld (%d), hl", e != nullptr ? Addr24Logical(e->address) : 0);
}

void FakeExpressions::CompileConditionalBranch(JumpRecord* jump, ADDR24 target, i16 sense, const char* closing) {
  LoadValue();
  // The or sets the zero flag only when both halves of hl are zero.
  EmitAsmLine("ld a, h");
  EmitAsmLine("or l");
  *jump = EmitJump(target, sense != 0 ? 0xC2 : 0xCA, false);
  for (const char* c = closing; *c != 0; ++c) TakeChar(*c);
}

void FakeExpressions::PopStructValue(object* /*o*/) {}
