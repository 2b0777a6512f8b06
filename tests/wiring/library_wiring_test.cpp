// The library index's seams as the compiler answers them.
#include "driver/library_compiler_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/compile_entry.h"
#include "compcore/input/app_paths.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/library_input_adapter.h"
#include "compcore/input/scanner.h"
#include "compcore/input/status_line.h"
#include "compcore/symbols/fixups.h"
#include "image/debug_points.h"
#include "image/emit_cache.h"
#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"
#include "tests/compcore/fake_fixup_host.h"

namespace {

// Checks that the library index, which reaches the compiler through the LibLink, LibDiag and
// LibHost seams, gets the compiler's own state behind each of them. The tests change a global of
// the compiler and read it through the seam, or call the seam and look at the global, the
// diagnostics list or the recorded user interface. A fake fixup host and a recording interface are
// installed after the session reset. Globals that a test sets by hand are put back before it ends,
// where they would otherwise outlive the fixture.
class LibraryWiring : public testing::Test {
 protected:
  LibraryWiring() : texts_({{16, "Status"}, {743, "%.0s%s"}, {809, "%.0s%s"}, {140, "140:%s|%s"}, {521, "521:%s|%s"}, {527, "527:%s|%s"}}) {
    ResetCompileSession();
    SetFixupHost(&fixups);
    CreateFixupTables();
    SetUi(&ui);
  }
  ~LibraryWiring() override { ResetCompileSession(); }
  std::vector<int> Numbers() {
    std::vector<int> numbers;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) numbers.push_back(e->number);
    return numbers;
  }

  ScopedResourceModule texts_;
  FakeFixupHost fixups;
  RecordingUi ui;
};

TEST_F(LibraryWiring, TheCompilersImplementationsAreInForce) {
  EXPECT_EQ(&LibLink(), &CompilerLinkHooks());
  EXPECT_EQ(&LibDiag(), &CompilerLibDiagnostics());
  EXPECT_EQ(&LibHost(), &AppLibHost());
  // Null selects the default libraries, and the cast checks the actual type of the object behind
  // the interface.
  SetLibraryServices(nullptr);
  EXPECT_NE(dynamic_cast<MasterLibraries*>(Libraries()), nullptr);
}

TEST_F(LibraryWiring, UnresolvedNamesComeFromTheFixups) {
  for (const char* name : {"first", "second", "third"}) ReferenceSymbol(name, 0x100, kFixGlobal, 0, 0, nullptr);
  DefineSymbol("second", 0x200, kFixGlobal);
  // Pruning drops "second", which was defined after it had been referenced. Taking a name also
  // removes it, so the loop ends with the list empty.
  LibLink().PruneResolvedNames();
  std::vector<std::string> taken;
  KxString name;
  while (LibLink().TakeUnresolvedName(&name)) taken.emplace_back(name.c_str());
  EXPECT_EQ(taken, (std::vector<std::string>{"third", "first"}));  // newest first
  EXPECT_TRUE(gUnresolvedNames.IsEmpty());
}

TEST_F(LibraryWiring, PositionCodeAddressBlocksAndDebugPointsAreTheCompilers) {
  // The current cache is saved because the pointer is about to lead to a local object, which must
  // not stay installed after the test. Without a cache the address is gNoAddress rather than zero.
  EmitCache* saved = gCurrentCodeCache;
  gCurrentCodeCache = nullptr;
  EXPECT_EQ(LibLink().CurrentCodeAddress(), gNoAddress);
  NullCache cache;
  cache.current = MakeAddr24(0x12, 0xE345);
  gCurrentCodeCache = &cache;
  EXPECT_EQ(LibLink().CurrentCodeAddress(), MakeAddr24(0x12, 0xE345));
  gCurrentCodeCache = saved;

  EXPECT_EQ(LibLink().CurrentSourceLine(), GetSourceLine());
  EXPECT_EQ(LibLink().CurrentSourceColumn(), GetSourceColumn());

  // An open bracket is left on the stack on purpose; the end of a library part must discard it so
  // that it is not matched against text that follows.
  NoteBracket('{', 3, 4);
  ASSERT_FALSE(gBlockStack.empty());
  LibLink().EndOfPart();
  EXPECT_TRUE(gBlockStack.empty());

  // A point registered in the begun file is closed by the next one and by the end.
  LibLink().BeginDebugPointFile("LIB.LIB", 3, 0, 0x100);
  RegisterDebugPoint("LIB.LIB", 4, 1, 0x110);
  LibLink().EndDebugPointFile(5, 2, 0x120);
  EXPECT_EQ(PendingDebugPointCount(), 2u);
}

TEST_F(LibraryWiring, ReportsGoToTheDiagnosticsListWithTheirNumbers) {
  EXPECT_FALSE(LibDiag().HasErrors());
  // A warning enters the list, here under number 0, but does not count as an error for HasErrors.
  ReportWarning(1, 1, 1, "%s", "a warning only");
  EXPECT_FALSE(LibDiag().HasErrors());
  LibError(521, "foo", "/LIB/A.LIB");
  EXPECT_TRUE(LibDiag().HasErrors());
  // A fatal error is recorded in the list first and then thrown, so its text and line can still be
  // read after the catch.
  EXPECT_THROW(LibFatalAt(1, 1, 527, "foo", "/LIB/B.LIB"), xCCErrOvflo);
  std::vector<int> numbers = Numbers();
  // Sorted so that the comparison does not depend on the order in which the list keeps its
  // entries.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int>{0, 521, 527}));
  sError* fatal = gDiagnostics.head;
  while (fatal != nullptr && fatal->number != 527) fatal = fatal->next;
  ASSERT_NE(fatal, nullptr);
  EXPECT_STREQ(fatal->message, "527:foo|/LIB/B.LIB");
  EXPECT_EQ(fatal->line, 1);
  // This flag is a global, so it is put back to 0 after the fatal error.
  gCompileAborted = 0;
}

TEST_F(LibraryWiring, FileNamesAndStatusLinesAreTheCompilers) {
  // One call sets the input file, the file named in diagnostics and the program file flag, which
  // takes the second argument.
  LibDiag().SetInputFileName("/lib/math.lib", 0);
  EXPECT_STREQ(gInputState.inputFileName, "/lib/math.lib");
  EXPECT_STREQ(GetDiagnosticFile(), "/lib/math.lib");
  EXPECT_EQ(gDiagnostics.programFileFlag, 0);
  LibDiag().SetDiagnosticFile("/lib/other.lib", true);
  EXPECT_STREQ(GetDiagnosticFile(), "/lib/other.lib");

  LibStatus(0, 140, "foo", "/LIB/A.LIB");
  LibStatus(1, 140, "%s", "/LIB/B.LIB");  // arguments are never formats
  // The first argument of LibStatus chooses the place: 0 gave a progress line and 1 a box.
  EXPECT_EQ(ui.progressLines, (std::vector<std::string>{"140:foo|/LIB/A.LIB"}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "140:%s|/LIB/B.LIB");
}

TEST_F(LibraryWiring, TheHostReadsTheApplicationsSettings) {
  gLibDirFile = "boards.dir";
  gCompileBiosFirst = 1;
  i16 savedBios = gCompilingBios;
  gCompilingBios = 1;
  EXPECT_EQ(LibHost().LibDirFile(), "boards.dir");
  EXPECT_TRUE(LibHost().CompileBiosFirst());
  EXPECT_TRUE(LibHost().CompilingBios());
  EXPECT_EQ(LibHost().ProgramDir(), ProgramDirectory());
  gCompilingBios = savedBios;
  gCompileBiosFirst = 0;
  // Brings back the default directory file name, "lib.dir", after the test's own.
  ResetAppPaths();
  EXPECT_EQ(LibHost().LibDirFile(), "lib.dir");
  EXPECT_FALSE(LibHost().CompileBiosFirst());
}

}  // namespace
