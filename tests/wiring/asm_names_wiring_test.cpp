// The assembler's names over the compiler's symbol table, fixups and macros.
#include "codegen/asm_names_compiler.h"

#include <gtest/gtest.h>

#include "codegen/compile_modes.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/macro_table.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/compcore/fake_fixup_host.h"
#include "tests/wiring/fake_symbol_host.h"

namespace {

// Tests the assembler's name table as joined to the compiler: labels and equates go into the
// global or local symbol table and into the fixups, while lookups also see numeric macros. Each
// test starts from a reset session in which fake hosts stand in for the fixup and symbol
// surroundings. A reference to an undefined name waits in the fixups until a definition, or the
// end of the function, completes it; the patched bytes then show up in the fake host's image and
// the jumps in its list. Clashes are read back from two places, the fixup host's reports and the
// diagnostics list.
class AsmNamesWiring : public testing::Test {
 protected:
  // The hosts are members, so they exist before this body hands out their addresses, and the
  // destructor's reset runs while they are still alive. Both are installed before the symbol and
  // fixup tables are created. In the texts for 743 and 809, "%.0s" consumes the first argument but
  // prints nothing of it, so the message is just the second argument.
  AsmNamesWiring()
      : texts_({{547, "547:"}, {771, "771:"}, {786, "786:%s"}, {787, "787:%s"}, {3035, "3035:%s|%s|%d|%s"}, {743, "%.0s%s"}, {809, "%.0s%s"}}) {
    ResetCompileSession();
    SetFixupHost(&fixups);
    SetSymbolHost(&symbols);
    AllocSymbolTables(400);
    CreateFixupTables();
  }
  ~AsmNamesWiring() override { ResetCompileSession(); }

  // Reads a stored word low byte first: bytes 56 34 at a and a + 1 give 0x3456. The shift binds
  // tighter than the or.
  u16 Word(ADDR24 a) { return static_cast<u16>(fixups.image[a] | fixups.image[a + 1] << 8); }
  std::vector<std::string> FixupReports() {
    std::vector<std::string> texts;
    for (const auto& r : fixups.reports) texts.push_back(r.text);
    return texts;
  }
  std::vector<int> DiagnosticNumbers() {
    std::vector<int> numbers;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) numbers.push_back(e->number);
    return numbers;
  }
  // Uses EXPECT because a function that returns a value cannot contain a gtest ASSERT. The odd
  // starting value makes a lookup that reports success without storing anything stand out in the
  // caller's comparison.
  ADDR24 Value(const std::string& name) {
    ADDR24 v = 0xABCDEF;
    EXPECT_TRUE(AsmNames().Lookup(name, &v)) << name;
    return v;
  }

  ScopedResourceModule texts_;
  FakeFixupHost fixups;
  FakeSymbolHost symbols;
};

TEST_F(AsmNamesWiring, TheCompilerTableIsInForceWithoutAnother) {
  EXPECT_EQ(&AsmNames(), &CompilerAsmNameTable());
}

// Every reference kind reaches the fixups as the flag of the same bit.
TEST_F(AsmNamesWiring, PendingReferencesAreCompletedByTheDefinition) {
  struct Case {
    u16 kind;
    ADDR24 location;
    u16 addend;
    std::vector<u8> bytes;  // stored from the location on; none: nothing stored
  };
  // All rows wait for one label that is later placed at 0x0080. The word row stores 0x0080 + 2 =
  // 0x0082 as 82 00, and the byte row stores 0x80 + 1 = 0x81. The locations lie apart so that no
  // row overwrites another's bytes.
  const Case cases[] = {
      {kRefWord, 0x1000, 2, {0x82, 0x00}},
      {kRefByte, 0x1010, 1, {0x81}},
      {kRefRelative8, 0x0070, 0, {0x0F}},  // 80h seen from 71h
      {kRefBankOnly, 0x1020, 5, {0x05}},   // bank 0 plus the addend
      {kRefNever, 0x1030, 0, {}},
  };
  for (const Case& c : cases) {
    AsmReference r;
    r.location = c.location;
    r.kind = static_cast<u16>(c.kind | kRefTableBits);
    r.addend = c.addend;
    AsmNames().Reference("later", r);
  }
  // A jump reference carries its opcode along and reaches the host as a jump record instead of
  // plain bytes, which is why it is checked apart from the table.
  AsmReference jump;
  jump.location = 0x1040;
  jump.kind = kRefJump | kRefTableBits;
  jump.opcode = 0xC3;
  AsmNames().Reference("later", jump);

  EXPECT_EQ(AsmNames().DefineLabel("later", 0x0080, false), AsmDefineResult::Defined);
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      EXPECT_EQ(fixups.image[c.location + static_cast<ADDR24>(i)], c.bytes[i]) << std::hex << c.kind;
    }
    // Counting the entries tells a byte that was never stored from a stored zero.
    if (c.bytes.empty()) {
      EXPECT_EQ(fixups.image.count(c.location), 0u) << std::hex << c.kind;
    }
  }
  ASSERT_EQ(fixups.jumps.size(), 1u);
  EXPECT_EQ(fixups.jumps[0].opcode, 0xC3);
  EXPECT_EQ(fixups.jumps[0].site, 0x1040u);
  EXPECT_EQ(fixups.jumps[0].target, 0x0080u);
  EXPECT_TRUE(fixups.reports.empty());
}

TEST_F(AsmNamesWiring, ALongCallCarriesItsBankIntoTheFixup) {
  AsmReference r;
  r.location = 0x2001;
  r.kind = kRefLongJump | kRefTableBits;
  r.opcode = 0xCF;
  r.longCall = true;
  r.bank = 0x33;
  r.line = 12;
  r.file = "lib.c";
  AsmNames().Reference("far_away", r);
  // Queued in the function's table, the reference meets the global label
  // when the function ends.
  AsmNames().DefineLabel("far_away", MakeAddr24(0x40, 0xE123), true);
  // Defining the global label does not yet touch the queued reference; the jump appears after
  // CheckUnresolved has run.
  EXPECT_TRUE(fixups.jumps.empty());
  CheckUnresolved(1);
  ASSERT_EQ(fixups.jumps.size(), 1u);
  // The bank given in the reference wins over that of the label: the label lies at 40:E123, the
  // reference names bank 0x33, and the jump goes to 33:E123.
  EXPECT_EQ(fixups.jumps[0].target, MakeAddr24(0x33, 0xE123));
  ASSERT_EQ(fixups.reports.size(), 1u);  // the long call into the window is warned at its own line
  EXPECT_EQ(fixups.reports[0].line, 12);
  EXPECT_EQ(fixups.reports[0].file, "lib.c");
}

TEST_F(AsmNamesWiring, LabelsAreDeclaredInTheirTableAndDefinedForTheFixups) {
  EXPECT_EQ(AsmNames().DefineLabel("entry", 0x4321, true), AsmDefineResult::Defined);
  EXPECT_EQ(AsmNames().DefineLabel("loop", 0x4400, false), AsmDefineResult::Defined);

  // The global flag of DefineLabel picks the table as well as the kind and type of the entry, so
  // "loop" must be missing from the global table.
  SymbolEntry* global = LookupSymbol("entry", 0, &gGlobalSymTable);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->kind, kSymGlobal);
  EXPECT_EQ(global->type, 2);
  EXPECT_EQ(global->address, 0x4321u);
  EXPECT_EQ(global->value, 1);
  SymbolEntry* local = LookupSymbol("loop", 0, &gLocalSymTable);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->kind, kSymAsmLabel);
  EXPECT_EQ(local->type, 11);
  EXPECT_EQ(LookupSymbol("loop", 0, &gGlobalSymTable), nullptr);

  // The fixups know both: a later reference is answered at once.
  EXPECT_EQ(ReferenceSymbolDefined("entry", 0, kFixGlobal, 0, 0, nullptr), std::optional<ADDR24>(0x4321));
  EXPECT_EQ(ReferenceSymbolDefined("loop", 0, kFixLocal, 0, 0, nullptr), std::optional<ADDR24>(0x4400));
  // A local label forgets its global record once it has completed it.
  EXPECT_FALSE(ReferenceSymbolDefined("loop", 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr).has_value());
}

TEST_F(AsmNamesWiring, ALocalLabelCompletesReferencesQueuedGlobally) {
  ReferenceSymbol("done", 0x3000, kFixGlobal, 0, 0, nullptr);  // left over from an earlier function
  AsmNames().DefineLabel("done", 0x3456, false);
  EXPECT_EQ(Word(0x3000), 0x3456);
}

TEST_F(AsmNamesWiring, ASecondDefinitionIsOneDuplicateAndTheFirstStays) {
  // The same rules hold for both tables. The names differ per round because the session is not
  // reset in between, and a shared name would already be defined in the second round.
  for (bool global : {true, false}) {
    SCOPED_TRACE(global);
    std::string name = global ? "twice_g" : "twice_l";
    EXPECT_EQ(AsmNames().DefineLabel(name, 0x1111, global), AsmDefineResult::Defined);
    EXPECT_EQ(AsmNames().DefineLabel(name, 0x2222, global), AsmDefineResult::Duplicate);
    // Labels and equates share one set of names, so an equate over a label is a duplicate too, and
    // the value stays 0x1111.
    EXPECT_EQ(AsmNames().DefineEquate(name, 0x3333, global), AsmDefineResult::Duplicate);
    EXPECT_EQ(Value(name), 0x1111u);
  }
  EXPECT_EQ(AsmNames().DefineEquate("n", 10, true), AsmDefineResult::Defined);
  EXPECT_EQ(AsmNames().DefineEquate("n", 11, true), AsmDefineResult::Duplicate);
  EXPECT_EQ(Value("n"), 10u);
  EXPECT_TRUE(FixupReports().empty());  // the caller reports the duplicate, nobody else
}

TEST_F(AsmNamesWiring, ALabelOverADeclarationWithAnAddressIsReported) {
  // The two declarations differ in one point: "counter" already has an address, while "later_fn"
  // still holds gNoAddress, as a prototype does. A label may fill in a missing address silently
  // but is reported when it replaces one.
  SymbolEntry* variable = DeclareSymbol("counter", 0, 2, 0, kSymGlobal, nullptr, 0);
  variable->address = 0x8000;
  SymbolEntry* prototype = DeclareSymbol("later_fn", 0, 2, 0, kSymGlobal, nullptr, 0);
  ASSERT_EQ(prototype->address, gNoAddress);

  EXPECT_EQ(AsmNames().DefineLabel("counter", 0x1234, true), AsmDefineResult::Defined);
  EXPECT_EQ(AsmNames().DefineLabel("later_fn", 0x1300, true), AsmDefineResult::Defined);
  EXPECT_EQ(DiagnosticNumbers(), std::vector<int>{3035});
  ASSERT_NE(gDiagnostics.head, nullptr);
  // The 7 is the fake symbol host's fixed source line, and its file "/src/dir/prog.c" appears
  // without the folders. The label still takes effect after the report, so the entry's address
  // moves from 0x8000 to 0x1234.
  EXPECT_STREQ(gDiagnostics.head->message, "3035:counter|counter|7|prog.c");
  EXPECT_EQ(variable->address, 0x1234u);
  EXPECT_EQ(prototype->address, 0x1300u);
}

// In #precompile mode a label defined over an existing entry marks it
// replaceable: no clash with its declaration now, no duplicate later.
TEST_F(AsmNamesWiring, PrecompileModeMakesExistingEntriesReplaceable) {
  SymbolEntry* variable = DeclareSymbol("counter", 0, 2, 0, kSymGlobal, nullptr, 0);
  variable->address = 0x8000;
  // The mode is a global read while a label is being defined, so it is set around just the two
  // definitions that need it and cleared before the later ones.
  gPrecompileMode = 1;
  EXPECT_EQ(AsmNames().DefineLabel("counter", 0x1234, true), AsmDefineResult::Defined);
  EXPECT_EQ(AsmNames().DefineLabel("fresh", 0x1240, true), AsmDefineResult::Defined);
  gPrecompileMode = 0;
  EXPECT_TRUE(DiagnosticNumbers().empty());
  EXPECT_TRUE(variable->replaceable);
  EXPECT_EQ(variable->address, 0x1234u);
  EXPECT_FALSE(LookupSymbol("fresh", 0, &gGlobalSymTable)->replaceable);  // declared by the label itself

  // Later, outside the mode: no duplicate for the replaceable entry; a name
  // the fixups know defined already is their own duplicate error.
  EXPECT_EQ(AsmNames().DefineLabel("counter", 0x1300, true), AsmDefineResult::Defined);
  EXPECT_EQ(AsmNames().DefineLabel("fresh", 0x1310, true), AsmDefineResult::Duplicate);
  EXPECT_TRUE(DiagnosticNumbers().empty());
  EXPECT_EQ(FixupReports().size(), 1u);
  // The two layers answer differently for "counter": the symbol side accepts the second label, but
  // the fixups report their duplicate and the first address, 0x1234, remains the one looked up.
  EXPECT_EQ(Value("counter"), 0x1234u);
}

TEST_F(AsmNamesWiring, OperandsSeeSymbolsLabelsAndNumericMacros) {
  DeclareSymbol("frame", 0, 2, -4, kSymAuto, nullptr, 0);             // a frame offset
  DeclareSymbol("red", 0, 2, 3, kSymGlobalEnumConst, nullptr, 0);     // an enumeration constant
  SymbolEntry* table = DeclareSymbol("table", 0, 2, 0, kSymGlobal, nullptr, 0);
  table->address = MakeAddr24(0x12, 0xE010);
  DeclareSymbol("unknown", 0, 2, 0, kSymGlobal, nullptr, 0);          // declared, no address yet
  DefineSymbol("fixup_only", 0x0200, kFixGlobal);
  DefineMacro("SIZE", "0x20");
  DefineMacro("WORDS", "size 4");

  // Addresses have 24 bits, so the frame offset -4 wraps to 0x1000000 - 4 = 0xFFFFFC.
  EXPECT_EQ(Value("frame"), 0xFFFFFCu);
  EXPECT_EQ(Value("red"), 3u);
  EXPECT_EQ(Value("table"), MakeAddr24(0x12, 0xE010));
  EXPECT_EQ(Value("fixup_only"), 0x0200u);
  EXPECT_EQ(Value("SIZE"), 0x20u);
  ADDR24 v = 0;
  // A declared symbol without an address is no operand yet, and a macro counts when its body is a
  // number: "0x20" does, "size 4" does not.
  EXPECT_FALSE(AsmNames().Lookup("unknown", &v));
  EXPECT_FALSE(AsmNames().Lookup("WORDS", &v));
  EXPECT_FALSE(AsmNames().Lookup("nowhere", &v));
  i16 number = 0;
  EXPECT_TRUE(AsmNames().MacroNumber("SIZE", &number));
  EXPECT_EQ(number, 0x20);
  AsmOperandName found;
  ASSERT_TRUE(AsmNames().LookupOperand("table", 0, &found));
  EXPECT_EQ(found.size, 2u);  // an int
  EXPECT_EQ(found.structType, 0);
}

}  // namespace
