// The session reset over the whole system: a sample of every layer's state,
// made dirty as a compile would leave it, and what each life of reset gives back.
#include <gtest/gtest.h>

#include "codegen/branch_emit.h"
#include "codegen/code_output.h"
#include "driver/compile_entry.h"
#include "driver/compiler_config.h"
#include "driver/compiler_hosts.h"
#include "driver/compiler_tables.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "asm/source_mode.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/project/project_live_options.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "debug/disasm.h"
#include "image/build_flags.h"
#include "image/origins.h"
#include "asm/asm_tables.h"
#include "platform/ui_facade.h"
#include "support/addr24.h"
#include "support/app_state.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"

namespace {

// Its result does not matter: the tests only ask whether gLeadByteTest still points at a function.
int LeadByte(int) { return 0; }

// Each test gets a fresh fixture with a reset on both sides, so that global state neither comes in
// from an earlier test nor goes on to a later one.
class SessionResetWiring : public testing::Test {
 protected:
  SessionResetWiring() : texts_({{739, "ERROR"}, {785, "785:%s"}}) { ResetCompileSession(); }
  // This body runs before the members are destroyed, so the session lets go of ui_ while it still
  // exists.
  ~SessionResetWiring() override { ResetCompileSession(); }

  // Leaves state in every layer as a compile of the BIOS followed by an
  // aborted program compile would: options set, tables filled, flags raised.
  void DirtyEveryLayer() {
    SetUi(&ui_);
    // The values set from here on differ from the start-up ones that the full-reset test expects
    // (gCfgLogx 12 against 14, Z180 against Quendle), so a field that the reset passes over shows
    // up as a failure.
    gDebugFlag = true;
    gCfgLogx = 12;
    gTargetCpuKind = CpuKind::Z180;
    SelectInstructionSet();
    gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
    gCompileKind = CompileKind::kWatchBody;
    CreateLibraryMasters();
    gMainFileName = "main.c";
    gLeadByteTest = LeadByte;
    // Only the full-reset test looks at this stack and at gDisasmIndexPrefix; the two set-up tests
    // make no claim about them.
    gBlockStack.push({0, 3, 4, 6});
    gInRam = 1;
    gNoBouncers = 1;
    gDisasmIndexPrefix = 0xDD;
    gCfgSym = 400;
    gCompilerInitState = 3;
    InstallCompilerHosts();
    // With the flag up, InitCompilerTables does the BIOS set-up, which empties the symbols,
    // origins, code end and file names. The BIOS's leftovers are therefore put in after it. The
    // flag goes down again at once, so that a test's next InitCompilerTables call counts as a
    // program compile.
    gCompilingBios = 1;
    InitCompilerTables();
    gCompilingBios = 0;
    DeclareSymbol("bios_entry", 0, 2, 0, kSymGlobal, nullptr, 0);
    gBiosCodeEnd = 0x1234;
    gOrigins.origins.push_back(gNullOrigin);
    DefineMacro("FROM_PROJECT", "1");  // after the BIOS set-up, which empties the macro table
    RecordFileName("bios.c");
    // From here on come the leftovers of the aborted program compile, the values that
    // ExpectCompileStateReset checks.
    ++gScopeLevel;
    gErrorCount = 3;
    gCompileAborted = 1;
    gBracketReportActive = 1;
    gReportNumber = 562;
    gConditionalStack.push_back(1);
    gLinesFetched = 40;
    gEndOfInput = 1;
    gAsmMode = 2;
    gAsmFeedActive = 1;
  }

  // Holds after the full reset and after both kinds of compile set-up, so all three tests share
  // it. The clean value of gAsmMode is 1, not 0, which is why DirtyEveryLayer sets it to 2.
  void ExpectCompileStateReset() {
    EXPECT_EQ(gScopeLevel, 0);
    EXPECT_EQ(gErrorCount, 0);
    EXPECT_EQ(gCompileAborted, 0);
    EXPECT_EQ(gBracketReportActive, 0);
    EXPECT_EQ(gReportNumber, 0);
    EXPECT_TRUE(gConditionalStack.empty());
    EXPECT_EQ(gLinesFetched, 0);
    EXPECT_EQ(gEndOfInput, 0);
    EXPECT_EQ(gAsmMode, 1);
    EXPECT_EQ(gAsmFeedActive, 0);
  }

  // The BIOS's symbols, its code end and its origins.
  void ExpectBuildStateKept() {
    // The very value that DirtyEveryLayer stored, so a set-up that cleared it to 0 is caught.
    EXPECT_EQ(gBiosCodeEnd, 0x1234);
    EXPECT_FALSE(gOrigins.origins.empty());
    EXPECT_NE(LookupSymbol("bios_entry", 0, &gGlobalSymTable), nullptr);
    EXPECT_NE(LastRecordedFileName(), nullptr);
  }

  // Options, configuration, libraries and the project's macros.
  void ExpectRunStateKept() {
    // Compared by address: the same object must still be installed, not just one of its type.
    EXPECT_EQ(&Ui(), &ui_);
    EXPECT_TRUE(gDebugFlag);
    EXPECT_EQ(gCfgLogx, 12);
    EXPECT_EQ(gTargetCpuKind, CpuKind::Z180);
    EXPECT_NE(CurrentInstructionTable(), nullptr);
    EXPECT_EQ(gLoadFlags, kLoadBoard | kLoadListing | kLoadFlash);
    EXPECT_EQ(gCompileKind, CompileKind::kWatchBody);
    EXPECT_NE(gModuleMaster, nullptr);
    EXPECT_EQ(gMainFileName, "main.c");
    EXPECT_NE(gLeadByteTest, nullptr);
    EXPECT_EQ(gInRam, 1);
    EXPECT_EQ(gNoBouncers, 1);
    EXPECT_EQ(gCfgSym, 400);
    EXPECT_EQ(gCompilerInitState, 3);
    EXPECT_TRUE(CompilerTablesMade());
  }

  // Both members are built before the constructor's reset and outlive the destructor's.
  ScopedResourceModule texts_;
  RecordingUi ui_;
};

// Besides the per-compile state, this reset also gives up what the two set-up tests expect to be
// kept: options, libraries, macros and the installed hosts.
TEST_F(SessionResetWiring, FullResetGivesEveryLayerItsStartUpState) {
  DirtyEveryLayer();
  ResetCompileSession();
  ExpectCompileStateReset();
  EXPECT_NE(&Ui(), &ui_);
  EXPECT_FALSE(gDebugFlag);
  EXPECT_EQ(gCfgLogx, 14);
  EXPECT_EQ(gTargetCpuKind, CpuKind::Quendle);
  EXPECT_EQ(CurrentInstructionTable(), nullptr);
  EXPECT_EQ(gLoadFlags, 0);
  EXPECT_EQ(gCompileKind, CompileKind::kFullBuild);
  EXPECT_TRUE(gOrigins.origins.empty());
  EXPECT_EQ(gModuleMaster, nullptr);
  EXPECT_EQ(LookupMacroBody("FROM_PROJECT"), nullptr);
  EXPECT_TRUE(gMainFileName.empty());
  EXPECT_EQ(gLeadByteTest, nullptr);
  EXPECT_TRUE(gBlockStack.empty());
  EXPECT_EQ(gInRam, 0);
  EXPECT_EQ(gNoBouncers, 0);
  EXPECT_EQ(gDisasmIndexPrefix, 0);
  EXPECT_EQ(gCfgSym, 0);
  EXPECT_EQ(gCompilerInitState, 0);
  EXPECT_FALSE(CompilerTablesMade());
  // An empty table, so bios_entry is gone without a lookup by name.
  EXPECT_EQ(GlobalSlotCount(), 0u);
  EXPECT_EQ(gFixupTablesMade, 0);
  EXPECT_EQ(gBiosCodeEnd, 0);
  EXPECT_EQ(gFileNameList.head, nullptr);
  // The hosts that InstallCompilerHosts put in are gone too, and asking for the symbol host throws
  // instead of returning one.
  EXPECT_THROW(GetSymbolHost(), xErr);
}

// DirtyEveryLayer leaves gCompilingBios at 0, which makes the call below a program compile: the
// BIOS's results must survive it, since the program is built on them.
TEST_F(SessionResetWiring, CompileSetUpKeepsTheBuildAndTheOptions) {
  DirtyEveryLayer();
  InitCompilerTables();  // a program compile
  ExpectCompileStateReset();
  ExpectBuildStateKept();
  ExpectRunStateKept();
  EXPECT_NE(LookupMacroBody("FROM_PROJECT"), nullptr);
}

// The flag is the only difference from the test above. FROM_PROJECT is not checked here, because
// the BIOS set-up empties the macro table.
TEST_F(SessionResetWiring, BiosCompileSetUpEmptiesTheBuildAndKeepsTheOptions) {
  DirtyEveryLayer();
  gCompilingBios = 1;
  InitCompilerTables();
  ExpectCompileStateReset();
  EXPECT_EQ(gBiosCodeEnd, 0);
  EXPECT_TRUE(gOrigins.origins.empty());
  EXPECT_EQ(LookupSymbol("bios_entry", 0, &gGlobalSymTable), nullptr);
  EXPECT_EQ(gFileNameList.head, nullptr);
  // A failed EXPECT does not leave the test, so this line is reached even when a check above
  // fails.
  gCompilingBios = 0;
  ExpectRunStateKept();
}

}  // namespace
