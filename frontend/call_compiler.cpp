#include "frontend/call_compiler.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "codegen/branch_emit.h"
#include "codegen/control_emit.h"
#include "codegen/conversion.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand.h"
#include "codegen/operand_move.h"
#include "codegen/code_output.h"
#include "codegen/value_move.h"
#include "frontend/call_arguments.h"
#include "frontend/cofunctions.h"
#include "frontend/dropped_code.h"
#include "frontend/front_end_state.h"
#include "frontend/text_helpers.h"
#include "frontend/type_compare.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

namespace {

bool IsNamedLocation(u8 location) {
  return location == kLocGlobal || location == kLocStatic || location == kLocExtern;
}

bool AtArgumentsEnd() { return *gSrcCursor == ')' || *gSrcCursor == ';' || *gSrcCursor == 0; }

// The type and levels of what the callee returns.
object ResultOf(const object* callee) {
  object r = MakeObject::FromParts(callee->type, callee->indirection >> 4, kLocPrimary, false);
  return r;
}

bool ReturnsStructure(const object* callee) {
  return IsStructType(callee->type) && (callee->indirection >> 4) == 0;
}

bool IsTypedCallee(const object* callee) {
  return callee->symbol != nullptr && (callee->symbol->flagWord & kFlag0Typed) != 0;
}

// The comparison of an argument with its parameter, reported at the
// argument's start.
void CheckArgument(const object* argument, const PrototypeParameter& p, int number, char* start) {
  if (gCfgTcprot == 0) return;
  int r = CompareTypes(p.type, argument->type, p.indirection, argument->indirection);
  char* here = gSrcCursor;
  gSrcCursor = start;
  if (r == 1 || r == 4) ReportTrivialWarningHere(kMsgArgumentTypeMismatch, number);
  if (r == 2) ReportTrivialWarningHere(kMsgArgumentPointerMismatch, number);
  if (r == 3) ReportErrorHere(kMsgArgumentIncompatible, number);
  gSrcCursor = here;
}

// Converts the argument to its parameter's type; with load it ends in the
// primary register.
void ConvertArgument(object* argument, const PrototypeParameter* p, bool load) {
  if (p != nullptr) {
    int r = CompareTypes(p->type, argument->type, p->indirection, argument->indirection);
    if (r == 0 || r == 2 || r == 4) {
      u8 location = argument->location;
      if (!load) argument->location = kLocConstant;
      ConvertObject(argument, p->type, p->indirection != 0, kConvReportNarrowing | kConvClearHighByte);
      if (!load) argument->location = location;
    }
  }
  if (load) LoadPrimary(argument);
}

// Pushes a Typed callee's description of one argument: its levels as an
// unsigned long, then its size and type code.
void PushArgumentDescription(const object* argument, i16 size) {
  LoadHLConstant(static_cast<i32>(argument->indirection >> 16));
  PushHL();
  LoadHLConstant(static_cast<i32>(argument->indirection & 0xFFFF));
  PushHL();
  LoadHLConstant((size & 0xFF) | ((argument->type & 0xFF) << 8));
  PushHL();
}

void PushIntConstant(i16 value) {
  LoadHLConstant(value);
  PushHL();
}

struct ArgumentWalk {
  const Prototype* prototype = nullptr;  // none, or the one still in use
  i16 parameterCount = 0;
  i16 compiled = 0;
};

// One argument at the cursor; false at the end of the list.
bool CompileArgument(ArgumentWalk* walk, object* argument, const PrototypeParameter** parameter, bool emit) {
  SkipBlanks();
  if (AtArgumentsEnd()) return false;
  ++walk->compiled;
  char* start = gSrcCursor;
  i16 serious = gSeriousWarningsOn, trivial = gTrivialWarningsOn;
  std::optional<DroppedCode> readOnly;
  if (!emit) {
    readOnly.emplace();
    gSeriousWarningsOn = gTrivialWarningsOn = 0;
  }
  *argument = object{};
  // The arguments are compiled one after the other: the flags of the last
  // one's comparison say nothing of this one.
  ClearConditionState();
  Expressions().CompileExpressionString(argument, 1);
  if (!emit) {
    readOnly->Drop();
    gSeriousWarningsOn = serious;
    gTrivialWarningsOn = trivial;
  }
  *parameter = nullptr;
  // The text is reversed: the first argument read is the last one.
  int index = gArgCount - walk->compiled;
  if (walk->prototype != nullptr && index >= 0 && index < walk->parameterCount) {
    *parameter = &walk->prototype->parameters[static_cast<size_t>(index)];
    CheckArgument(argument, **parameter, index + 1, start);
  }
  return true;
}

i16 CompileFunctionArguments(object* callee, ArgumentWalk* walk, i16 bytes, bool emit) {
  bool typed = emit && IsTypedCallee(callee);
  if (typed) {
    PushIntConstant(0);
    PushIntConstant(0);
    bytes = static_cast<i16>(bytes + 4);
  }
  for (;;) {
    object argument;
    const PrototypeParameter* parameter = nullptr;
    // With emit the bytes counted are all the argument left on the stack,
    // whether its expression left its value pushed (a structure returned by a
    // call, an operand kept by an identity) or the push below put it there;
    // after an error nothing is loaded or pushed any more, and the count stays
    // true to the stack.
    const i16 depth = gStackDepth;
    if (!CompileArgument(walk, &argument, &parameter, emit)) break;
    // A void value (a cast to void, a void pointer dereferenced) has nothing
    // to load: a Typed callee takes it as it takes a void call's.
    if (typed && argument.type == kTypeVoid && argument.indirection == 0 && argument.location != kLocPrimary)
      argument = MakeObject::FromParts(kTypeVoid, 0, kLocPrimary, false);
    i16 size = 0;
    // A named array is described as the array, not as the address it loads;
    // an address made from it (&a[i], a + i) as the pointer it is.
    const bool namedArray = argument.symbol != nullptr && argument.addressConstant == 0 &&
                            (argument.indirection & 3) == kDeriveArray &&
                            (static_cast<u32>(argument.symbol->modifiers) & 3) == kDeriveArray;
    const object described = argument;
    bool structure = IsStructType(argument.type) && IsDirect(&argument);
    if (!structure) {
      ConvertArgument(&argument, parameter, emit && gExprFailed == 0);
      size = std::max<i16>(2, GetObjectSize(&argument, 0));
      if (emit && gExprFailed == 0) PushObjectValue(&argument);
    } else {
      size = GetObjectSize(&argument, 0);
      if (emit && gExprFailed == 0) EmitStructPush(&argument, static_cast<u16>(size));
    }
    if (emit) size = static_cast<i16>(depth - gStackDepth);
    bytes = static_cast<i16>(bytes + size);
    if (typed && gExprFailed == 0) {
      PushArgumentDescription(namedArray ? &described : &argument, size);
      bytes = static_cast<i16>(bytes + 6);
    }
    SkipBlanks();
    if (*gSrcCursor != ',') {
      CheckTooFewArguments(walk->prototype != nullptr, walk->compiled, walk->parameterCount);
      break;
    }
    ConsumeChar();
  }
  // The ')' that ends the rewritten text stays: its bracket was matched
  // when the list was read, and the guard puts the cursor behind the source's.
  SkipBlanks();
  if (*gSrcCursor != ')') ReportExpectedWord(")");
  return bytes;
}

// The call instruction of a direct call; false for a pseudo-call.
bool EmitCallTo(const object* callee) {
  const char* name = callee->symbol != nullptr ? callee->symbol->name : "";
  if (IsPseudoCall(name)) return false;
  FlushPendingValue();
  AddMapCall(name);
  ADDR24 address = callee->symbol != nullptr ? callee->symbol->address : 0;
  if (Addr24Logical(address) != 0) {
    EmitCall(address, 0xCD, nullptr, nullptr);
    return true;
  }
  u32 flags = AddressKindFlags(0xCD) | kFixCaptureOpcode | kFixGlobal | kFixLocal;
  ADDR24 site = Addr24Step(CurrentCodeAddress(), GetAddressKind(0xCD, static_cast<u16>(flags)));
  ADDR24 target = ReferenceSymbol(name, site, flags, 0, 0xCD, nullptr);
  CallSymbol declared{4};
  EmitCall(target, 0xCD, nullptr, &declared);
  return true;
}

// Loads the function pointer pushed below the arguments and pushes it again.
void FetchPushedPointer(i16 offset) {
  if (IsQuendle() && offset <= 255) {
    EmitAsmLine("ld hl, (sp+%d)", offset);
  } else {
    EmitAsmLine("ld hl, %d", offset);
    EmitConstantLine("add hl, sp");
    EmitConstantLine("ld a, (hl)");
    EmitConstantLine("inc hl");
    EmitConstantLine("ld h, (hl)");
    EmitConstantLine("ld l, a");
  }
  PushHL();
}

// Calls the function whose address is on top of the stack; the address is
// replaced by the return address.
void EmitCallThroughStack() {
  std::string back = MakeInternalLabel(".VKLAB");
  EmitAsmLine("ld hl, %s", back.c_str());
  EmitSwapTop(kTypeVoid);
  EmitConstantLine("jp (hl)");
  DefineLabelHere(back);
  gStackDepth = static_cast<i16>(gStackDepth + 2);
}

}  // namespace

bool IsPseudoCall(const char* name) { return std::strncmp(name, "FPUSH", 5) == 0 || std::strncmp(name, "FNULL", 5) == 0; }

void CheckTooFewArguments(bool hasPrototype, i16 compiled, i16 parameterCount) {
  if (hasPrototype && compiled < parameterCount && gCfgTcdmtn != 0) ReportSeriousWarningHere(kMsgTooFewArguments);
}

i16 CompileCallArguments(object* callee, i16 bytes, bool emit) {
  Prototype prototype;
  ArgumentWalk walk;
  // A callee on the stack is a function pointer: the list is its type's.
  bool viaStack = callee->location == kLocPushed && emit;
  if (viaStack ? ReadCalleePrototype(callee->calleePrototype, &prototype)
               : ReadPrototype(callee->symbol, &prototype)) {
    walk.prototype = &prototype;
    walk.parameterCount = static_cast<i16>(prototype.parameters.size());
    if (gArgCount > walk.parameterCount && !prototype.variadic) {
      if (gCfgTcprot != 0) ReportSeriousWarningHere(kMsgTooManyArguments);
      walk.prototype = nullptr;
    } else if (gArgCount < walk.parameterCount && gCfgTcprot != 0) {
      ReportTrivialWarningHere(kMsgTooFewArguments);
    }
  }
  return CompileFunctionArguments(callee, &walk, bytes, emit);
}

void FunctionCallCompiler::CompileCofunctionCall(object* callee) {
  i16 savedArgCount = gArgCount;
  SkipBlanks();
  FlushPendingValue();
  bool named = IsNamedLocation(callee->location);
  bool structure = ReturnsStructure(callee);
  bool refused = structure && !named;
  if (refused) {
    // The call goes on as one with an int result, so that the stack stays
    // balanced for the statements that follow.
    ReportErrorHere(kMsgStructResultThroughPointer);
    structure = false;
  }
  object result = ResultOf(callee);
  i16 structSize = 0;
  if (structure) {
    structSize = GetObjectSize(&result, 0);
    EmitStackAdjust(static_cast<i16>(-structSize), true);
    gStackDepth = static_cast<i16>(gStackDepth - structSize);
  }
  i16 bytes = 0;
  if (!named) {
    if (callee->location != kLocPushed) {
      object pointer = *callee;
      if (pointer.location != kLocPrimary) LoadPrimary(&pointer);
      PushObjectValue(&pointer);
      callee->location = kLocPushed;
    }
    bytes = 2;
  }
  bool cofunction = named && CofunctionInstances(callee) != 0;
  CofunctionCall cofunctionCall;
  {
    ReverseFunctionArguments reversed;
    if (cofunction) CofunctionCallStart(&cofunctionCall, callee, reversed.active() && gArgCount > 0);
    if (reversed.active()) bytes = CompileCallArguments(callee, bytes, true);
    if (cofunction) CofunctionCallArgumentsDone(&cofunctionCall);
  }
  bool called = true;
  if (cofunction) {
    CofunctionCallIdentify(&cofunctionCall);
    called = EmitCallTo(callee);
  } else if (named) {
    called = EmitCallTo(callee);
  } else if (callee->location == kLocPushed) {
    if (bytes > 2) {
      FetchPushedPointer(static_cast<i16>(bytes - 2));
    } else {
      bytes = 0;
    }
    EmitCallThroughStack();
  } else {
    ReportErrorHere(kMsgNotCallable);
  }
  if (called && cofunction) {
    CofunctionCallFinish(&cofunctionCall, bytes);
  } else if (called) {
    MoveObject(&result).AdjustStackAfterCall(bytes);
  }
  // The flags are the callee's: a comparison among the arguments set them last.
  ClearConditionState();
  gStackDepth = static_cast<i16>(gStackDepth + bytes);
  gArgCount = savedArgCount;
  callee->location = structure ? kLocPushed : kLocPrimary;
  if (refused) {
    callee->type = kTypeInt;
    callee->indirection = 0;
  }
  callee->lvalue = false;
  callee->charInA = false;
}
