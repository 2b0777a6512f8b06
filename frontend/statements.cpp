#include "frontend/statements.h"

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "codegen/code_output.h"
#include "codegen/control_emit.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/function_frame.h"
#include "codegen/operand.h"
#include "codegen/operand_move.h"
#include "codegen/statement_restart.h"
#include "codegen/value_move.h"
#include "frontend/asm_block.h"
#include "frontend/cofunctions.h"
#include "frontend/costatements.h"
#include "frontend/declarations.h"
#include "frontend/emission.h"
#include "frontend/expression_compiler.h"
#include "frontend/front_end_entries.h"
#include "frontend/front_end_state.h"
#include "frontend/function_compiler.h"
#include "frontend/nesting_limit.h"
#include "frontend/statement_debug_state.h"
#include "frontend/statement_parts.h"
#include "frontend/statement_recovery.h"
#include "frontend/text_helpers.h"
#include "frontend/type_compare.h"
#include "asm/source_mode.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/debug_points.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/plain_vector_copy.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

StatementState gStatements;

namespace {

constexpr u32 kLabelReferenceFlags = 0x101;
constexpr u32 kLocalDefineFlags = 1;
constexpr i16 kLabelUndefined = -1;

// The statement compiled last was an expression statement and nothing began
// since: no label, no other statement, no block. Only then may the next
// expression statement take a value the last one left in HL.
bool gAfterExpressionStatement = false;

// The restart of a statement puts the loop and switch state back.
StatementState gSavedStatements;
FunctionState gSavedFunction;

}  // namespace

// Member by member, the vectors as plain copies; the binding names every
// member, so that a new one cannot be left out.
void SaveStatementState() {
  const auto& [breakJumps, continueJumps, loops, cases, switchFirstCase, inSwitch, switchOnLong, hasDefault,
               defaultTarget, kind] = gStatements;
  CopyPlainVector(gSavedStatements.breakJumps, breakJumps);
  CopyPlainVector(gSavedStatements.continueJumps, continueJumps);
  CopyPlainVector(gSavedStatements.loops, loops);
  CopyPlainVector(gSavedStatements.cases, cases);
  gSavedStatements.switchFirstCase = switchFirstCase;
  gSavedStatements.inSwitch = inSwitch;
  gSavedStatements.switchOnLong = switchOnLong;
  gSavedStatements.hasDefault = hasDefault;
  gSavedStatements.defaultTarget = defaultTarget;
  gSavedStatements.kind = kind;
  gSavedFunction = gFunction;
}

void RestoreStatementState() {
  gStatements = gSavedStatements;
  gFunction = gSavedFunction;
}

namespace {

// A statement that ends with ';'. Only its first error is reported; after
// one the rest of the statement is passed over, and brackets it left open
// are forgotten.
template <class Compile>
void CompileSimpleStatement(Compile compile) {
  u16 line = GetSourceLine();
  const char* start = gSrcCursor;
  size_t brackets = gBlockStack.size();
  FirstErrorOnly firstError;
  compile();
  if (!firstError.Failed()) ExpectStatementEnd();
  if (!firstError.Failed()) return;
  SkipRestOfStatement(line, start);
  while (gBlockStack.size() > brackets) gBlockStack.pop();
}

void CompileIf() {
  JumpRecord onFalse;
  {
    FirstErrorOnly head;
    ExpectChar('(');
    Expressions().CompileConditionalBranch(&onFalse, gNoAddress, 0, ")");
  }
  i16 first = CompileStatementRestartable();
  SkipBlanks();
  if (!MatchToken("else")) {
    PatchJump(onFalse, CurrentCodeAddress());
  } else {
    JumpRecord over;
    bool jumpOver = first != kStmtReturn && first != kStmtJump;
    if (jumpOver) over = ForwardJump();
    PatchJump(onFalse, CurrentCodeAddress());
    CompileStatementRestartable();
    if (jumpOver) PatchJump(over, CurrentCodeAddress());
  }
  gStatements.kind = kStmtPlain;
}

// while (kind 0), for (1) and do (2): the condition at the top (while, for)
// or at the bottom (do); the increment of a for loop is compiled before
// the body and jumped over on the first pass (the for loop of functions
// with the step bit, so that each part has its step point).
void CompileLoop(int kind) {
  size_t breaks = gStatements.breakJumps.size();
  size_t continues = gStatements.continueJumps.size();
  size_t depth = gStatements.loops.size();
  ADDR24 top = 0;
  // The head up to the body: only its first error is reported.
  std::optional<FirstErrorOnly> head;
  if (kind != 2) head.emplace();
  if (kind == 0) {
    if (FunctionSteps()) EmitConstantLine("nop");
    top = CurrentCodeAddress();
    ExpectChar('(');
  } else if (kind == 1) {
    CompileForInitialisation();
    top = CurrentCodeAddress();
  } else {
    top = CurrentCodeAddress();
  }
  bool hasExit = false;
  JumpRecord exit;
  if (kind != 2) {
    SkipBlanks();
    if (kind == 0 || *gSrcCursor != ';') {
      EmitDebugPointHere(0);
      Expressions().CompileConditionalBranch(&exit, gNoAddress, 0, kind == 0 ? ")" : ";");
      hasExit = true;
    } else {
      ConsumeChar();
    }
  }
  ADDR24 continueTarget = top;
  if (kind == 1) {
    if (!AtChar(')')) {
      JumpRecord over = ForwardJump();
      continueTarget = CurrentCodeAddress();
      EmitDebugPointHere(0);
      Expressions().CompileExpressionValue(0);
      EmitJump(top, 0xC3, false);
      PatchJump(over, CurrentCodeAddress());
    }
    ExpectChar(')');
  }
  head.reset();
  PushLoopContext({true, true});
  CompileStatementRestartable();
  gStatements.kind = kStmtPlain;
  if (kind == 2) {
    SkipBlanks();
    CompileSimpleStatement([continues, top] {
      ExpectWord("while");
      PatchAll(&gStatements.continueJumps, continues, CurrentCodeAddress());
      ExpectChar('(');
      EmitDebugPointHere(0);
      JumpRecord back;
      Expressions().CompileConditionalBranch(&back, top, 1, ")");
    });
  } else {
    EmitJump(continueTarget, 0xC3, false);
    PatchAll(&gStatements.continueJumps, continues, continueTarget);
    if (hasExit) PatchJump(exit, CurrentCodeAddress());
  }
  PatchAll(&gStatements.breakJumps, breaks, CurrentCodeAddress());
  PopLoopContext(depth);
}

void CompileSwitch() {
  StatementState& s = gStatements;
  size_t firstCase = s.switchFirstCase;
  bool inSwitch = s.inSwitch;
  bool switchOnLong = s.switchOnLong;
  bool hasDefault = s.hasDefault;
  ADDR24 defaultTarget = s.defaultTarget;
  size_t breaks = s.breakJumps.size();
  size_t depth = s.loops.size();
  s.switchFirstCase = s.cases.size();
  s.inSwitch = true;
  s.hasDefault = false;
  s.defaultTarget = gNoAddress;
  PushLoopContext({false, true});
  // A long value is made an int for the case labels; its high word stays in
  // BC for the dispatch, which sends a value that no label equals past them.
  bool longValue = false;
  {
    FirstErrorOnly head;
    ExpectChar('(');
    object value;
    Expressions().CompileExpressionList(&value, 1);
    LoadPrimary(&value);
    longValue = IsDirect(&value) && (value.type == kTypeLong || value.type == kTypeUnsignedLong) &&
                value.location == kLocPrimary && gExprFailed == 0;
    ConvertObject(&value, kTypeInt, false, 0);
    ExpectChar(')');
  }
  s.switchOnLong = longValue;
  JumpRecord toDispatch = ForwardJump();
  CompileStatementRestartable();
  JumpRecord toExit = ForwardJump();
  PatchJump(toDispatch, CurrentCodeAddress());
  const auto cases = std::span<const SwitchCase>(s.cases).subspan(s.switchFirstCase);
  if (longValue) {
    EmitLongSwitch(cases);
  } else {
    EmitSwitch(cases);
  }
  if (s.hasDefault) EmitJump(s.defaultTarget, 0xC3, false);
  s.kind = kStmtPlain;
  PatchJump(toExit, CurrentCodeAddress());
  PatchAll(&s.breakJumps, breaks, CurrentCodeAddress());
  s.cases.resize(s.switchFirstCase);
  s.switchFirstCase = firstCase;
  s.inSwitch = inSwitch;
  s.switchOnLong = switchOnLong;
  s.hasDefault = hasDefault;
  s.defaultTarget = defaultTarget;
  PopLoopContext(depth);
}

void CompileCaseLabel() {
  StatementState& s = gStatements;
  if (!s.inSwitch) {
    ReportErrorHere(kMsgCaseOutsideSwitch);
    // Pass the value and the colon so that the statement after it compiles.
    FrontEnd().EvalConstLong();
    TakeChar(':');
    return;
  }
  if (s.cases.size() >= kMaxCaseEntries) {
    ReportErrorHere(kMsgTooManyCases);
    FrontEnd().EvalConstLong();
    TakeChar(':');
    return;
  }
  gConstType = 0;
  i32 value = FrontEnd().EvalConstLong();
  i32 type = gConstType;
  auto v16 = static_cast<i16>(value);
  for (size_t i = s.switchFirstCase; i < s.cases.size(); ++i) {
    if (s.cases[i].value == v16 && (!s.switchOnLong || s.cases[i].negative == (value < 0))) {
      ReportErrorHere(kMsgDuplicateCase, static_cast<int>(v16));
      TakeChar(':');
      return;
    }
  }
  s.cases.push_back({v16, CurrentCodeAddress(), value < 0});
  // A long or float constant is refused, though its label stays in the table.
  if (type >= kTypeLong || value < -32768 || value > 65535) ReportErrorHere(kMsgCaseNotInt);
  ExpectChar(':');
}

void CompileDefaultLabel() {
  ExpectChar(':');
  StatementState& s = gStatements;
  if (!s.inSwitch || s.hasDefault) {
    ReportErrorHere(kMsgDefaultMisplaced);
    return;
  }
  s.hasDefault = true;
  s.defaultTarget = CurrentCodeAddress();
}

// A label: an identifier followed by ':' (not "::") on the same line.
bool AtLabel() {
  const char* p = gSrcCursor;
  if (!IsIdentStart(*p)) return false;
  while (IsIdentChar(*p)) ++p;
  while (*p == ' ' || *p == '\t') ++p;
  return p[0] == ':' && p[1] != ':';
}

void DefineLocalLabel() {
  char name[kSymbolNameSize + 1] = {};
  ReadIdentifier(name, 0);
  TakeChar(':');
  SymbolEntry* e = LookupSymbol(name, 0, &gLocalSymTable);
  if (e != nullptr) {
    if (e->value != kLabelUndefined) {
      ReportDuplicateName(name);
      return;
    }
    NoteSymbolChange(e);
    e->value = 0;
  } else {
    e = DeclareSymbol(name, 0, kTypeLabel, 0, kSymAsmLabel, nullptr, 0);
  }
  ADDR24 here = CurrentCodeAddress();
  ADDR24 address = gLastRst28Addr != 0 && Addr24Step(gLastRst28Addr, 1) == here ? gLastRst28Addr : here;
  if (e != nullptr) {
    NoteSymbolChange(e);
    e->address = address;
  }
  DefineSymbol(name, address, kLocalDefineFlags);
}

void CompileGoto() {
  RefusedInEverytime("goto");
  char name[kSymbolNameSize + 1] = {};
  SkipBlanks();
  if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(name, 0) == 0) {
    ReportErrorHere(kMsgGotoNeedsLabel);
    return;
  }
  if (LookupSymbol(name, 0, &gLocalSymTable) == nullptr)
    DeclareSymbol(name, 0, kTypeLabel, kLabelUndefined, kSymAsmLabel, nullptr, 0);
  ADDR24 site = Addr24Step(CurrentCodeAddress(), GetAddressKind(0xC3, 0));
  ADDR24 target = ReferenceSymbol(name, site, AddressKindFlags(0xC3) | kLabelReferenceFlags, 0, 0xC3, nullptr);
  EmitJump(target, 0xC3, false);
}

i16 CompileBreakContinue(bool isBreak) {
  auto& loops = gStatements.loops;
  if (loops.empty()) {
    ReportErrorHere(kMsgNoLoopOrSwitch);
    return kStmtPlain;
  }
  size_t i = loops.size();
  while (i > 0 && !(isBreak ? loops[i - 1].breakAllowed : loops[i - 1].continueAllowed)) --i;
  if (i == 0) {
    // A continue inside switches only: there is nothing to continue.
    ReportErrorHere(kMsgContinueOutsideLoop);
    return kStmtPlain;
  }
  auto& jumps = isBreak ? gStatements.breakJumps : gStatements.continueJumps;
  if (jumps.size() >= kMaxJumpSites) {
    ReportErrorHere(kMsgTooManyJumps);
    return kStmtPlain;
  }
  jumps.push_back(ForwardJump());
  return kStmtJump;
}

// "#asm" or "asm" inside a function.
void CompileAsmStatement(bool block) {
  if (block) MatchBlock(10, GetSourceLine(), GetSourceColumn());
  bool debug = false;
  bool pageChecked = true;
  bool words = true;
  while (words) {
    SkipSpacesTabs();
    if (*gSrcCursor == 0) break;
    if (MatchToken("nodebug")) {
      debug = false;
    } else if (MatchToken("debug")) {
      debug = true;
    } else if (MatchToken("xmemok")) {
      pageChecked = false;
    } else if (MatchToken("xmem")) {
      // The block stays with the function's code.
      ReportTrivialWarningHere(kMsgAsmXmemInFunction);
    } else if (!block) {
      words = false;
    } else {
      ReportUnknownAsmOption();
    }
  }
  // Code in extended memory must not run over a page boundary.
  if (pageChecked && gXmemCodeCache != nullptr && Addr24Logical(CurrentCodeAddress()) >= gXmemWindowStart)
    gXmemCodeCache->CheckPage();
  CompileAsmBlock(debug ? 1 : 0, block ? 0 : 1);
  // A debug block in a function without debug code is a step of its own.
  if (debug && (gCurFuncFlags[0] & kFlag0Debug) == 0)
    RegisterDebugPoint(GetDiagnosticFile(), static_cast<u16>(GetSourceLine()),
                       static_cast<u16>(GetSourceColumn()), CurrentCodeAddress());
}

// An expression statement that follows another straight on (in C code, not
// in a C line of assembly) reuses a value the other stored from HL, where the
// code generator finds the store right before the load.
void CompileExpressionStatementText(bool afterExpression) {
  ScopedValue reuse(gReuseStoredHl, afterExpression && gAsmMode == 1 ? 1 : 0);
  CompileSimpleStatement([] { Expressions().CompileExpressionStatement(); });
  gAfterExpressionStatement = true;
}

i16 DispatchKeyword(bool afterExpression) {
  StatementState& s = gStatements;
  if (MatchToken("if")) {
    CompileIf();
  } else if (MatchToken("while")) {
    CompileLoop(0);
  } else if (MatchToken("for")) {
    if (FunctionSteps() || !CanCompileBottomTestFor()) {
      CompileLoop(1);
    } else {
      CompileBottomTestFor();
    }
  } else if (MatchToken("return")) {
    CompileSimpleStatement([] { CompileReturn(1); });
    s.kind = kStmtReturn;
  } else if (MatchToken("break")) {
    CompileSimpleStatement([&] { s.kind = CompileBreakContinue(true); });
  } else if (MatchToken("switch")) {
    CompileSwitch();
  } else if (MatchToken("goto")) {
    CompileSimpleStatement(CompileGoto);
    s.kind = kStmtJump;
  } else if (MatchToken("costate") || MatchToken("funcblk")) {
    CompileCostatement();
  } else if (MatchToken("slice")) {
    CompileSlice();
  } else if (MatchToken("waitfor")) {
    CompileWaitfor();
  } else if (MatchToken("yield")) {
    CompileYield();
  } else if (MatchToken("abort")) {
    CompileAbort();
  } else if (MatchToken("do")) {
    CompileLoop(2);
  } else if (MatchToken("continue")) {
    CompileSimpleStatement([&] { s.kind = CompileBreakContinue(false); });
  } else if (*gSrcCursor == 'e' && WordAtCursor("else")) {
    // An else no if statement took: named at its place; the statement after it is compiled as a statement.
    ReportErrorHere(kMsgElseWithoutIf);
    MatchToken("else");
    CompileStatementRestartable();
  } else if (*gSrcCursor == ';') {
    ConsumeChar();
  } else if (*gSrcCursor == '{') {
    ConsumeChar();
    s.kind = CompileBlock();
  } else if (AtDeclarationStart()) {
    // Declarations come before the function's first statement. The
    // declaration is still read, so that its names are known further on.
    ReportErrorHere(kMsgDeclarationAfterStatement);
    CompileDeclaration(0);
  } else {
    CompileExpressionStatementText(afterExpression);
  }
  return s.kind;
}

// Statements nested in one another (blocks, bodies of if, loops, labels):
// each level recurses through the statement compiler and its restart point,
// so deeper text ends the compile with a fatal error before the host's stack
// runs out.
constexpr int kMaxStatementNesting = 1024;
int gStatementNesting = 0;

i16 CompileStatementText();

void ResetState() {
  gStatements = StatementState{};
  gAfterExpressionStatement = false;
  gStatementNesting = 0;
  gSavedStatements = StatementState{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/statements", ResetState);

}  // namespace

void ResetStatementState() {
  // The vectors keep their room for the next function; the binding names
  // every member, so that a new one cannot be left out.
  auto& [breakJumps, continueJumps, loops, cases, switchFirstCase, inSwitch, switchOnLong, hasDefault, defaultTarget,
         kind] = gStatements;
  const StatementState fresh;
  breakJumps.clear();
  continueJumps.clear();
  loops.clear();
  cases.clear();
  switchFirstCase = fresh.switchFirstCase;
  inSwitch = fresh.inSwitch;
  switchOnLong = fresh.switchOnLong;
  hasDefault = fresh.hasDefault;
  defaultTarget = fresh.defaultTarget;
  kind = fresh.kind;
  gAfterExpressionStatement = false;
}

void ExpectStatementEnd() { ExpectChar(';'); }

void EmitStatementDebugPoint(i16 line, i16 column) {
  if (column == 0) column = static_cast<i16>(GetSourceColumn());
  if ((line != gLastDebugLine || column != gLastDebugColumn) && FunctionSteps()) {
    if (CurrentCodeAddress() == gAfterDebugPoint) EmitConstantLine("nop");
    gLastRst28Addr = CurrentCodeAddress();
    EmitRst28();
    RegisterDebugPoint(GetDiagnosticFile(), static_cast<u16>(line), static_cast<u16>(column),
                       CurrentCodeAddress());
  }
  gLastDebugLine = line;
  gLastDebugColumn = column;
  gAfterDebugPoint = CurrentCodeAddress();
}

void EmitDebugPointHere(i16 column) {
  SkipBlanks();
  EmitStatementDebugPoint(static_cast<i16>(GetSourceLine()), column);
}

i16 CompileStatementRestartable() {
  i16 kind = kStmtPlain;
  ::CompileStatementRestartable([&kind] { kind = CompileStatement(); });
  return kind;
}

i16 CompileStatement() {
  NestingLimit nesting(gStatementNesting, kMaxStatementNesting, kMsgStatementsTooDeep);
  TraceCodeBytes();
  i16 kind = CompileStatementText();
  TraceCodeBytes();
  return kind;
}

namespace {

i16 CompileStatementText() {
  StatementState& s = gStatements;
  const bool afterExpression = std::exchange(gAfterExpressionStatement, false);
  SkipBlanks();
  if (*gSrcCursor == 0 && gEndOfInput != 0) return kStmtEnd;
  // An error of the statement before (a missing ';') fails no expression here.
  gExprFailed = 0;
  s.kind = kStmtPlain;
  if (*gSrcCursor == '{') {
    ConsumeChar();
    s.kind = CompileBlock();
    return s.kind;
  }
  auto line = static_cast<i16>(GetSourceLine());
  auto column = static_cast<i16>(GetSourceColumn());
  bool labelled = false;
  for (;;) {
    SkipBlanks();
    if (MatchToken("case")) {
      CompileCaseLabel();
    } else if (MatchToken("default")) {
      CompileDefaultLabel();
    } else if (AtLabel()) {
      DefineLocalLabel();
    } else {
      break;
    }
    labelled = true;
    EmitStatementDebugPoint(line, column);
    if (FunctionSteps()) EmitCodeByte(0x00);
    line = static_cast<i16>(GetSourceLine());
    column = static_cast<i16>(GetSourceColumn());
  }
  if (labelled) return CompileStatementRestartable();
  if (MatchToken("#asm")) {
    CompileAsmStatement(true);
    return s.kind;
  }
  if (MatchToken("asm")) {
    CompileAsmStatement(false);
    return s.kind;
  }
  if (*gSrcCursor == '#') {
    ReportUnknownDirective();
    return s.kind;
  }
  EmitDebugPointHere(0);
  SkipBlanks();
  return DispatchKeyword(afterExpression);
}

}  // namespace

i16 CompileBlock() {
  i16 kind = kStmtPlain;
  for (;;) {
    SkipBlanks();
    if (*gSrcCursor == '}') {
      ConsumeChar();
      return kind;
    }
    if (gEndOfInput != 0 && *gSrcCursor == 0) break;
    kind = CompileStatementRestartable();
  }
  return kind;
}


void CompileReturn(i16 fromStatement) {
  // A C line in top-level assembly has no function to return from.
  if (!gFunction.inBody) ReportErrorHere(kMsgReturnOutsideFunction);
  if (!gFunction.inBody || RefusedInEverytime("return")) {
    while (*gSrcCursor != 0 && *gSrcCursor != ';') ConsumeChar();
    return;
  }
  FunctionState& f = gFunction;
  bool voidFunction = f.returnType == kTypeVoid && f.returnIndirection == 0;
  bool value = false;
  SkipSpacesTabs();
  if (fromStatement == 1 && *gSrcCursor != ';' && *gSrcCursor != 0) {
    object o;
    Expressions().CompileExpressionList(&o, 1);
    // A null pointer constant fits the pointer a function returns.
    const bool nullPointer = f.returnIndirection != 0 && IsNullPointerConstant(&o);
    if (gCfgTcprot != 0 && !nullPointer && CompareTypes(f.returnType, o.type, f.returnIndirection, o.indirection) != 0)
      ReportTrivialWarningHere(kMsgReturnTypeMismatch);
    bool structure = o.type >= 16 && IsDirect(&o);
    if (structure) {
      if (f.returnType < 16 || (f.returnIndirection & 3) != 0) {
        ReportErrorHere(kMsgStructReturnType);
      } else if (gDecl.varargs != 0) {
        // The caller's slot lies past arguments whose size is not known here.
        ReportErrorHere(kMsgStructReturnVarargs);
      } else {
        CopyStructureResult(&o, f.returnType, f.structResultOffset);
      }
    } else {
      LoadPrimary(&o);
      // A char result is its low byte: callers take a char in HL as it is.
      if (f.returnType == kTypeChar && f.returnIndirection == 0) ClearCharCarry(&o);
      ConvertObject(&o, f.returnType, f.returnIndirection != 0, kConvClearHighByte);
      if ((gCurFuncFlags[1] & kFlag1Interrupt) != 0) ReportTrivialWarningHere(kMsgInterruptReturnsValue);
    }
    if (voidFunction) ReportTrivialWarningHere(kMsgVoidReturnsValue);
    value = true;
  } else if (fromStatement == 1 && !voidFunction) {
    ReportTrivialWarningHere(kMsgReturnWithoutValue);
  }
  if (f.epilogDone) {
    EmitJump(f.epilogAddr, 0xC3, false);
    return;
  }
  f.epilogDone = f.inBody;
  f.epilogAddr = CurrentCodeAddress();
  if (CompilingCofunction()) {
    EmitCofunctionEpilogue();
  } else {
    EmitFunctionEpilog(value);
  }
}
