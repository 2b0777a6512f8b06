// Calls compiled with a small expression compiler of the test's own (integer
// constants, long constants, global names, nested calls and parenthesised
// lists), so that the call compiler is checked on its own: the rewritten
// argument text, the prototype checks at their source positions, the code,
// and the code run on the emulator against a callee assembled by hand.
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "codegen/code_output.h"
#include "codegen/conversion.h"
#include "codegen/operand.h"
#include "codegen/value_move.h"
#include "frontend/call_arguments.h"
#include "frontend/call_compiler.h"
#include "frontend/call_prototypes.h"
#include "frontend/front_end_entries.h"
#include "frontend/text_helpers.h"
#include "frontend/type_compare.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "sim/cpu.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

std::vector<std::string>* gLines = nullptr;
void Collect(const char* line) {
  if (gLines != nullptr) gLines->push_back(line);
}

// Integer constants ("12", "-3", "70000L"), global names, calls of global
// functions and parenthesised comma lists; an unknown name is error 401 at
// its first character.
class TinyExpressions : public ExpressionCompiler {
 public:
  object* CompileExpressionString(object* out, i16) override {
    Primary(out);
    return out;
  }
  object* CompileExpressionList(object* out, i16) override {
    Primary(out);
    return out;
  }
  void CompileExpressionValue(i16) override { ADD_FAILURE() << "not used by calls"; }
  void CompileExpressionStatement() override { ADD_FAILURE() << "not used by calls"; }
  void CompileConditionalBranch(JumpRecord*, ADDR24, i16, const char*) override { ADD_FAILURE(); }
  void PopStructValue(object*) override { ADD_FAILURE(); }

 private:
  static void Primary(object* out) {
    SkipBlanks();
    char c = *gSrcCursor;
    if (c == '(') {
      ConsumeChar();
      for (;;) {
        Primary(out);
        SkipBlanks();
        if (*gSrcCursor != ',') break;
        ConsumeChar();
      }
      if (*gSrcCursor == ')') ConsumeChar();
      return;
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      char* end = nullptr;
      long v = std::strtol(gSrcCursor, &end, 10);
      bool isLong = *end == 'L';
      while (gSrcCursor < end) ConsumeChar();
      if (isLong) ConsumeChar();
      *out = isLong ? MakeObject::FromLong(static_cast<i32>(v)) : MakeObject::FromInt(static_cast<int>(v));
      return;
    }
    std::string name;
    for (char* p = gSrcCursor; std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'; ++p) name += *p;
    SymbolEntry* s = name.empty() ? nullptr : LookupSymbol(name.c_str(), 0, &gGlobalSymTable);
    if (s == nullptr) ReportErrorHere(kMsgInvalidOperandTypes);
    for (size_t i = 0; i < (name.empty() ? 1 : name.size()); ++i) ConsumeChar();
    if (s == nullptr) {
      *out = MakeObject::FromInt(0);
      return;
    }
    *out = MakeObject::FromSymbol(s);
    SkipBlanks();
    if (SymbolIsFunction(s) && *gSrcCursor == '(') {
      ConsumeChar();
      Calls().CompileCofunctionCall(out);
      out->indirection >>= 4;
    }
  }
};

class TablePrototypes : public PrototypeReader {
 public:
  bool Read(const SymbolEntry* function, Prototype* out) override {
    auto it = table.find(function->name);
    if (it == table.end()) return false;
    *out = it->second;
    return true;
  }
  std::map<std::string, Prototype> table;
};

Prototype Params(std::vector<std::pair<i32, u32>> types, bool variadic = false) {
  Prototype p;
  for (auto [type, levels] : types) {
    PrototypeParameter e;
    e.type = static_cast<u8>(type);
    e.indirection = levels;
    e.sizeClass = levels != 0 ? kParamWord : TypeSize(type) == 4 ? kParamLong : kParamWord;
    p.parameters.push_back(e);
  }
  p.variadic = variadic;
  return p;
}

// Callees at fixed addresses: each reads its arguments from the stack (the
// first argument nearest the return address) and returns a value in HL.
constexpr u16 kSub2 = 0x3000;  // a - b
constexpr u16 kSub3 = 0x3040;  // a - b - c
constexpr u16 kAddHalves = 0x3080;  // low word + high word of a long
constexpr u16 kAnswer = 0x30C0;  // 42
const std::vector<u8> kLoadTwo = {0x21, 0x02, 0x00, 0x39, 0x5E, 0x23, 0x56, 0x23, 0x4E, 0x23, 0x46};
std::vector<u8> Sub2() {
  std::vector<u8> b = kLoadTwo;  // DE = a, BC = b
  for (u8 x : {0xEB, 0xB7, 0xED, 0x42, 0xC9}) b.push_back(x);  // ex de,hl; or a; sbc hl,bc; ret
  return b;
}
std::vector<u8> Sub3() {
  std::vector<u8> b = kLoadTwo;
  // push hl (the pointer); ex de,hl; or a; sbc hl,bc; ex de,hl; pop hl;
  // inc hl; ld c,(hl); inc hl; ld b,(hl); ex de,hl; or a; sbc hl,bc; ret
  for (u8 x : {0xE5, 0xEB, 0xB7, 0xED, 0x42, 0xEB, 0xE1, 0x23, 0x4E, 0x23, 0x46, 0xEB, 0xB7, 0xED, 0x42, 0xC9})
    b.push_back(x);
  return b;
}
std::vector<u8> AddHalves() {
  std::vector<u8> b = kLoadTwo;  // DE = low, BC = high
  for (u8 x : {0xEB, 0x09, 0xC9}) b.push_back(x);  // ex de,hl; add hl,bc; ret
  return b;
}

class CallTest : public FrontEndTest, public testing::WithParamInterface<CpuKind> {
 protected:
  CallTest() {
    SetExpressionCompiler(&expressions_);
    SetCallCompiler(&calls_);
    SetPrototypeReader(&prototypes_);
    gLines = &lines_;
    gAsmLineObserver = Collect;
  }
  ~CallTest() override {
    gAsmLineObserver = nullptr;
    gLines = nullptr;
  }

  // A session whose program is text; the cursor at the first line.
  void Start(const std::string& text, CpuKind cpu) {
    Begin(text, cpu);
    gAsmLineObserver = Collect;
    SetExpressionCompiler(&expressions_);
    SetCallCompiler(&calls_);
    SetPrototypeReader(&prototypes_);
    while (ReadCompilerLine() && std::string(gSrcCursor).rfind("x =", 0) != 0) {
    }
    ASSERT_EQ(std::string(gSrcCursor).rfind("x =", 0), 0u) << "the line with the call was not read";
    for (int i = 0; i < 3; ++i) ConsumeChar();
    gCfgTcprot = 1;
    gCfgTcdmtn = 1;
    Function("sub2", kSub2);
    Function("sub3", kSub3);
    Function("halves", kAddHalves);
    Function("answer", kAnswer);
    Function("later", 0);
    Function("FNULLmark", 0);
    SymbolEntry* g = DeclareSymbol("g", 0, kTypeInt, 0, kSymGlobal, nullptr, 0);
    g->address = MakeAddr24(0, 0xB000);
    SymbolEntry* fp = DeclareSymbol("fp", 2 | (3 << 4), kTypeInt, 0, kSymGlobal, nullptr, 0);
    fp->address = MakeAddr24(0, 0xB002);
  }

  void Function(const char* name, u16 address) {
    SymbolEntry* s = DeclareSymbol(name, 3, kTypeInt, 0, kSymGlobal, nullptr, 0);
    s->address = MakeAddr24(0, address);
  }

  // Compiles the expression at the cursor (a call) into the primary register.
  object CompileHere() {
    codeStart_ = CurrentCodeAddress();
    lines_.clear();
    object o;
    expressions_.CompileExpressionString(&o, 1);
    return o;
  }

  // Runs the code compiled since CompileHere; HL afterwards.
  u16 Run(CpuKind cpu, u16 gValue = 0) {
    std::vector<u8> code = Bytes(codeStart_, static_cast<int>(Addr24Logical(CurrentCodeAddress()) -
                                                              Addr24Logical(codeStart_)));
    code.push_back(0xEF);
    SimCpu sim(cpu);
    u16 at = Addr24Logical(codeStart_);
    for (size_t i = 0; i < code.size(); ++i) sim.WriteLogical(static_cast<u16>(at + i), code[i]);
    auto put = [&](u16 address, const std::vector<u8>& bytes) {
      for (size_t i = 0; i < bytes.size(); ++i) sim.WriteLogical(static_cast<u16>(address + i), bytes[i]);
    };
    put(kSub2, Sub2());
    put(kSub3, Sub3());
    put(kAddHalves, AddHalves());
    put(kAnswer, {0x21, 42, 0, 0xC9});
    put(0xB000, {static_cast<u8>(gValue), static_cast<u8>(gValue >> 8), kSub2 & 0xFF, kSub2 >> 8});
    sim.regs().pc = at;
    sim.regs().sp = 0xD000;
    EXPECT_EQ(sim.Run(100000), SimStop::Rst28) << Listing();
    EXPECT_EQ(sim.regs().sp, 0xD000) << "the arguments stay on the stack\n" << Listing();
    return sim.regs().hl();
  }

  std::string Listing() const {
    std::string s;
    for (const std::string& l : lines_) s += l + "\n";
    return s;
  }

  TinyExpressions expressions_;
  FunctionCallCompiler calls_;
  TablePrototypes prototypes_;
  std::vector<std::string> lines_;
  ADDR24 codeStart_ = 0;
};

// ---- the rewritten argument text ----

class ReversalTest : public CallTest {};

TEST_F(ReversalTest, ArgumentsComeLastFirstWithTheirOwnPositions) {
  struct Case {
    const char* source;  // after "x = f("
    const char* rewritten;
    int count;
  } cases[] = {
      {"a,b+1,(c,d));", "(c,d),b+1,a)", 3},
      {"\"x,(y\");", "\"x,(y\")", 1},
      {"'(', ',' , \"\\\",\");", " \"\\\",\", ',' ,'(')", 3},
      {");", ")", 0},
      {"  );", ")", 0},
      {"h(1, 2), 3);", " 3,h(1, 2))", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Start(std::string("x = f(") + c.source + "\n", CpuKind::Quendle);
    for (int i = 0; i < 3; ++i) ConsumeChar();  // " f("
    ReversedArguments r;
    ASSERT_TRUE(BuildReversedArguments(&r));
    EXPECT_EQ(r.text, c.rewritten);
    EXPECT_EQ(gArgCount, c.count);
    EXPECT_EQ(*gSrcCursor, ';');
    EXPECT_EQ(r.lines.size(), r.text.size() + 1);
    EXPECT_EQ(r.columns.size(), r.text.size() + 1);
  }
  // Each character keeps its source column: "b+1" starts at column 9.
  Start("x = f(a,b+1,(c,d));\n", CpuKind::Quendle);
  for (int i = 0; i < 3; ++i) ConsumeChar();
  ReversedArguments r;
  ASSERT_TRUE(BuildReversedArguments(&r));
  size_t b = r.text.find("b+1");
  ASSERT_NE(b, std::string::npos);
  EXPECT_EQ(r.columns[b], 9);
  EXPECT_EQ(r.lines[b], 1);
  EXPECT_EQ(r.columns[r.text.find('a')], 7);
}

TEST_F(ReversalTest, LimitsGiveErrorAndPassTheList) {
  std::string many;
  for (int i = 0; i < 51; ++i) many += (i ? "," : "") + std::to_string(i);
  std::string longText = "\"" + std::string(300, 'z') + "\"";
  for (const std::string& list : {many, longText}) {
    Start("x = f(" + list + "); g\n", CpuKind::Quendle);
    for (int i = 0; i < 3; ++i) ConsumeChar();
    ReversedArguments r;
    EXPECT_FALSE(BuildReversedArguments(&r));
    EXPECT_EQ(Numbers(), std::vector<int>{489});
    EXPECT_EQ(std::string(gSrcCursor), "; g") << "the list is passed over";
  }
  // Just inside the limits.
  many.clear();
  for (int i = 0; i < 50; ++i) many += (i ? "," : "") + std::to_string(i % 10);
  Start("x = f(" + many + ");\n", CpuKind::Quendle);
  for (int i = 0; i < 3; ++i) ConsumeChar();
  ReversedArguments r;
  EXPECT_TRUE(BuildReversedArguments(&r));
  EXPECT_EQ(gArgCount, 50);
  EXPECT_TRUE(Numbers().empty());
}

TEST_F(ReversalTest, CallsNestedTooDeeplyAreRefused) {
  std::string text = "x = ";
  for (int i = 0; i < 20; ++i) text += "sub2(";
  text += "1";
  for (int i = 0; i < 20; ++i) text += ")";
  Start(text + ";\n", CpuKind::Quendle);
  CompileHere();
  EXPECT_EQ(Numbers(), std::vector<int>{610});
  EXPECT_EQ(ReversedTextsInUse(), 0);
  EXPECT_EQ(gReverseDepth, 0);
  EXPECT_EQ(gStackDepth, 0);
}

// ---- prototype checks ----

TEST_F(CallTest, PrototypeChecksAtTheirPlaces) {
  struct Case {
    const char* call;
    std::vector<std::string> expected;  // "line:column:number"
  } cases[] = {
      {"sub2(1, 2);", {}},
      {"sub2(1, 2, 3);", {"1:15:715"}},  // too many (serious), at the last argument
      {"sub2(1);", {"1:10:716", "1:11:716"}},  // too few: trivial, then serious at the list's end
      {"sub2(g, fp);", {"1:13:710"}},                  // pointer against int
      {"sub2(nothing, 2);", {"1:10:401"}},             // the argument's own error at its column
      {"sub3(1, g, 3);", {"1:13:709"}},               // int against a pointer to char
      {"sub2(vf(), 2);", {"1:10:734"}},                // a void value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Start(std::string("x = ") + c.call + "\n", CpuKind::Quendle);
    SymbolEntry* vf = DeclareSymbol("vf", 3, kTypeVoid, 0, kSymGlobal, nullptr, 0);
    vf->address = MakeAddr24(0, 0x0100);
    prototypes_.table["sub2"] = Params({{kTypeInt, 0}, {kTypeInt, 0}});
    prototypes_.table["sub3"] = Params({{kTypeInt, 0}, {kTypeChar, kDerivePointer}, {kTypeInt, 0}});
    CompileHere();
    EXPECT_EQ(Diagnostics(), c.expected) << Listing();
    EXPECT_EQ(gStackDepth, 0);
  }
}

TEST_F(CallTest, ChecksFollowTheOptions) {
  Start("x = sub2(1);\n", CpuKind::Quendle);
  prototypes_.table["sub2"] = Params({{kTypeInt, 0}, {kTypeInt, 0}});
  gCfgTcprot = 0;
  gCfgTcdmtn = 0;
  CompileHere();
  EXPECT_TRUE(Diagnostics().empty());
  // A variadic prototype takes more arguments.
  Start("x = sub3(1, 2, 3);\n", CpuKind::Quendle);
  prototypes_.table["sub3"] = Params({{kTypeInt, 0}}, true);
  CompileHere();
  EXPECT_TRUE(Diagnostics().empty());
}

TEST(TypeCompare, Codes) {
  struct Case {
    i32 t1, t2;
    u32 i1, i2;
    int expected;
  } cases[] = {
      {kTypeInt, kTypeInt, 0, 0, 0},          {kTypeInt, kTypeLong, 0, 0, 0},
      {kTypeInt, kTypeInt, 2, 0, 2},          {kTypeChar, kTypeInt, 2, 0, 4},
      {kTypeChar, kTypeLong, 2, 2, 4},        {kTypeVoid, kTypeInt, 2, 2, 0},
      {kTypeInt, kTypeVoid, 0, 0, 3},         {16, kTypeInt, 0, 0, 1},
      {kTypeInt, kTypeInt, 1, 2, 0},          {kTypeInt, kTypeInt, 0x22, 2, 2},
  };
  gCfgTcptr = 1;
  for (const Case& c : cases)
    EXPECT_EQ(CompareTypes(c.t1, c.t2, c.i1, c.i2), c.expected) << c.t1 << " " << c.t2 << " " << c.i1 << " " << c.i2;
}

// ---- the code, run ----

TEST_P(CallTest, CallsRunWithTheirArgumentsInOrder) {
  struct Case {
    const char* call;
    u16 expected;
  } cases[] = {
      {"answer();", 42},
      {"sub2(10, 3);", 7},
      {"sub2(g, 1000);", 1234 - 1000},
      {"sub3(100, 30, 4);", 66},
      {"sub2((5, 50), sub2(8, 1));", 43},       // a list and a nested call as arguments
      {"sub3(sub2(9, 4), sub3(1, 2, 3), 7);", static_cast<u16>(5 - (-4) - 7)},
      {"halves(70000L);", static_cast<u16>((70000 & 0xFFFF) + (70000 >> 16))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Start(std::string("x = ") + c.call + "\n", GetParam());
    CompileHere();
    EXPECT_TRUE(Diagnostics().empty());
    EXPECT_EQ(gStackDepth, 0);
    EXPECT_EQ(Run(GetParam(), 1234), c.expected) << Listing();
  }
}

TEST_P(CallTest, ArgumentsAreConvertedToTheirParameters) {
  // An int pushed for a long parameter is widened with its sign.
  Start("x = halves(-3);\n", GetParam());
  prototypes_.table["halves"] = Params({{kTypeLong, 0}});
  CompileHere();
  EXPECT_TRUE(Diagnostics().empty());
  EXPECT_EQ(Run(GetParam()), 0xFFFD + 0xFFFF - 0x10000 + 0) << Listing();
  // Without the prototype only two bytes are pushed.
  Start("x = sub2(-3, 4);\n", GetParam());
  CompileHere();
  EXPECT_EQ(Run(GetParam()), static_cast<u16>(-7));
}

TEST_P(CallTest, CallThroughAFunctionPointer) {
  for (const char* args : {"(50, 8)", "()"}) {
    SCOPED_TRACE(args);
    Start(std::string("x = ") + args + ";\n", GetParam());
    codeStart_ = CurrentCodeAddress();
    lines_.clear();
    SkipBlanks();
    ConsumeChar();
    object callee = MakeObject::FromSymbol(LookupSymbol("fp", 0, &gGlobalSymTable));
    LoadPrimary(&callee);
    callee.indirection >>= 4;  // dereferenced: the function
    callee.lvalue = false;
    calls_.CompileCofunctionCall(&callee);
    EXPECT_EQ(callee.location, kLocPrimary);
    EXPECT_TRUE(Diagnostics().empty()) << testing::PrintToString(Diagnostics()) << Listing();
    EXPECT_EQ(gStackDepth, 0);
    u16 hl = Run(GetParam());
    if (args[1] != ')') {
      EXPECT_EQ(hl, 42) << Listing();
    }
  }
}

TEST_P(CallTest, UnknownAddressesArePatchedAndPseudoCallsEmitNothing) {
  Start("x = later(1);\n", GetParam());
  CompileHere();
  ASSERT_FALSE(lines_.empty());
  // The call's operand waits for the name.
  std::vector<u8> code = Bytes(codeStart_, 8);
  bool call = false;
  for (size_t i = 0; i + 2 < code.size(); ++i) call |= code[i] == 0xCD && code[i + 1] == 0 && code[i + 2] == 0;
  EXPECT_TRUE(call) << Hex(code);
  EXPECT_EQ(gStackDepth, 0);

  Start("x = FNULLmark(7);\n", GetParam());
  CompileHere();
  for (const std::string& l : lines_) EXPECT_EQ(l.find("call"), std::string::npos) << l;
  EXPECT_EQ(gStackDepth, 0) << "the pushed bytes are counted back";
  EXPECT_TRUE(IsPseudoCall("FPUSHx"));
  EXPECT_FALSE(IsPseudoCall("FPUS"));
}

TEST_P(CallTest, ErrorInsideASecondLineKeepsItsPlace) {
  Start("x = sub3(1,\n    2 + 0, oops,\n  3);\n", GetParam());
  CompileHere();
  // The 401 of the fake compiler at "oops" (line 2, column 12) and the
  // unexpected '+' reported as a missing ',' after "2".
  std::vector<std::string> d = Diagnostics();
  bool oops = false;
  for (const std::string& s : d) oops |= s == "2:12:401";
  EXPECT_TRUE(oops) << testing::PrintToString(d);
  EXPECT_EQ(ReversedTextsInUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, CallTest, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return std::string(CpuKindName(info.param)); });

}  // namespace
