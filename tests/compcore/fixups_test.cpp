#include "compcore/symbols/fixups.h"

#include <gtest/gtest.h>

#include "compcore/input/diagnostics.h"
#include "compcore/symbols/fixup_undo.h"
#include "image/memory_map.h"
#include "isa/cpu_kind.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"
#include "tests/compcore/fake_fixup_host.h"

namespace {

// Each text names its number and shows its arguments.
std::map<int, std::string> FixupTexts() {
  return {{460, "460:%s"},  {531, "531:%s"},     {547, "547:"},       {739, "ERROR"},
          {771, "771:"},    {784, "784:%s"},     {785, "785:%s"},     {786, "786:%s"},
          {787, "787:%s"},  {2052, "2052:"},     {3033, "3033:%s|%s|%d|%s"}, {3034, "3034:%s"}};
}

class FixupsTest : public testing::Test {
 protected:
  FixupsTest() : texts_(FixupTexts()) {
    SetFixupHost(&host);
    CreateFixupTables();
  }
  ~FixupsTest() override {
    FreeFixupTables();
    SetFixupHost(nullptr);
    gFixupsEnabled = 1;
  }

  u8 Byte(ADDR24 a) { return host.image.count(a) ? host.image[a] : 0xEE; }
  u16 Word(ADDR24 a) { return static_cast<u16>(Byte(a) | Byte(a + 1) << 8); }
  std::vector<std::string> ReportTexts() {
    std::vector<std::string> texts;
    for (const auto& r : host.reports) texts.push_back(r.text);
    return texts;
  }

  ScopedResourceModule texts_;
  FakeFixupHost host;
};

TEST_F(FixupsTest, ForwardReferenceIsPatchedWhenTheNameIsDefined) {
  EXPECT_EQ(ReferenceSymbol("target", 0x1001, kFixGlobal, 2, 0, nullptr), gNoAddress);
  EXPECT_EQ(ReferenceSymbol("target", 0x1101, kFixGlobal, 0, 0, nullptr), gNoAddress);
  EXPECT_EQ(gUnresolvedNames.Count(), 1);
  DefineSymbol("target", 0x2345, kFixGlobal);
  EXPECT_EQ(Word(0x1001), 0x2347);
  EXPECT_EQ(Word(0x1101), 0x2345);
  // Once defined, a reference answers the address and queues nothing.
  host.image.clear();
  EXPECT_EQ(ReferenceSymbol("target", 0x1201, kFixGlobal, 0, 0, nullptr), 0x2345u);
  EXPECT_TRUE(host.image.empty());
  EXPECT_EQ(PruneResolvedNames(), 1);
  EXPECT_TRUE(gUnresolvedNames.IsEmpty());
}

TEST_F(FixupsTest, RelativeAndAbsoluteBytesCheckTheirRange) {
  const struct {
    u32 flags;
    ADDR24 target;
    int stored;  // -1: error, nothing stored
    const char* error;
  } cases[] = {
      {kFixRelByte, 0x1080, 0x7F, ""},  {kFixRelByte, 0x0F81, 0x80, ""},
      {kFixRelByte, 0x1081, -1, "771:"}, {kFixRelByte, 0x0F80, -1, "771:"},
      {kFixAbsByte, 0x00FF, 0xFF, ""},  {kFixAbsByte, 0x0100, -1, "2052:"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string name = "byte" + std::to_string(n++);
    host.image.clear();
    host.reports.clear();
    ReferenceSymbol(name.c_str(), 0x1000, kFixGlobal | c.flags, 0, 0, nullptr);
    DefineSymbol(name.c_str(), c.target, kFixGlobal);
    if (c.stored < 0) {
      EXPECT_TRUE(host.image.empty()) << name;
      ASSERT_EQ(host.reports.size(), 1u) << name;
      EXPECT_EQ(host.reports[0].kind, "error-here");
      EXPECT_EQ(host.reports[0].text, c.error);
    } else {
      EXPECT_EQ(Byte(0x1000), c.stored) << name;
      EXPECT_TRUE(host.reports.empty()) << name;
    }
  }
}

TEST_F(FixupsTest, OtherPatchKinds) {
  gRootAddrDirectory.Add(0x2000, MakeAddr24(0x41, 0xE010));
  ReferenceSymbol("bank", 0x3000, kFixGlobal | kFixBankByte, 3, 0, nullptr);
  ReferenceSymbol("bank", 0x3010, kFixGlobal | kFixBankWord, 0x100, 0, nullptr);
  ReferenceSymbol("bank", 0x3020, kFixGlobal | kFixNothing, 0, 0, nullptr);
  ReferenceSymbol("bank", 0x3030, kFixGlobal | kFixRootMapped, 0, 0, nullptr);
  ReferenceSymbol("jump", 0x3041, kFixGlobal, 0, 0xC3, nullptr);
  ReferenceSymbol("far", 0x3050, kFixGlobal | kFixFar, 0, 0, nullptr);
  ReferenceSymbol("xmem", 0x3060, kFixGlobal | kFixRootOnly, 0, 0, nullptr);
  // On the Z180 the directory maps nothing: addresses stay as they are.
  const CpuKind kind = gTargetCpuKind;
  gTargetCpuKind = CpuKind::Z180;
  DefineSymbol("bank", 0x2000, kFixGlobal);
  DefineSymbol("jump", 0x4444, kFixGlobal);
  DefineSymbol("far", MakeAddr24(0x50, 0xE123), kFixGlobal);
  DefineSymbol("xmem", MakeAddr24(0x50, 0xE000), kFixGlobal);
  gTargetCpuKind = kind;
  EXPECT_EQ(Byte(0x3000), 0 + 3);
  EXPECT_EQ(Word(0x3010), 0x100);
  EXPECT_EQ(Byte(0x3020), 0xEE);
  EXPECT_EQ(Word(0x3030), 0x2000);
  ASSERT_EQ(host.jumps.size(), 1u);
  EXPECT_EQ(host.jumps[0].opcode, 0xC3);
  EXPECT_EQ(host.jumps[0].site, 0x3041u);
  EXPECT_EQ(host.jumps[0].target, 0x4444u);
  EXPECT_EQ(Word(0x3050), 0xE123);
  EXPECT_EQ(Byte(0x3052), 0x50);  // the far form also stores the bank
  EXPECT_EQ(Byte(0x3060), 0xEE);
  EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"460:xmem"}));
  gRootAddrDirectory.Clear();
}

TEST_F(FixupsTest, LocalReferenceFallsBackToTheGlobalNameWhenTheFunctionEnds) {
  ReferenceSymbol("shared", 0x1000, kFixLocal | kFixGlobal, 0, 0, nullptr);
  ReferenceSymbol("later", 0x1010, kFixLocal | kFixGlobal, 0, 0, nullptr);
  // Defined globally before the function ends, at address 0: patched like any other.
  DefineSymbol("shared", 0x0000, kFixGlobal);
  ReferenceSymbol("lost", 0x1020, kFixLocal, 0, 0, nullptr);
  ReferenceSymbol("lost", 0x1030, kFixLocal, 0, 0, nullptr);
  EXPECT_EQ(gLocalFixups->Count(), 3);
  CheckUnresolved(1);
  EXPECT_EQ(gLocalFixups->Count(), 0);
  EXPECT_EQ(Word(0x1000), 0x0000);
  EXPECT_EQ(host.image.count(0x1000), 1u);
  // An undefined local is reported once, at 1:1.
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0].text, "784:lost");
  EXPECT_EQ(host.reports[0].line, 1);
  // The reference that also accepted a global name now waits on the global table.
  DefineSymbol("later", 0x5678, kFixGlobal);
  EXPECT_EQ(Word(0x1010), 0x5678);
}

// A name the build itself referenced for the whole program (main, by the
// start-up code) is reported with no line, also after other references.
TEST_F(FixupsTest, NameReferencedForTheWholeProgramIsReportedWithoutALine) {
  host.place = FixupPlace{kDiagWholeProgram, kDiagWholeProgram, "ERROR", 0};
  ReferenceSymbol("main", 0x1000, kFixGlobal, 0, 0, nullptr);
  host.place = FixupPlace{9, 4, "prog.c", 1};
  ReferenceSymbol("main", 0x1010, kFixGlobal, 0, 0, nullptr);
  ReferenceSymbol("other", 0x1020, kFixGlobal, 0, 0, nullptr);
  CheckUnresolved(3);
  ASSERT_EQ(host.reports.size(), 2u);
  for (const auto& r : host.reports) {
    const bool isMain = r.text.find("main") != std::string::npos;
    EXPECT_EQ(r.line, isMain ? kDiagWholeProgram : 9) << r.text;
    EXPECT_EQ(r.column, isMain ? kDiagWholeProgram : 4) << r.text;
  }
}

TEST_F(FixupsTest, SecondDefinitionKeepsTheFirstAddress) {
  DefineSymbol("g", 0x1000, kFixGlobal);
  DefineSymbol("g", 0x2000, kFixGlobal);
  DefineSymbol("l", 0x1000, kFixLocal);
  DefineSymbol("l", 0x2000, kFixLocal);
  EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"787:g", "786:l"}));
  EXPECT_EQ(ReferenceSymbol("g", 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr), 0x1000u);
  EXPECT_EQ(ReferenceSymbol("l", 0, kFixLocal | kFixLookupOnly, 0, 0, nullptr), 0x1000u);
}

TEST_F(FixupsTest, NoBouncersQueuesCallsEvenToDefinedNamesAndAllowsRedefinition) {
  host.noBouncers = true;
  DefineSymbol("f", 0x1000, kFixGlobal | kFixRenewable);
  EXPECT_EQ(ReferenceSymbol("f", 0x2001, kFixGlobal | kFixRenewable, 0, 0, nullptr), gNoAddress);
  DefineSymbol("f", 0x1100, kFixGlobal | kFixRenewable);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(Word(0x2001), 0x1100);
}

TEST_F(FixupsTest, LibraryClashWarnsOnlyForProgramNames) {
  host.modules["foo"] = {41, "MYLIB.LIB"};
  host.modules["main"] = {1, "MYLIB.LIB"};
  host.modules["bar"] = {5, ""};
  DefineSymbol("foo", 0x1000, kFixGlobal);
  DefineSymbol("main", 0x1100, kFixGlobal);
  DefineSymbol("bar", 0x1200, kFixGlobal);
  host.programText = false;
  host.modules["baz"] = {1, "MYLIB.LIB"};
  DefineSymbol("baz", 0x1300, kFixGlobal);
  EXPECT_EQ(ReportTexts(), (std::vector<std::string>{"3033:foo|foo|42|MYLIB.LIB", "3034:bar"}));
  EXPECT_EQ(host.reports[0].kind, "serious-here");
}

// A declared name at its declaration; one nothing declared (an assembly
// label), where it was first used.
TEST_F(FixupsTest, UnresolvedGlobalsAreReportedAtTheirDeclarationOrFirstUse) {
  host.symbols["declared"] = {7, 5, "a.c", 0};
  host.place = {12, 3, "b.c", 1};
  ReferenceSymbol("declared", 0x1000, kFixGlobal, 0, 0, nullptr);
  ReferenceSymbol("unknown", 0x1010, kFixGlobal, 0, 0, nullptr);
  host.place = {20, 9, "b.c", 1};
  ReferenceSymbol("unknown", 0x1020, kFixGlobal, 0, 0, nullptr);
  CheckUnresolved(3);
  ASSERT_EQ(host.reports.size(), 2u);
  for (const auto& r : host.reports) {
    if (r.text == "785:declared") {
      EXPECT_EQ(r.line, 7);
      EXPECT_EQ(r.column, 5);
      EXPECT_EQ(r.file, "a.c");
    } else {
      EXPECT_EQ(r.text, "785:unknown");
      EXPECT_EQ(r.line, 12);
      EXPECT_EQ(r.column, 3);
      EXPECT_EQ(r.file, "b.c");
    }
  }
  EXPECT_EQ(gGlobalFixups->Count(), 0);
  EXPECT_TRUE(gUnresolvedNames.IsEmpty());
}

TEST_F(FixupsTest, QuietCheckEmptiesBothTablesWithoutReports) {
  ReferenceSymbol("a", 0x1000, kFixGlobal, 0, 0, nullptr);
  ReferenceSymbol("b", 0x1000, kFixLocal, 0, 0, nullptr);
  host.watchCompile = true;
  CheckUnresolved(7);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(gGlobalFixups->Count() + gLocalFixups->Count(), 0);
}

TEST_F(FixupsTest, WatchCompileThrowsTheUnresolvedName) {
  host.watchCompile = true;
  ReferenceSymbol("nowhere", 0x1000, kFixGlobal, 0, 0, nullptr);
  EXPECT_TRUE(gUnresolvedNames.IsEmpty());  // not queued for library linking
  bool thrown = false;
  try {
    CheckUnresolved(3);
  } catch (const xWatch& e) {
    thrown = true;
    EXPECT_EQ(e.Text(), "531:nowhere");
    EXPECT_STREQ(e.srcFile(), "compcore\\cc_reloc");
    EXPECT_EQ(e.srcLine(), 418);
  }
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(host.reports.empty());
}

TEST_F(FixupsTest, OpcodeCaptureTakesTheByteBeforeTheOperand) {
  ReferenceSymbol("j", 0x1001, kFixGlobal | kFixCaptureOpcode, 0, 0, nullptr);
  CaptureOpcodeByte(0x1000, 0x20);
  CaptureOpcodeByte(0x1000, 0x99);  // the slot is used once
  DefineSymbol("j", 0x1050, kFixGlobal);
  ASSERT_EQ(host.jumps.size(), 1u);
  EXPECT_EQ(host.jumps[0].opcode, 0x20);
}

TEST_F(FixupsTest, LongCallIntoTheWindowWarnsAndTakesTheRecordedBank) {
  LcallFixup lcall{12, "lib.c", 0, 0x33};
  ReferenceSymbol("far", 0x1000, kFixGlobal, 0, 0, &lcall);
  DefineSymbol("far", MakeAddr24(0x50, 0xE000), kFixGlobal | kFixFar);
  ASSERT_EQ(host.reports.size(), 1u);
  EXPECT_EQ(host.reports[0].kind, "serious");
  EXPECT_EQ(host.reports[0].line, 12);
  EXPECT_EQ(host.reports[0].file, "lib.c");
  EXPECT_EQ(host.file, "main.c");
  EXPECT_EQ(Word(0x1000), 0xE000);
}

TEST_F(FixupsTest, DisabledFixupsRecordNothing) {
  gFixupsEnabled = 0;
  EXPECT_EQ(ReferenceSymbol("x", 0x1000, kFixGlobal, 0, 0, nullptr), gNoAddress);
  EXPECT_EQ(gGlobalFixups->Count(), 0);
}

// A statement compiled again after a code overflow starts from the state its
// first attempt started from.
TEST_F(FixupsTest, RestartUndoesReferencesRecordsAndDefinitions) {
  ReferenceSymbol("ahead", 0x1001, kFixGlobal, 0, 0, nullptr);  // before the statement
  ReferenceSymbol("label", 0x1011, kFixLocal, 0, 0, nullptr);
  SaveFixupState();

  // First attempt: references, a new name, and definitions.
  ReferenceSymbol("ahead", 0x2001, kFixGlobal, 0, 0, nullptr);
  ReferenceSymbol("fresh", 0x2011, kFixGlobal, 0, 0, nullptr);
  DefineSymbol("ahead", 0xAAAA, kFixGlobal);
  DefineSymbol("label", 0xBBBB, kFixLocal);
  DefineAndForgetSymbol("gone", 0xCCCC, kFixLocal);
  EXPECT_EQ(Word(0x1001), 0xAAAA);

  RestoreFixupState();
  EXPECT_EQ(gGlobalFixups->Find(KxString("fresh")), nullptr);
  EXPECT_EQ(host.clearedMarks, (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(gUnresolvedNames.Count(), 1);  // only "ahead" is still waiting

  // Second attempt at another address: no duplicate definitions, and every
  // reference made before the statement is patched with the new address.
  host.image.clear();
  DefineSymbol("ahead", 0x5555, kFixGlobal);
  DefineSymbol("label", 0x6666, kFixLocal);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(Word(0x1001), 0x5555);
  EXPECT_EQ(Word(0x1011), 0x6666);
  EXPECT_EQ(host.image.count(0x2001), 0u);  // the abandoned attempt's own reference is gone
}

// Checkpoint after checkpoint: a restart undoes the last statement only, what
// the statement before it did (a record made, a name defined and forgotten)
// stays.
TEST_F(FixupsTest, RestartAfterASecondCheckpointUndoesTheLastStatementOnly) {
  ReferenceSymbol("ahead", 0x1001, kFixGlobal, 0, 0, nullptr);
  for (int round = 0; round < 3; ++round) {  // the journal's vectors are used again
    SCOPED_TRACE(round);
    SaveFixupState();
    auto base = static_cast<ADDR24>(0x2000 + 0x100 * round);
    ReferenceSymbol("fresh", base + 0x11, kFixGlobal, 0, 0, nullptr);
    DefineAndForgetSymbol("gone", base + 0x22, kFixLocal);
    SaveFixupState();
    ReferenceSymbol("fresh", 0x3011, kFixGlobal, 0, 0, nullptr);
    DefineSymbol("ahead", 0xAAAA, kFixGlobal);
    RestoreFixupState();
    EXPECT_NE(gGlobalFixups->Find(KxString("fresh")), nullptr);
    EXPECT_EQ(gUnresolvedNames.Count(), 2);  // "ahead" and "fresh" still wait
  }
  host.image.clear();
  DefineSymbol("ahead", 0x5555, kFixGlobal);
  DefineSymbol("fresh", 0x6666, kFixGlobal);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(Word(0x1001), 0x5555);
  for (ADDR24 site : {0x2011u, 0x2111u, 0x2211u}) EXPECT_EQ(Word(site), 0x6666) << site;
  EXPECT_EQ(host.image.count(0x3011), 0u);  // the undone statement's reference is gone
}

// A name defined globally and forgotten at once (a function's own label
// completing what was queued under it globally): the same reports, count,
// patches and pruning whether or not a record waits for it, and whether or
// not it is a compiler label (a dot first: no symbol entry holds it, so a
// restart has no defined mark of it to clear); a name the undo of the
// pruning brings back is pruned by the next definition.
TEST_F(FixupsTest, DefineAndForgetGloballyLeavesNoRecord) {
  struct Case {
    const char* name;
    bool waiting;  // a global reference queued before the definition
  };
  for (const Case& c : {Case{".VKLAB__Kx00000001", false}, Case{".VKLAB__Kx00000002", true},
                        Case{"plain", false}, Case{"queued", true}}) {
    SCOPED_TRACE(c.name);
    const bool compilerLabel = c.name[0] == '.';
    host.reports.clear();
    host.image.clear();
    host.clearedMarks.clear();
    host.modules[c.name] = {2, "M.LIB"};
    // A name referenced and defined earlier still waits in the unresolved list.
    ReferenceSymbol("earlier", 0x1101, kFixGlobal, 0, 0, nullptr);
    DefineSymbol("earlier", 0x2000, kFixGlobal);
    if (c.waiting) ReferenceSymbol(c.name, 0x1001, kFixGlobal, 1, 0, nullptr);
    const u32 definitions = gSymbolDefinitionCount;
    SaveFixupState();

    DefineAndForgetSymbol(c.name, 0x4000, kFixGlobal);
    EXPECT_EQ(gSymbolDefinitionCount, definitions + 1);
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{std::string("3033:") + c.name + "|" + c.name + "|3|M.LIB"}));
    EXPECT_EQ(ReferenceSymbol(c.name, 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr), gNoAddress);
    EXPECT_TRUE(gUnresolvedNames.IsEmpty());  // "earlier" was pruned
    if (c.waiting) {
      EXPECT_EQ(Word(0x1001), 0x4001);
    }

    RestoreFixupState();
    EXPECT_EQ(gUnresolvedNames.Count(), c.waiting ? 2 : 1);  // "earlier" back, and the queued name
    const bool recordWasMade = !c.waiting && !compilerLabel;
    EXPECT_EQ(host.clearedMarks, recordWasMade ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    // The next compiler label prunes the name the undo brought back.
    DefineAndForgetSymbol(".VKLAB__Kx00000009", 0x4100, kFixGlobal);
    EXPECT_EQ(gUnresolvedNames.Count(), c.waiting ? 1 : 0);
    CheckUnresolved(7);
  }
}

// A local definition is both a global one (forgotten at once) and a local
// one: each warns of the name's library clash, from one lookup.
TEST_F(FixupsTest, LocalDefinitionPatchesBothScopesAndWarnsForEach) {
  struct Case {
    const char* name;
    bool globalWaiting;  // a global reference queued before the definition
  };
  for (const Case& c : {Case{".VKLAB__Kx00000001", false}, Case{".VKLAB__Kx00000002", true}, Case{"plain", false},
                        Case{"queued", true}}) {
    SCOPED_TRACE(c.name);
    host.reports.clear();
    host.image.clear();
    host.modules[c.name] = {2, "M.LIB"};
    ReferenceSymbol(c.name, 0x1001, kFixLocal, 0, 0, nullptr);
    if (c.globalWaiting) ReferenceSymbol(c.name, 0x1011, kFixGlobal, 1, 0, nullptr);
    const u32 definitions = gSymbolDefinitionCount;

    DefineLocalHeldSymbol(KxString(c.name), 0x4000);
    const std::string clash = std::string("3033:") + c.name + "|" + c.name + "|3|M.LIB";
    EXPECT_EQ(ReportTexts(), (std::vector<std::string>{clash, clash}));
    EXPECT_EQ(gSymbolDefinitionCount, definitions + 2);
    EXPECT_EQ(Word(0x1001), 0x4000);
    if (c.globalWaiting) {
      EXPECT_EQ(Word(0x1011), 0x4001);
    }
    EXPECT_EQ(ReferenceSymbol(c.name, 0, kFixLocal | kFixLookupOnly, 0, 0, nullptr), 0x4000u);
    EXPECT_EQ(ReferenceSymbol(c.name, 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr), gNoAddress);
  }
  CheckUnresolved(7);
}

// A checkpoint taken while a definition patches (a patch that emits code may
// reach one) lets the definition's journal entry go, and its items with it.
TEST_F(FixupsTest, CheckpointWhilePatchingLetsTheItemsGo) {
  ReferenceSymbol("jump", 0x1001, kFixGlobal, 0, 0xC3, nullptr);
  LcallFixup lcall{3, "f.c", 0, 0x12};
  ReferenceSymbol("jump", 0x1101, kFixGlobal, 0, 0xC3, &lcall);
  SaveFixupState();
  host.duringPatch = [] { SaveFixupState(); };
  DefineSymbol("jump", 0x2000, kFixGlobal);
  host.duringPatch = nullptr;
  ASSERT_EQ(host.jumps.size(), 2u);
  RestoreFixupState();  // nothing left to undo: the name stays defined
  EXPECT_EQ(ReferenceSymbol("jump", 0, kFixGlobal | kFixLookupOnly, 0, 0, nullptr), 0x2000u);
}

TEST_F(FixupsTest, RestartWithEmptyJournalChangesNothing) {
  ReferenceSymbol("x", 0x1001, kFixGlobal, 0, 0, nullptr);
  SaveFixupState();
  RestoreFixupState();
  DefineSymbol("x", 0x4321, kFixGlobal);
  EXPECT_EQ(Word(0x1001), 0x4321);
}

// A function's end inside a statement destroys the function's records: the
// log lets go of every entry on them at once, and a restart still undoes what
// the statement did to the global records, the fallbacks of the end included.
TEST_F(FixupsTest, FunctionEndInsideAStatementLeavesARestartOnlyGlobalEntries) {
  SaveFixupState();
  ReferenceSymbol("glob", 0x1001, kFixGlobal, 0, 0, nullptr);
  ReferenceSymbol("both", 0x1011, kFixLocal | kFixGlobal, 0, 0, nullptr);
  for (const char* name : {"loc_a", "loc_b", "loc_c"}) ReferenceSymbol(name, 0x1021, kFixLocal, 0, 0, nullptr);
  DefineSymbol("loc_a", 0x3000, kFixLocal);
  EXPECT_EQ(gLocalFixups->Count(), 4);
  CheckUnresolved(1);
  EXPECT_EQ(host.reports.size(), 2u);  // loc_b and loc_c
  EXPECT_EQ(gLocalFixups->Count(), 0);
  ASSERT_NE(gGlobalFixups->Find(KxString("both")), nullptr);  // its global fallback

  RestoreFixupState();
  for (const char* name : {"glob", "both"}) EXPECT_EQ(gGlobalFixups->Find(KxString(name)), nullptr) << name;
  EXPECT_TRUE(gUnresolvedNames.IsEmpty());
  // The tables work on as before the statement.
  ReferenceSymbol("loc_a", 0x1031, kFixLocal, 0, 0, nullptr);
  DefineSymbol("loc_a", 0x3100, kFixLocal);
  EXPECT_EQ(Word(0x1031), 0x3100);
}

}  // namespace
