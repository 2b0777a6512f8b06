/*
 * Drives the symbol and tag tables with a recording host and checks lookup, redeclaration,
 * overflow and rollback. The fixture resets the session, installs the host and allocates the
 * tables; declarations then go into global tables whose slots and entries the tests also read
 * directly, while messages arrive as strings in the host. The rollback tests keep one order: set a
 * mark, declare or change symbols, restore, compare. Tests that need little room allocate again
 * with a smaller count. The tag test needs no host and allocates and frees its own tables.
 */
#include "compcore/symbols/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_host.h"
#include "compcore/symbols/tags.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"

namespace {

// Gives the symbol code its source position and byte classes, and records messages instead of
// showing them. The fields are public so that a test can change the position or the byte rules
// between declarations.
class FakeSymbolHost : public SymbolHost {
 public:
  i16 SourceLine() const override { return line; }
  i16 SourceColumn() const override { return column; }
  const char* CurrentFileName() const override { return file; }
  i16 PointedSize(const SymbolEntry&) const override { return 2; }
  bool IdentifierByte(unsigned char c) const override { return std::isalnum(c) || c == '_' || c >= 0x80; }
  // Builds the optional class table from the two byte tests, so both ways of classifying agree.
  // Bit 4 marks an identifier byte and bit 1 a lead byte; a lead byte of 0x81 gets both, 5,
  // because bytes from 0x80 up also count as identifier bytes. An empty result means that no table
  // is offered.
  ByteClasses IdentifierClasses() const override {
    if (!offerClasses) return {};
    for (int c = 0; c < 256; ++c) {
      const auto byte = static_cast<unsigned char>(c);
      classes[c] = (IdentifierByte(byte) ? 4 : 0) | (LeadByte(byte) ? 1 : 0);
    }
    if (classesTakeZero) classes[0] = 4;
    return {classes, 4, 1};
  }
  // The byte is compared as an int from 0 to 255, so a leadByte of -1 matches nothing.
  bool LeadByte(unsigned char c) const override { return c == leadByte; }
  // The message number is dropped here; the test texts carry it as their prefix, as in 491:%s.
  void ReportErrorHere(int, const char* text) override { reports.push_back(text); }
  // The W tells warnings from errors in the one shared list, which also keeps their order.
  void ReportSeriousWarningHere(int, const char* text) override { reports.push_back(std::string("W") + text); }
  void ShowStatusBox(const char* text) override { boxes.push_back(text); }

  i16 line = 3;
  i16 column = 1;
  const char* file = "prog.c";
  int leadByte = -1;  // none
  bool offerClasses = false;  // a class table for the identifier and lead bytes, as the compiler's host has
  bool classesTakeZero = false;  // the table wrongly counts the terminating zero (then it is not read)
  // Mutable because the const IdentifierClasses fills it; the returned value refers to this array,
  // so the host has to outlive its use.
  mutable u32 classes[256] = {};
  std::vector<std::string> reports;
  std::vector<std::string> boxes;
};

// The tables and the installed host pointer are global, so the session is reset both before and
// after each test. The destructor body runs before the members are destroyed, so the host still
// exists during the last reset.
class SymbolTableTest : public testing::Test {
 protected:
  SymbolTableTest()
      : texts_({{491, "491:%s"}, {498, "498:"}, {499, "499:"}, {514, "514:"}, {515, "515:"}, {516, "516:"},
                {613, "613:"}, {2096, "2096:%s"}, {2133, "2133:%d|%s"}}) {
    ResetCompileSession();
    SetSymbolHost(&host);
    AllocSymbolTables(4000);
  }
  ~SymbolTableTest() override { ResetCompileSession(); }

  // Declares a global with fixed type arguments and value 0. The dimensions live only for the
  // call, so the entry needs its own copy of them.
  SymbolEntry* Global(const char* name, i16 kind = kSymGlobal, std::vector<i16> dims = {}) {
    return DeclareSymbol(name, 0, 2, 0, kind, dims.data(), static_cast<u16>(dims.size()));
  }

  ScopedResourceModule texts_;
  FakeSymbolHost host;
};

TEST_F(SymbolTableTest, CapacitiesFollowTheSymbolCount) {
  // Global slots are 5/4 of the symbol count and local slots a quarter of it, with at least 128:
  // 400 symbols give 500 and 128, not 100.
  EXPECT_EQ(GlobalSlotCount(), 5000u);
  EXPECT_EQ(LocalSlotCount(), 1000u);
  // Names get 33 bytes for each symbol up to a ceiling: 4000 * 33 would be 132000, so the area
  // stops at 65280.
  EXPECT_EQ(NameAreaSize(), 65280);
  AllocSymbolTables(400);
  EXPECT_EQ(GlobalSlotCount(), 500u);
  EXPECT_EQ(LocalSlotCount(), 128u);
  EXPECT_EQ(NameAreaSize(), 400 * 33);
}

TEST_F(SymbolTableTest, DeclaredNamesAreFoundInTheirTable) {
  SymbolEntry* g = Global("counter");
  EXPECT_EQ(LookupSymbol("counter", 0, &gGlobalSymTable), g);
  EXPECT_EQ(LookupSymbol("counter", 0, &gLocalSymTable), nullptr);
  EXPECT_STREQ(g->name, "counter");
  EXPECT_EQ(g->line, 3);
  EXPECT_STREQ(g->file, "prog.c");
  EXPECT_EQ(g->flagWord, 0x2000);
  EXPECT_EQ(g->creation, 4);
  EXPECT_EQ(g->elementSize, 2);
  // A name followed by other text hashes and compares as the name alone.
  EXPECT_EQ(LookupSymbol("counter+1", 0, &gGlobalSymTable), g);
  SymbolEntry* local = DeclareSymbol("i", 0, 2, -2, kSymAuto, nullptr, 0);
  EXPECT_EQ(LookupSymbol("i", 0, &gLocalSymTable), local);
  EXPECT_EQ(LookupSymbol("counter", 1, &gGlobalSymTable), nullptr);  // not a member
}

// A name is found by its identifier bytes alone: the stored name must be all
// of them, no more, no less. A lead byte keeps its trail byte in the stored
// name even where that byte is no identifier byte.
TEST_F(SymbolTableTest, LookupsMatchWholeIdentifiers) {
  host.leadByte = 0x81;
  // Three rounds: no class table, a proper one, and one that counts the terminating zero. Lookups
  // must give the same answers in all of them.
  for (int classes = 0; classes < 3; ++classes) {
    const bool offerClasses = classes != 0;
    host.offerClasses = offerClasses;
    host.classesTakeZero = classes == 2;
    // The flags are set before the host is installed again and the tables are allocated, so both
    // steps see the new setup. The new tables also let the same names be declared again.
    SetSymbolHost(&host);
    AllocSymbolTables(4000);
    SymbolEntry* counter = Global("counter");
    SymbolEntry* paired = Global("a\x81@b");
    EXPECT_STREQ(paired->name, "a\x81@b");
    struct Case {
      const char* name;
      SymbolEntry* found;
    };
    // The cases come in groups: the exact name or the name with other text after it is found,
    // while a shorter or longer identifier is not. The last name ends right after a lead byte,
    // with no trail byte to read.
    for (const Case& c : {Case{"counter", counter}, Case{"counter+1", counter}, Case{"counter[2]", counter},
                          Case{"count", nullptr}, Case{"counters", nullptr}, Case{"counter_", nullptr},
                          Case{"a\x81@b", paired}, Case{"a\x81@b+", paired}, Case{"a\x81@bc", nullptr},
                          Case{"a\x81@", nullptr}, Case{"a\x81", nullptr}}) {
      EXPECT_EQ(LookupSymbol(c.name, 0, &gGlobalSymTable), c.found) << c.name << " classes " << classes;
    }
  }
}

// One key serves both tables: the local entry first, the global one when the
// local table has none that fits (members only: a local non-member does not).
TEST_F(SymbolTableTest, LocalThenGlobalLookupsFindWhatTwoLookupsFind) {
  SymbolEntry* sharedGlobal = Global("shared");
  SymbolEntry* sharedLocal = DeclareSymbol("shared", 0, 2, -2, kSymAuto, nullptr, 0);
  SymbolEntry* globalOnly = Global("global_only");
  SymbolEntry* localOnly = DeclareSymbol("local_only", 0, 2, -4, kSymAuto, nullptr, 0);
  SymbolEntry* globalMember = Global("both", kSymGlobalMember);
  SymbolEntry* localPlain = DeclareSymbol("both", 0, 2, -6, kSymAuto, nullptr, 0);
  struct Case {
    const char* name;
    i16 membersOnly;
    SymbolEntry* found;
  };
  // With membersOnly set, the local both is passed over and the global member is found, whereas
  // shared gives null because neither of its entries is a member.
  for (const Case& c : {Case{"shared", 0, sharedLocal}, Case{"shared+2", 0, sharedLocal},
                        Case{"global_only", 0, globalOnly}, Case{"local_only", 0, localOnly},
                        Case{"both", 0, localPlain}, Case{"both", 1, globalMember}, Case{"shared", 1, nullptr},
                        Case{"absent", 0, nullptr}}) {
    EXPECT_EQ(LookupLocalThenGlobal(c.name, c.membersOnly), c.found) << c.name << " " << c.membersOnly;
  }
  EXPECT_NE(sharedGlobal, sharedLocal);
}

TEST_F(SymbolTableTest, ProbingWrapsFromTheLastSlotToTheFirst) {
  AllocSymbolTables(128);  // 160 global slots
  std::vector<std::string> lastSlot;
  // Searches for two names that hash to the last slot, 159. The bound on i ends the search if the
  // hash never yields them, and the assertion below then fails.
  for (int i = 0; lastSlot.size() < 2 && i < 100000; ++i) {
    std::string name = "n" + std::to_string(i);
    if (SymbolHash(name.c_str(), 160) == 159) lastSlot.push_back(name);
  }
  ASSERT_EQ(lastSlot.size(), 2u);
  SymbolEntry* first = Global(lastSlot[0].c_str());
  SymbolEntry* second = Global(lastSlot[1].c_str());
  // The first name takes slot 159; the second finds it occupied and goes on to slot 0, where the
  // lookup must follow it.
  EXPECT_EQ(gGlobalSymTable.slots[159], first);
  EXPECT_EQ(gGlobalSymTable.slots[0], second);
  EXPECT_EQ(LookupSymbol(lastSlot[1].c_str(), 0, &gGlobalSymTable), second);
}

// Generated names differ in their last characters: they must spread over the
// table, not fill a run of neighbouring slots that every probe walks.
TEST_F(SymbolTableTest, NamesThatDifferAtTheEndSpreadOverTheSlots) {
  struct Case {
    const char* prefix;
    int count;
  };
  for (const Case& c : {Case{"work", 1000}, Case{"VKLAB__Kx", 1000}, Case{"i", 400}}) {
    AllocSymbolTables(4000);
    std::vector<SymbolEntry*> made;
    for (int i = 0; i < c.count; ++i) made.push_back(Global((c.prefix + std::to_string(i)).c_str()));
    std::size_t run = 0;
    std::size_t longest = 0;
    // Measures the longest stretch of occupied slots. A stretch that wraps from the last slot to
    // the first counts as two.
    for (SymbolEntry* slot : gGlobalSymTable.slots) {
      run = slot != nullptr ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_LT(longest, 16u) << c.prefix;
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(LookupSymbol((c.prefix + std::to_string(i)).c_str(), 0, &gGlobalSymTable), made[i]) << c.prefix << i;
  }
}

TEST_F(SymbolTableTest, ReservedWordsWarnAndAreStillDeclared) {
  // A reserved word costs a warning, not the declaration: the entry is still made.
  SymbolEntry* label = DeclareSymbol("speed", 0, 11, 0, kSymAuto, nullptr, 0);
  EXPECT_NE(label, nullptr);
  EXPECT_EQ(host.reports, (std::vector<std::string>{"W2096:speed"}));
  // The result is 1 although speedy begins with the reserved word speed: the whole name is
  // compared.
  EXPECT_EQ(CheckReservedWord("speedy"), 1);
  EXPECT_EQ(CheckReservedWord("firsttime"), 0);
}

TEST_F(SymbolTableTest, DecoratedMemberNamesKeepTheirLastCharacter) {
  char name[40] = "abcdefghijklmnopqrstuvwxyz01234";  // 31 characters
  DecorateLocalName(name, 0);
  // The result is limited to 32 characters and the suffix takes three: the first 28 are kept, then
  // the last one, 4, so that names differing only at their end stay distinct.
  EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwxyz014_`A");
  EXPECT_EQ(std::string(name).size(), 32u);
  char shortName[40] = "x";
  DecorateLocalName(shortName, 17);
  // The number is written as two characters counted from ` and A: 17 is 1 * 16 + 1, so each stands
  // one step above the pair for 0. The buffer needs room for the three added characters.
  EXPECT_STREQ(shortName, "x_aB");
}

TEST_F(SymbolTableTest, ExternalArrayDimensionsAreChecked) {
  host.line = 4;
  SymbolEntry* e = Global("table", kSymExtern, {10});
  host.line = 9;
  // The definition completes the extern entry in place, so pointers to it stay valid. Its
  // dimension, 12, replaces the 10, and the message names the line of the earlier declaration, 4.
  EXPECT_EQ(Global("table", kSymGlobal, {12}), e);
  EXPECT_EQ(host.reports, (std::vector<std::string>{"2133:4|prog.c"}));
  EXPECT_EQ(e->dims[0], 12);

  host.reports.clear();
  // A dimension of 0 leaves the size open, so any later size fits without a message.
  SymbolEntry* open = Global("open", kSymExtern, {0});
  Global("open", kSymGlobal, {12});
  EXPECT_TRUE(host.reports.empty());
  EXPECT_EQ(open->dims[0], 12);
}

TEST_F(SymbolTableTest, DuplicatesAndRedeclarations) {
  DeclareSymbol("x", 0, 2, 0, kSymAuto, nullptr, 0);
  DeclareSymbol("x", 0, 2, 0, kSymAuto, nullptr, 0);
  DeclareSymbol("m_`A", 0, 2, 0, kSymLocalMember, nullptr, 0);
  DeclareSymbol("m_`A", 0, 2, 0, kSymLocalMember, nullptr, 0);
  // The two later declarations of p each differ from the first in one argument, and between them
  // they give 499 and then 491.
  DeclareSymbol("p", 3, 2, 5, kSymAuto, nullptr, 0);
  DeclareSymbol("p", 3, 4, 5, kSymAuto, nullptr, 0);
  DeclareSymbol("p", 3, 2, 6, kSymAuto, nullptr, 0);
  // The member was declared as m_`A but is reported as m: the decoration is taken off for the
  // message.
  EXPECT_EQ(host.reports, (std::vector<std::string>{"491:x", "491:m", "499:", "491:p"}));
}

TEST_F(SymbolTableTest, RestoringTheMarkTakesBackLaterGlobals) {
  SymbolEntry* kept = Global("kept");
  SetSymbolMark();
  Global("later1");
  Global("later2");
  RestoreSymbolMark();
  EXPECT_EQ(LookupSymbol("kept", 0, &gGlobalSymTable), kept);
  EXPECT_EQ(LookupSymbol("later1", 0, &gGlobalSymTable), nullptr);
  EXPECT_EQ(LookupSymbol("later2", 0, &gGlobalSymTable), nullptr);
  // The slot freed by the restore must accept the same name again and lead to the new entry.
  SymbolEntry* again = Global("later1");
  EXPECT_EQ(LookupSymbol("later1", 0, &gGlobalSymTable), again);
}

// Compiling a statement again starts from the tables as they were before it.
TEST_F(SymbolTableTest, RestoringTheMarksPutsBothTablesBackAsTheyWere) {
  gScopeLevel = 1;
  SymbolEntry* table = Global("table", kSymExtern, {0});
  SymbolEntry* counter = DeclareSymbol("counter", 0, 2, -2, kSymAuto, nullptr, 0);
  // The fill levels are kept to show that the restore gives back the name bytes too, not just the
  // entries.
  const i32 globalNames = gGlobalSymTable.nameFill;
  const i32 localNames = gLocalSymTable.nameFill;
  SetSymbolMark();
  SetLocalSymbolMark();

  host.line = 9;
  Global("table", kSymGlobal, {12});  // completes the older declaration in place
  Global("later");
  DeclareSymbol("temp", 0, 2, -4, kSymAuto, nullptr, 0);
  // A change must be noted before the field is written, because the record holds the state at that
  // moment: here -2.
  NoteSymbolChange(counter);
  counter->value = 1;
  NoteSymbolChange(counter);  // kept once: the first state counts
  counter->value = 2;
  RestoreSymbolMark();
  RestoreLocalSymbolMark();

  EXPECT_EQ(LookupSymbol("later", 0, &gGlobalSymTable), nullptr);
  EXPECT_EQ(LookupSymbol("temp", 0, &gLocalSymTable), nullptr);
  EXPECT_EQ(LookupSymbol("table", 0, &gGlobalSymTable), table);
  // The test never calls NoteSymbolChange for table, so the declaration that completed it must
  // have recorded the old dimension itself.
  EXPECT_EQ(table->dims, std::vector<i16>{0});
  EXPECT_EQ(table->line, 3);
  EXPECT_EQ(counter->value, -2);
  EXPECT_EQ(gGlobalSymTable.nameFill, globalNames);
  EXPECT_EQ(gLocalSymTable.nameFill, localNames);
  // The same names are declared again without a duplicate.
  EXPECT_EQ(Global("table", kSymGlobal, {12})->dims, std::vector<i16>{12});
  Global("later");
  DeclareSymbol("temp", 0, 2, -4, kSymAuto, nullptr, 0);
  EXPECT_EQ(host.reports, std::vector<std::string>{});

  // An empty local table may move before its first symbol: the mark follows.
  ClearLocalSymbols();
  gScopeLevel = 0;
  SetLocalSymbolMark();
  Global("moves_the_area");
  DeclareSymbol("first", 0, 2, -2, kSymAuto, nullptr, 0);
  RestoreLocalSymbolMark();
  EXPECT_TRUE(gLocalSymTable.entries.empty());
  EXPECT_EQ(LookupSymbol("first", 0, &gLocalSymTable), nullptr);
}

// Each table's mark puts back the changes of its own symbols, also after the
// other table's changes were dropped and when the records of earlier
// statements' changes serve again for other symbols.
TEST_F(SymbolTableTest, EachMarkPutsBackItsOwnTablesChanges) {
  gScopeLevel = 1;
  SymbolEntry* grid = Global("grid", kSymExtern, {0, 4});
  SymbolEntry* total = Global("total");
  // The temporary vector is gone after this statement, so the dimensions must be copied during the
  // call.
  SymbolEntry* row = DeclareSymbol("row", 0, 2, -2, kSymAuto, std::vector<i16>{5}.data(), 1);
  SymbolEntry* col = DeclareSymbol("col", 0, 2, -4, kSymAuto, nullptr, 0);
  struct Round {
    std::vector<SymbolEntry*> changed;
    bool globalsStand;  // the global mark moves on before the restore
  };
  // What every symbol should hold after the restores of a round, starting with the declared values
  // and updated when a global change is meant to stay.
  std::map<SymbolEntry*, std::pair<i16, std::vector<i16>>> expected;
  for (SymbolEntry* e : {grid, total, row, col}) expected[e] = {e->value, e->dims};
  int round = 0;
  // Round 1 puts grid back to {0, 4}. In round 2 total keeps value 102 and two sevens, which round
  // 3 must then bring back instead of the declared values.
  for (const Round& r : {Round{{grid, row}, false}, Round{{col, total, row}, true}, Round{{total, grid, col}, false},
                         Round{{row, col, grid, total}, true}}) {
    ++round;
    SetSymbolMark();
    SetLocalSymbolMark();
    for (SymbolEntry* e : r.changed) {
      NoteSymbolChange(e);
      // Value and number of dimensions depend on the round, so a record left from another round
      // would show as a wrong number.
      e->value = static_cast<i16>(100 + round);
      e->dims.assign(static_cast<std::size_t>(round), 7);
      if (r.globalsStand && (e == grid || e == total)) expected[e] = {e->value, e->dims};
    }
    // Moving the global mark accepts the global changes, so the restore that follows undoes none
    // of them. The local mark stays where it was, and row and col must still go back.
    if (r.globalsStand) SetSymbolMark();
    RestoreSymbolMark();
    RestoreLocalSymbolMark();
    for (const auto& [e, fields] : expected) {
      EXPECT_EQ(e->value, fields.first) << e->name << " round " << round;
      EXPECT_EQ(e->dims, fields.second) << e->name << " round " << round;
    }
  }
}

// Emptying the local table clears every slot it filled, also after a
// statement's symbols were taken back and declared again, and after names
// that collide in the table.
TEST_F(SymbolTableTest, EmptiedLocalTableHoldsNoSlot) {
  AllocSymbolTables(128);
  gScopeLevel = 1;
  for (int round = 0; round < 3; ++round) {
    SetLocalSymbolMark();
    for (int i = 0; i < 12; ++i) DeclareSymbol(("v" + std::to_string(i)).c_str(), 0, 2, -2, kSymAuto, nullptr, 0);
    RestoreLocalSymbolMark();
    for (int i = 0; i < 20; ++i) DeclareSymbol(("w" + std::to_string(i)).c_str(), 0, 2, -2, kSymAuto, nullptr, 0);
    // Shows that the table really was filled, so the search for empty slots below means something.
    ASSERT_NE(LookupSymbol("w19", 0, &gLocalSymTable), nullptr);
    ClearLocalSymbols();
    // Looks at the slots themselves: a stale pointer could stay unnoticed by lookups and still
    // lengthen later probes.
    for (SymbolEntry* slot : gLocalSymTable.slots) EXPECT_EQ(slot, nullptr) << "round " << round;
    EXPECT_EQ(LookupSymbol("w0", 0, &gLocalSymTable), nullptr);
    EXPECT_EQ(LookupSymbol("v0", 0, &gLocalSymTable), nullptr);
  }
  EXPECT_EQ(host.reports, std::vector<std::string>{});
}

// Entries of an emptied table or taken back to a mark are made again: a
// new one keeps nothing of an entry made before.
TEST_F(SymbolTableTest, NewEntriesKeepNothingOfEarlierOnes) {
  gScopeLevel = 1;
  // Sets fields that a plain declaration leaves at their defaults, so that a reused entry would
  // give itself away.
  auto declareOld = [] {
    SymbolEntry* old = DeclareSymbol("grid", 0x11, 2, -6, kSymAuto, std::vector<i16>{3, 4}.data(), 2);
    old->precompiled = true;
    old->replaceable = true;
    old->extra = 7;
    old->address = 0x1234;
  };
  // Returns nothing, as ASSERT_NE requires; a null entry ends this check before it is
  // dereferenced.
  auto expectFresh = [](const SymbolEntry* e) {
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->dims.empty());
    EXPECT_FALSE(e->precompiled);
    EXPECT_FALSE(e->replaceable);
    EXPECT_EQ(e->extra, 0);
    EXPECT_EQ(e->address, gNoAddress);
    EXPECT_STREQ(e->name, "fresh");
  };
  declareOld();
  ClearLocalSymbols();
  expectFresh(DeclareSymbol("fresh", 0, 2, -2, kSymAuto, nullptr, 0));
  ClearLocalSymbols();
  // The second way to give up an entry: restoring a mark set on the empty table, instead of
  // clearing the table.
  SetLocalSymbolMark();
  declareOld();
  RestoreLocalSymbolMark();
  expectFresh(DeclareSymbol("fresh", 0, 2, -2, kSymAuto, nullptr, 0));
  EXPECT_EQ(host.reports, std::vector<std::string>{});
}

TEST_F(SymbolTableTest, FullRecordAreaStopsTheCompile) {
  AllocSymbolTables(128);
  bool stopped = false;
  try {
    // There is room for 128 symbols, so 200 declarations must run out of records. Overflow leaves
    // by exception, after an error report and a status box.
    for (int i = 0; i < 200; ++i) Global(("r" + std::to_string(i)).c_str());
  } catch (const xCCErrOvflo&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(host.reports.back(), "498:");
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"514:"}));
}

TEST_F(SymbolTableTest, FullNameAreaStopsTheCompileBeforeWritingPastIt) {
  AllocSymbolTables(128);
  bool stopped = false;
  int declared = 0;
  try {
    // Adding 1000 keeps the number at four digits, so every name is 32 characters and takes 33
    // bytes with its terminator. The counter rises only after a declaration has returned.
    for (int i = 0; i < 200; ++i, ++declared) Global((std::string(28, 'n') + std::to_string(1000 + i)).c_str());
  } catch (const xCCErrOvflo&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"516:"}));
  // The global names may use less than three quarters of 128 * 33 = 4224 bytes, that is 3167. This
  // holds 95 names (3135 bytes); a 96th would reach 3168. The limit of 128 records is not met
  // first.
  EXPECT_EQ(declared, (128 * 33 * 3 / 4 - 1) / 33);
}

TEST(Tags, DeclarationsAndCodes) {
  AllocTagTables();
  gScopeLevel = 0;
  int a = DeclareTag(kTagStruct, "");
  // Tags without a name never clash: each gets its own code, the first of them 16.
  int b = DeclareTag(kTagStruct, "");
  EXPECT_NE(a, b);
  EXPECT_EQ(a, 16);
  int point = DeclareTag(kTagStruct, "point");
  // Structs and unions share one set of names within a scope, so the same name with another kind
  // is refused.
  EXPECT_EQ(DeclareTag(kTagUnion, "point"), -1);
  EXPECT_EQ(DeclareTag(3, "bad"), 0xFFFE);
  EXPECT_EQ(FindTag("point"), point);
  for (int i = 0; i < 512; ++i) DeclareTag(kTagEnum, ("e" + std::to_string(i)).c_str());
  // The two refused declarations used up no code: three tags came before e0, so e509 is 528.
  EXPECT_EQ(FindTag("e509"), 16 + 3 + 509);  // the table grew past 512 entries

  gScopeLevel = 1;
  int inner = DeclareTag(kTagStruct, "point");
  EXPECT_EQ(inner, 16 + 515);  // local codes follow the global tags
  // At scope level 1 the local tag hides the global one of the same name, which can still be
  // reached by its code.
  EXPECT_EQ(FindTag("point"), inner);
  EXPECT_EQ(GetTagScope(inner), 1);
  EXPECT_EQ(GetTagScope(point), 0);
  EXPECT_EQ(GetTagScope(15), -1);

  // A walk starts with the cursor at -1, and reaching the end sets it back to -1, so the same
  // variable can start another walk.
  i32 cursor = -1;
  EXPECT_EQ(NextTagMember(inner, &cursor), nullptr);
  SymbolEntry m1{}, m2{};
  EXPECT_EQ(AddTagMember(inner, &m1), 0);
  EXPECT_EQ(AddTagMember(inner, &m2), 0);
  cursor = -1;
  // The walk returns the very addresses that were added: the tag keeps pointers, so the entries
  // must live as long as it uses them.
  EXPECT_EQ(NextTagMember(inner, &cursor), &m1);
  EXPECT_EQ(NextTagMember(inner, &cursor), &m2);
  EXPECT_EQ(NextTagMember(inner, &cursor), nullptr);
  EXPECT_EQ(cursor, -1);

  int e0 = FindTag("e0");
  // An enum tag accepts neither a size nor members; both calls answer -1.
  EXPECT_EQ(SetTagSize(e0, 2), -1);
  EXPECT_EQ(AddTagMember(e0, &m1), -1);
  EXPECT_EQ(SetTagSize(point, 6), 0);
  EXPECT_EQ(GetTagSize(point), 6);
  EXPECT_EQ(MarkTagComplete(point), 0);
  EXPECT_EQ(IsTagComplete(point), 1);
  EXPECT_STREQ(GetTagName(point), "point");
  EXPECT_EQ(GetTagName(9999), nullptr);

  // Removes the local tags, after which the code of inner no longer names a type.
  ClearLocalTags();
  gScopeLevel = 0;
  EXPECT_EQ(IsTagType(inner), 0);
  FreeTagTables();
}

}  // namespace
