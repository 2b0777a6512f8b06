// Declarators, types and storage of declarations.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/compile_modes.h"
#include "frontend/front_end_state.h"
#include "compcore/input/compile_job.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/function_records.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/memory_map.h"
#include "resources/message_names.h"
#include "frontend/type_compare.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

using DeclarationsTest = FrontEndTest;

TEST_F(DeclarationsTest, DeclaratorsGiveModifierWordsTypesAndSizes) {
  struct Case {
    const char* text;
    const char* name;
    i32 modifiers;
    i32 type;
    std::vector<i16> dims;
  } cases[] = {
      {"int *a[3];", "a", 0x21, 2, {3}},
      {"int (*p)[3];", "p", 0x12, 2, {3}},
      {"long grid[2][3];", "grid", 0x11, 4, {2, 3}},
      {"unsigned char uc;", "uc", 0, 1, {}},
      {"short s;", "s", 0, 2, {}},
      {"unsigned short us;", "us", 0, 3, {}},
      {"unsigned long ul;", "ul", 0, 5, {}},
      {"double d;", "d", 0, 7, {}},
      {"const int k = 1;", "k", 4, 2, {}},
      {"const int t[2] = {1, 2};", "t", 0x45, 2, {2}},
      {"const char *cp;", "cp", 0x42, 1, {}},
      {"char *const pc = 0;", "pc", 0x6, 1, {}},
      {"int (*fp)();", "fp", 0x32, 2, {}},
      {"typedef int Pair[2]; Pair pairs[3];", "pairs", 0x11, 2, {3, 2}},
      // Functions returning function pointers; a typedef of a function type.
      {"int (*getf(int which))(int);", "getf", 0x323, 2, {}},
      {"int (*(*nest(void))(int))(char);", "nest", 0x32323, 2, {}},
      {"typedef long Fn(int); Fn *fnp;", "fnp", 0x32, 4, {}},
      {"typedef long Fn(int); Fn named;", "named", 0x3, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_TRUE(Numbers().empty() || Numbers() == std::vector<int>{kMsgInitializedData});
    SymbolEntry* e = Global(c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->modifiers, c.modifiers);
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->dims, c.dims);
  }
}

// A shared or protected global or pointer carries its mark on its symbol
// (bits 2-3 of the flag word), which picks the whole-value four-byte helpers.
TEST_F(DeclarationsTest, SharedAndProtectedMarkTheirSymbols) {
  Compile("shared long s;\nprotected long p;\nlong plain;\nshared char *sp;\n");
  const struct {
    const char* name;
    int mark;
  } cases[] = {{"s", 1}, {"p", 2}, {"plain", 0}, {"sp", 1}};
  for (const auto& c : cases) {
    SymbolEntry* e = Global(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ((e->flagWord >> 2) & 3, c.mark) << c.name;
  }
}

// Past the derivations a declaration can take, a declarator keeps those
// nearest the name (the newest pointers, the first suffixes), and past the
// dimensions the first ones.
TEST_F(DeclarationsTest, OverlongDeclaratorsKeepTheDerivationsNearestTheName) {
  struct Case {
    const char* text;
    const char* name;
    i32 modifiers;
    std::vector<i16> dims;
    std::vector<int> numbers;
  } cases[] = {
      {"int ********* const * r;", "r", 0x2222262, {}, {kMsgTooManyDerivations}},
      {"char big[1][1][1][1][1][2][3][4][5];", "big", 0x1111111, {1, 1, 1, 1, 1, 2, 3},
       {kMsgTooManyDerivations, kMsgTooManyDimensions}},
      {"int (*x[2][3])[4][5][6][7][8][9];", "x", 0x1111211, {2, 3, 4, 5, 6, 7, 8},
       {kMsgTooManyDerivations, kMsgTooManyDimensions}},
      {"typedef int Row[5][6]; Row g[2][3];", "g", 0x1111, {2, 3, 5, 6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_EQ(Numbers(), c.numbers);
    SymbolEntry* e = Global(c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->modifiers, c.modifiers);
    EXPECT_EQ(e->dims, c.dims);
  }
}

TEST_F(DeclarationsTest, SizesOfObjectsFollowTheirDerivations) {
  Compile("int first;\nint *a[3];\nint (*p)[3];\nlong l[2][3];\nstruct s { char c; long v; int a[2]; } st;\n"
          "union u { long l; char c; } un;");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(gDeclState.totalSize, 4);  // the union
  int s = FindTag("s");
  int u = FindTag("u");
  EXPECT_EQ(GetTagSize(s), 9);
  EXPECT_EQ(GetTagSize(u), 4);
  // Static storage grows downward: each object lies below the one before.
  EXPECT_EQ(Global("first")->address - Global("a")->address, 6u);
  EXPECT_EQ(Global("a")->address - Global("p")->address, 2u);
  EXPECT_EQ(Global("p")->address - Global("l")->address, 24u);
  EXPECT_EQ(Global("l")->address - Global("st")->address, 9u);
}

TEST_F(DeclarationsTest, EnumeratorsCountOnFromAGivenValue) {
  Compile("enum color { RED, GREEN = 5, BLUE };\nenum { A = -2, B };");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(Global("RED")->value, 0);
  EXPECT_EQ(Global("GREEN")->value, 5);
  EXPECT_EQ(Global("BLUE")->value, 6);
  EXPECT_EQ(Global("B")->value, -1);
  EXPECT_EQ(Global("BLUE")->kind, kSymGlobalEnumConst);
}

TEST_F(DeclarationsTest, CofunctionBracketsGiveTheInstanceCount) {
  Compile("cofunc int f[4](int a);");
  EXPECT_EQ(CofuncField(gUnit.declFuncFlags), 4);
  Compile("cofunc int g(int a);");
  EXPECT_EQ(CofuncField(gUnit.declFuncFlags), 1);
  Compile("int h[4](int a);");
  EXPECT_EQ(Numbers(), std::vector<int>{kMsgArrayOfFunctions});
}

TEST_F(DeclarationsTest, StorageClassesBecomeSymbolKinds) {
  Compile("extern int e;\nstatic int s;\ntypedef long T;\nint g;\nint proto(int a);");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(Global("e")->kind, kSymExtern);
  EXPECT_EQ(Global("e")->address, gNoAddress);
  EXPECT_EQ(Global("s")->kind, kSymStatic);
  EXPECT_EQ(Global("T")->kind, kSymGlobalTypedef);
  EXPECT_EQ(Global("g")->kind, kSymGlobal);
  EXPECT_NE(Global("g")->address, gNoAddress);
  EXPECT_EQ(Global("proto")->kind, kSymExtern);
  EXPECT_EQ(Global("proto")->modifiers & 3, 3);
}

TEST_F(DeclarationsTest, TypedFunctionsAreMarkedForTheirCallers) {
  Compile("Typed void described();\nvoid plain();\nTyped int defined(int a) { return a; }");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_NE(Global("described")->flagWord & kFlag0Typed, 0);
  EXPECT_NE(Global("defined")->flagWord & kFlag0Typed, 0);
  EXPECT_EQ(Global("plain")->flagWord & kFlag0Typed, 0);
}

TEST_F(DeclarationsTest, DebugFunctionsAreRecordedWithTheirPlaceAndCode) {
  Compile("int lead() { }\n  static int first(int a) {\n  return a;\n}\nnodebug int quiet() { return 1; }\nint last() { }");
  EXPECT_TRUE(Numbers().empty());
  i16 line = 0;
  u8 column = 0;
  const ADDR24 first = FindFunctionAddress("first");
  ASSERT_NE(first, gNoAddress);
  FindFunctionKindAt(first, &line, &column);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 3);
  // The last code byte is still the function's; the next function starts after it.
  const ADDR24 last = FindFunctionAddress("last");
  ASSERT_NE(last, gNoAddress);
  i32 rootStart = 0, start = -1, staticData = 0;
  FindFunctionAt(Addr24Add(last, -1), &rootStart, &start, &staticData, nullptr, nullptr);
  EXPECT_NE(static_cast<ADDR24>(start), last);
  FindFunctionKindAt(last, &line, &column);
  EXPECT_EQ(line, 6);
  EXPECT_EQ(FindFunctionAddress("quiet"), gNoAddress) << "a function without debug code has no record";
}

// An xmem function is entered through a bouncer in root, which the name
// stands for: on the Quendle "CF entry page C9", on the Z180 "F7 page entry";
// the first Z180 bouncer also references the routine behind its rst.
TEST_F(DeclarationsTest, XmemFunctionsAreEnteredThroughABouncerInRoot) {
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    const bool quendle = cpu == CpuKind::Quendle;
    SCOPED_TRACE(CpuKindName(cpu));
    Compile("nodebug xmem int f(void) { return 1; }\nnodebug xmem int g(void) { return 2; }", cpu);
    EXPECT_TRUE(Numbers().empty());
    ADDR24 expectedEntry = MakeAddr24(0x72, 0xE000);
    for (const char* name : {"f", "g"}) {
      SCOPED_TRACE(name);
      ADDR24 bouncer = Global(name)->address;
      EXPECT_LT(Addr24Logical(bouncer), 0xE000);
      std::vector<u8> b = BytesOf(name, quendle ? 5 : 4);
      EXPECT_EQ(b[0], quendle ? 0xCF : 0xF7);
      const u8 page = quendle ? b[3] : b[1];
      const u16 logical = quendle ? static_cast<u16>(b[1] | b[2] << 8) : static_cast<u16>(b[2] | b[3] << 8);
      if (quendle) {
        EXPECT_EQ(b[4], 0xC9);
      }
      const ADDR24 entry = MakeAddr24(page, logical);
      if (name[0] == 'f') {
        EXPECT_EQ(entry, expectedEntry);
      }
      // The entry holds the function's code: ld hl, 1 or 2.
      EXPECT_EQ(Hex(Bytes(entry, 3)), name[0] == 'f' ? "21 01 00" : "21 02 00");
      // A Quendle bouncer's root address maps to its entry and back.
      EXPECT_EQ(RemapRootAddress(bouncer), quendle ? entry : bouncer);
      EXPECT_EQ(RemapXmemAddress(entry), quendle ? bouncer : entry);
    }
    const KxFixupRec* bAll = gGlobalFixups->Find(KxString("_b_all"));
    if (quendle) {
      EXPECT_EQ(bAll, nullptr);
    } else {
      ASSERT_NE(bAll, nullptr);
      EXPECT_EQ(bAll->pending.Count(), 1);
    }
  }
}

TEST_F(DeclarationsTest, AGlobalDefinitionGivesAnEarlierExternItsAddress) {
  Compile("extern int later;\nint later;");
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(Global("later")->kind, kSymGlobal);
  EXPECT_NE(Global("later")->address, gNoAddress);
}

TEST_F(DeclarationsTest, ErrorsAreReportedAtTheirPlaceAndTheCompileGoesOn) {
  struct Case {
    const char* text;
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"int ********p;\nint ok;", {"1:14:416"}},
      // Both arrays then need more static data than there is: a fatal error.
      {"long x[0x4000][2];", {"1:18:545", "1:18:522"}},
      {"int d[0x8000];", {"1:13:544", "1:14:522"}},
      {"char n[-1];\nint ok;", {"1:10:9792"}},
      {"void v;", {"1:7:410", "1:7:415"}},
      {"foo;\nint ok;", {"1:4:517", "1:4:408"}},
      {"const int k;", {"1:12:549"}},
      {"const int const c = 1;", {"1:16:560"}},
      {"auto int a;\nregister int r;", {"1:5:525", "2:9:526"}},
      {"struct nope n;", {"1:13:418"}},
      {"union u { int i; };\nstruct u w;", {"2:10:567"}},
      {"enum hue h;", {"1:10:568"}},
      {"enum e { A B };", {"1:12:569"}},
      {"enum e { A, , B };", {"1:13:570"}},
      {"enum e { A = 70000 };", {"1:20:572"}},
      {"struct s { undefined b; };", {"1:12:421"}},
      {"struct s { struct s inner; };", {"1:26:422"}},
      {"struct s { struct s inner[2]; };", {"1:29:422"}},  // an array of it is no way through a pointer
      {"struct s { struct s (*rows)[2]; int n; };", {}},
      {"struct s { int x; };\nstruct s { int y; };", {"2:11:491"}},
      {"static shared int ss;", {"1:21:413"}},
      {"extern long x;\nshared long x;", {"2:14:532"}},
      {"extern protected long y;\nshared long y;", {"2:14:532"}},
      {"extern shared long z;\nshared long z;", {}},
      {"shared char *q;\nf() { static char *q; }", {}},
      {"int (x;", {"1:5:2085", "1:7:2006"}},
      {"int f[3]();", {"1:10:2009"}},
      {"int z junk;", {"1:7:2100", "1:7:492", "1:11:517", "1:11:408"}},
      {"cofunc nouseix int cf(void);", {"1:15:3000"}},
      {"const int cf(void);", {"1:14:564"}},
      {"int p(int, char c, x);", {"1:20:702"}},
      {"int m(x, int y);", {"1:14:703"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_EQ(Diagnostics(), c.diagnostics);
  }
}

// What the dialect lacks is named where it stands, and the compile goes on
// with the declaration around it.
TEST_F(DeclarationsTest, FormsNotInTheDialectAreNamed) {
  struct Case {
    const char* text;
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"signed int s;", {"1:7:9770"}},
      {"signed s;\nint after;", {"1:7:9770"}},
      {"unsigned char f(signed char c);", {"1:23:9770"}},
      {"struct s { int a : 3; int b; };", {"1:18:9773"}},
      {"struct s { int a : 3, b : 4; };", {"1:18:9773", "1:25:9773"}},
      {"struct s { union { int a; char b; }; int c; };", {"1:36:9775"}},
      {"struct s { struct { int a; }; };", {"1:29:9775"}},
      {"struct s { int c; struct t { int a; }; enum { A, B }; };", {}},
      {"struct s { volatile int a; };", {"1:20:9774"}},
      {"struct s { int a; };\nint f(volatile struct s *p);", {"2:15:9774"}},
      {"int g(shared volatile int *p, int n);", {"1:22:9774"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_EQ(Diagnostics(), c.diagnostics);
  }
  // The members around a refused one keep their places.
  Compile("struct s { char a : 3; int b; };\nstruct s v;");
  EXPECT_EQ(GetTagSize(FindTag("s")), 3);
}

// A tag defined inside a structure without a declarator declares the tag,
// not a member: the structure does not grow by it.
TEST_F(DeclarationsTest, ATagDefinedAmongTheMembersIsNoMember) {
  Compile("struct s { int c; struct t { long a; }; };\nstruct t w;");
  EXPECT_TRUE(Diagnostics().empty());
  EXPECT_EQ(GetTagSize(FindTag("s")), 2);
  EXPECT_EQ(GetTagSize(FindTag("t")), 4);
}

// A member may reach the structure being defined through a pointer at any
// level: an array of pointers to it has the size of the pointers.
TEST_F(DeclarationsTest, AMemberMayBeAnArrayOfPointersToItsOwnStructure) {
  struct Case {
    const char* member;
    int size;
  } cases[] = {
      {"struct node *kids[2];", 6},
      {"struct node *grid[2][3];", 14},
      {"struct node **refs[3];", 8},
      {"struct node *(*rows)[4];", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Compile(std::string("struct node { int v; ") + c.member + " };\nchar k[sizeof (struct node)];");
    EXPECT_TRUE(Diagnostics().empty()) << testing::PrintToString(Diagnostics());
    const SymbolEntry* k = Global("k");
    ASSERT_NE(k, nullptr);
    ASSERT_FALSE(k->dims.empty());
    EXPECT_EQ(k->dims[0], c.size);
  }
}

TEST_F(DeclarationsTest, AFunctionDefinitionIsCompiledAndTheUnitGoesOn) {
  Compile("int add(int a, int b) {\n  return;\n}\nint after = 1;");
  EXPECT_EQ(Diagnostics(), (std::vector<std::string>{"2:9:3007", "4:12:548"}));
  EXPECT_NE(Global("add"), nullptr);
  EXPECT_NE(Global("after"), nullptr);
}

// With prototype checks on, a returned value whose type does not match the
// function's is warned of (808), pointers by the pointer checks' rules;
// scalars that convert into one another are not, nor is a null pointer
// constant returned for a pointer, nor anything with the checks off.
TEST_F(DeclarationsTest, AReturnedValueOfAnotherTypeIsWarnedOfWithPrototypeChecks) {
  struct Case {
    const char* function;
    bool warned;
  } const cases[] = {
      {"int *f() { return i; }", true},    {"int f() { return &i; }", true},
      {"char *f() { return &i; }", true},  {"int **f() { return &i; }", true},
      {"long f() { return i; }", false},   {"char f() { return i; }", false},
      {"int *f() { return &i; }", false},  {"void *f() { return &i; }", false},
      {"int f() { return i + 1; }", false}, {"char *f() { return 0; }", false},
      {"int **f() { return (char *)0; }", false}, {"char *f() { return 1; }", true},
  };
  for (i16 checks : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.function << " checks " << checks);
      Begin(std::string("int i;\nnodebug ") + c.function);
      gCfgTcprot = checks;
      gCfgTcptr = 1;
      ASSERT_TRUE(session->Run());
      const bool warned = checks != 0 && c.warned;
      EXPECT_EQ(Numbers(), warned ? std::vector<int>{kMsgReturnTypeMismatch} : std::vector<int>{});
    }
  }
  gCfgTcprot = 1;
  gCfgTcptr = 1;
}

TEST_F(DeclarationsTest, OldStyleParameterDeclarationsMustNameParameters) {
  Compile("long twice(x) int x; { }\nlong other(a) int b; { }");
  EXPECT_EQ(Numbers(), (std::vector<int>{kMsgNotAParameter}));
}

// The parameter list of a function type reached through a pointer or array
// declares nothing and is passed over, nested lists included.
TEST_F(DeclarationsTest, PointersToPrototypedFunctions) {
  Compile("int (*fp)(int, char *(*)(void));\nint (*table[3])(long v);");
  EXPECT_TRUE(Numbers().empty());
  ASSERT_NE(Global("fp"), nullptr);
  EXPECT_EQ(Global("fp")->modifiers & 3, kDerivePointer);
  EXPECT_EQ((Global("fp")->modifiers >> 4) & 3, kDeriveFunction);
  ASSERT_NE(Global("table"), nullptr);
  EXPECT_EQ(Global("table")->modifiers & 3, kDeriveArray);
  // Data grows downward: the table of three pointers lies below fp.
  EXPECT_EQ(Global("fp")->address - Global("table")->address, 6u);
  Compile("int (*broken)(int;");
  const auto numbers = Numbers();
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), kMsgDeclParenExpected), numbers.end());
}

// A function whose parameter list stands inside the declarator's
// parentheses is compiled with its parameters, and the unit goes on after
// the whole declarator. The list must stand on the declarator's line.
TEST_F(DeclarationsTest, AParameterListInsideTheDeclarator) {
  Compile("int (*pick(int which, int other))(int) { return which + other; }\nint after;");
  EXPECT_TRUE(Diagnostics().empty()) << Diagnostics().front();
  ASSERT_NE(Global("pick"), nullptr);
  EXPECT_EQ(Global("pick")->modifiers, 0x323);
  EXPECT_NE(Global("after"), nullptr);
  Compile("int (*split(int which,\n int other))(int);\nint after;");
  EXPECT_EQ(Numbers(), (std::vector<int>{kMsgParenUnclosed, kMsgDeclParenExpected}));
  EXPECT_NE(Global("after"), nullptr);
}

// Tags and enumeration constants declared in a function are its own.
TEST_F(DeclarationsTest, TagsOfAFunctionAreItsOwn) {
  Compile(
      "int f(void) { enum e { A }; struct s { int x; } v; v.x = A; return v.x; }\n"
      "int g(void) { enum e { A = 2 }; struct s { long y; } w; w.y = A; return A; }\n"
      "struct s { char z; } top;\n");
  EXPECT_TRUE(Diagnostics().empty()) << Diagnostics().front();
  EXPECT_EQ(FindTag("e"), -1);
  ASSERT_GE(FindTag("s"), kFirstTagCode);
  EXPECT_EQ(GetTagSize(FindTag("s")), 1);
  EXPECT_EQ(Global("A"), nullptr);
}

// A static object is declared at its address before its initialiser, which
// may name it; an open array still takes its size from its values.
TEST_F(DeclarationsTest, AnInitialiserMayNameItsObject) {
  Compile("char *const me = (char *)&me;\nconst char *const list[] = { \"a\", (char *)list, 0 };");
  EXPECT_TRUE(Diagnostics().empty()) << Diagnostics().front();
  const ADDR24 me = Global("me")->address;
  EXPECT_EQ(BytesOf("me", 2), (std::vector<u8>{static_cast<u8>(me), static_cast<u8>(me >> 8)}));
  const ADDR24 list = Global("list")->address;
  EXPECT_EQ(BytesOf("list", 6)[2], static_cast<u8>(list));
  EXPECT_EQ(Global("list")->dims, std::vector<i16>{3});
}

// Dialect rules kept on purpose.
TEST_F(DeclarationsTest, DialectQuirksStay) {
  // signed is not a type word: the name that follows is taken as an
  // implicit-int item.
  Compile("signed int s;");
  EXPECT_FALSE(Numbers().empty());
  // double is float: 4 bytes.
  Compile("double a, b;");
  EXPECT_EQ(Global("a")->address - Global("b")->address, 4u);
  // "retn" is the Z180's interrupt kind only.
  Compile("interrupt retn void isr(void);", CpuKind::Z180);
  EXPECT_EQ(gUnit.declFuncFlags[1] & kFlag1Interrupt, 3);
}

TEST_F(DeclarationsTest, ALocalWithoutStorageClassInBiosCodeIsWarnedOfWithTheOption) {
  // Only with the option, only in library or BIOS code, only without a class.
  for (u8 option : {0, 1}) {
    SCOPED_TRACE(option);
    Begin("nodebug void f() {\n  int a;\n  static int b;\n  a = 1;\n}\n");
    gBiosCodeMode = 1;
    gTargetlessCompile = 1;
    gDecl.storageClassWarning = option;
    ASSERT_TRUE(session->Run());
    EXPECT_EQ(Diagnostics(), option != 0 ? std::vector<std::string>{"2:6:561"} : std::vector<std::string>{});
  }
}

}  // namespace
