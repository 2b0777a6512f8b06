/*
 * Checks how the compiler's tables are made, kept and emptied between compiles and passes, and
 * that the host's byte classes agree with its single-byte answers. The fixture resets the session,
 * installs the hosts and sets the symbol capacity before a test makes the tables, because the
 * first set-up fixes their size. gCompilingBios then decides whether a set-up clears the global
 * symbols and tags or keeps them for the program.
 */
#include "driver/compiler_tables.h"

#include <gtest/gtest.h>

#include "driver/compiler_config.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/char_class.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/function_records.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "image/origins.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

class CompilerTablesTest : public testing::Test {
 protected:
  CompilerTablesTest() : texts_({{3037, "3037:%s"}, {785, "785:%s"}, {739, "ERROR"}}) {
    ResetCompileSession();
    InstallCompilerHosts();
    gCfgSym = 400;
  }
  ~CompilerTablesTest() override { ResetCompileSession(); }
  ScopedResourceModule texts_;
};

// Three set-ups in a row: the BIOS compile declares a symbol and a tag, the program compile still
// finds both, and the next BIOS compile starts without them.
TEST_F(CompilerTablesTest, BiosGlobalsSurviveIntoTheProgramCompile) {
  gCompilingBios = 1;
  InitCompilerTables();
  EXPECT_EQ(GlobalSlotCount(), 500u);  // sized from the capacity at the first set-up
  DeclareSymbol("bios_entry", 0, 2, 0, kSymGlobal, nullptr, 0);
  DeclareTag(kTagStruct, "bios_tag");

  gCompilingBios = 0;
  gCfgSym = 4000;  // a later change takes effect only after a restart
  InitCompilerTables();
  // Still 500 although the capacity rose from 400 to 4000: the tables are not made again.
  EXPECT_EQ(GlobalSlotCount(), 500u);
  EXPECT_NE(LookupSymbol("bios_entry", 0, &gGlobalSymTable), nullptr);
  EXPECT_NE(FindTag("bios_tag"), -1);

  gCompilingBios = 1;
  InitCompilerTables();
  EXPECT_EQ(LookupSymbol("bios_entry", 0, &gGlobalSymTable), nullptr);
  EXPECT_EQ(FindTag("bios_tag"), -1);
}

TEST_F(CompilerTablesTest, EveryCompileStartsAFreshMapBesideTheSource) {
  // The dot in the folder name is there on purpose: only the ending of the file name may be
  // replaced, giving work.d/prog.map.
  gMainFileName = "/home/user/work.d/prog.c";
  AddFunctionEntry("premain", 0x1000, 1);  // left over from an unfinished compile
  InitCompilerTables();
  EXPECT_EQ(MapFilePath(), "/home/user/work.d/prog.map");
  const std::string map = MapFileText(MapSegments{});
  // The premain entry added before set-up would give the map a call graph, so this line shows that
  // it was dropped.
  EXPECT_NE(map.find("No call graph information available."), std::string::npos);
  EXPECT_NE(map.find("\n   NO_BIOS "), std::string::npos) << map;  // predefined macros are listed

  gMainFileName.clear();
  InitCompilerTables();
  // With no source name there is no place for a map, and the path left by the previous compile
  // must not remain.
  EXPECT_TRUE(MapFilePath().empty());
}

TEST_F(CompilerTablesTest, PassResetReportsUnresolvedLocalsAndEmptiesTheLocalTable) {
  InitCompilerTables();
  DeclareSymbol("i", 0, 2, 0, kSymAuto, nullptr, 0);
  // This name is never declared, so its fixup is still open when the pass is reset.
  ReferenceSymbol("nowhere", 0x1000, kFixLocal, 0, 0, nullptr);
  // Set by hand to show that the two counts are separate: the reset brings this one to 0, while
  // the diagnostic it reports stays counted in gDiagnostics.all.
  gErrorCount = 3;
  ResetCompilerPass();
  EXPECT_EQ(LookupSymbol("i", 0, &gLocalSymTable), nullptr);
  EXPECT_EQ(gLocalFixups->Count(), 0);
  EXPECT_EQ(gDiagnostics.all, 1);  // 784 for the local name
  EXPECT_EQ(gErrorCount, 0);
}

// The first call finds no routine and gives one serious warning. After the declaration the second
// call takes the offset 0x1234 from the symbol's address, and the count stays at 1.
TEST_F(CompilerTablesTest, ExitRoutineIsFoundInTheGlobalTable) {
  // The routine's address is taken into the static variables' origin.
  ResetEmitCaches();
  ParseOriginDirective(4, gVariableCachePtr, "vars 0x00 0xBFFF 0x2000 apply");
  InitCompilerTables();
  LocateExitRoutine();
  EXPECT_EQ(gDiagnostics.all, 1);  // serious warning 3037
  EXPECT_EQ(gDiagnostics.serious, 1);
  SymbolEntry* exitRoutine = DeclareSymbol("__xexit__", 0, 2, 0, kSymGlobal, nullptr, 0);
  exitRoutine->address = MakeAddr24(0, 0x1234);
  LocateExitRoutine();
  EXPECT_EQ(gExitRoutineAddress, 0x1234);
  EXPECT_EQ(gDiagnostics.all, 1);
  TermFunctionRecords();
  ResetOrigins();
}

// The compiler's identifier class table, which symbol lookups and stored
// names read directly, agrees with asking for each byte, lead bytes set or not.
TEST(CompilerSymbolHostTest, IdentifierClassesAgreeWithEachByteAsked) {
  CompilerSymbolHost host;
  const SymbolHost::ByteClasses table = host.IdentifierClasses();
  ASSERT_NE(table.classes, nullptr);
  // The first pass runs with no lead byte test, the second with one that accepts only 0x81, so the
  // lead class is compared both empty and filled.
  for (int leads = 0; leads < 2; ++leads) {
    int (*leadTest)(int) = [](int b) { return b == 0x81 ? 1 : 0; };
    gLeadByteTest = leads != 0 ? leadTest : nullptr;
    // The table does not follow gLeadByteTest by itself. The pointer in table was fetched before
    // the loop, so the rebuild has to fill the same array.
    BuildCharClassTable();
    for (int b = 0; b < 256; ++b) {
      // Unsigned, so that bytes from 128 up index the table at 128 to 255 and not below its start.
      const auto c = static_cast<unsigned char>(b);
      EXPECT_EQ((table.classes[c] & table.mask) != 0, host.IdentifierByte(c)) << "byte " << b << " leads " << leads;
      EXPECT_EQ((table.classes[c] & table.leadMask) != 0, host.LeadByte(c)) << "byte " << b << " leads " << leads;
    }
  }
  // This test has no fixture to reset the session, so it puts the test pointer and the table back
  // itself.
  gLeadByteTest = nullptr;
  BuildCharClassTable();
}

}  // namespace
