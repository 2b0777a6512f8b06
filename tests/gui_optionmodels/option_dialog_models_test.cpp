// The models of the editor, compiler, debugger, memory map and reserve option
// dialogs: each field's parse and range with its message, the enabling rules,
// the values they open with, the rebuild a debugger change asks for, and the
// round trip through the settings store and the project file. Nothing is
// committed while a field is refused, and a model left without a commit
// (Cancel) changes nothing.
#include <gtest/gtest.h>

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"
#include "driver/compile_entry.h"
#include "gui/optionmodels/compiler_options_model.h"
#include "gui/optionmodels/debugger_options_model.h"
#include "gui/optionmodels/editor_options_model.h"
#include "gui/optionmodels/memory_options_model.h"
#include "gui/settings/app_settings.h"
#include "gui/settings/settings_tables.h"
#include "option_models_fixture.h"

namespace {

using EditorOptions = OptionModelsTest;
using CompilerOptions = OptionModelsTest;
using DebuggerOptions = OptionModelsTest;
using MemoryOptions = OptionModelsTest;

// Limits and default are read from the settings table, so the test follows a change made there. A
// refused width must leave the other fields uncommitted too, which is why autoIndent is flipped in
// each round: a partial commit would show in the global.
TEST_F(EditorOptions, TheTabWidthKeepsToItsSettingsRange) {
  const SettingSpec& tabs = *FindSettingSpec(kSectionEditor, "Tabs");
  EditorOptionsModel opened;
  EXPECT_EQ(opened.tabs, std::to_string(gEditorSettings.tabSize));
  EXPECT_EQ(opened.autoIndent, gEditorSettings.autoIndent != 0);
  // Values just outside both ends, one past the signed 16-bit maximum of 32767, one that is no
  // number, and a blank. Unlike the limits of the compiler dialog, a blank here is refused.
  for (const char* refused : {"0", "-3", "33", "40000", "abc", ""}) {
    EditorOptionsModel m;
    m.tabs = refused;
    m.autoIndent = !opened.autoIndent;
    std::string message = m.Commit();
    EXPECT_TRUE(Names(message, "Tab width", tabs.minimum, tabs.maximum)) << refused << ": " << message;
    EXPECT_EQ(gEditorSettings.tabSize, tabs.def) << refused;
    EXPECT_EQ(gEditorSettings.autoIndent != 0, opened.autoIndent) << refused;  // nothing committed
  }
  EditorOptionsModel m;
  // Spaces around the number are accepted.
  m.tabs = " 8 ";
  m.removeTrailingWhitespace = false;
  EXPECT_EQ(m.Commit(), "");
  EXPECT_EQ(gEditorSettings.tabSize, 8);
  EXPECT_EQ(gEditorSettings.removeTrailingWhitespace, 0);

  // Through the settings store and back.
  WriteOptions(96);
  // Clears the records in memory, so the 8 read afterwards can only come from the store.
  ResetSettingsRecords();
  ReadOptions(96, "");
  EXPECT_EQ(EditorOptionsModel().tabs, "8");
  EXPECT_FALSE(EditorOptionsModel().removeTrailingWhitespace);
}

// A blank limit keeps the value in force, and a given one must lie in 1 to 100. The warning limit
// is stored as two halves, the odd one going to the second: 1 becomes 0 and 1. The ring needs a
// row for each error and warning plus two, so limits of 10 and 100 that differ from those before
// give 112 rows.
TEST_F(CompilerOptions, TheLimitsSplitTheWarningsAndSizeTheRing) {
  struct Case {
    const char* errors;
    const char* warnings;
    bool accepted;
    const char* label;  // of the refusal
    int minimum;
  } cases[] = {
      {"10", "1", true, "", 0},         {"10", "100", true, "", 0},       {"10", "101", false, "Warnings", 1},
      {"10", "0", false, "Warnings", 1}, {"0", "10", false, "Errors", 1},  {"101", "10", false, "Errors", 1},
      {"x", "10", false, "Errors", 1},   {"", "10", true, "", 0},         {"7", "", true, "", 0},
      {"", "", true, "", 0},
  };
  for (const Case& c : cases) {
    // Each case starts from the session's defaults, so limits committed by the case before cannot
    // pass for unchanged ones.
    ResetCompileSession();
    i16 errorsBefore = ProjectCompiler().GetMaxErrorsShown();
    i16 first = 0, second = 0;
    ProjectCompiler().GetMaxWarningsShown(first, second);
    const i16 ringBefore = gCompilerSettings.messageRingRows;
    CompilerOptionsModel m;
    m.errorLimit = c.errors;
    m.warningLimit = c.warnings;
    // Flipped so that the switch shows whether Commit wrote anything: after a refusal the compiler
    // still holds the opposite value.
    m.indexChecks = !m.indexChecks;
    std::string message = m.Commit(nullptr);
    std::string name = std::string(c.errors) + "/" + c.warnings;
    if (!c.accepted) {
      EXPECT_TRUE(Names(message, c.label, c.minimum, 100)) << name << ": " << message;
      EXPECT_EQ(ProjectCompiler().GetCompilerOptions().indexCheck != 0, !m.indexChecks) << name;
      continue;
    }
    EXPECT_EQ(message, "") << name;
    EXPECT_EQ(ProjectCompiler().GetCompilerOptions().indexCheck != 0, m.indexChecks) << name;
    i16 errors = ProjectCompiler().GetMaxErrorsShown();
    EXPECT_EQ(errors, *c.errors != '\0' ? std::stoi(c.errors) : errorsBefore) << name;
    i16 half1 = 0, half2 = 0;
    ProjectCompiler().GetMaxWarningsShown(half1, half2);
    // A blank warning field stands for the sum of the two halves in force.
    int w = *c.warnings != '\0' ? std::stoi(c.warnings) : first + second;
    EXPECT_EQ(half1, w / 2) << name;
    EXPECT_EQ(half2, w - w / 2) << name;
    // Once a limit changed, the ring holds the limits in force, an unchanged
    // error limit included; limits as they were leave the ring as it was.
    const bool changed = errors != errorsBefore || w != first + second;
    EXPECT_EQ(gCompilerSettings.messageRingRows, changed ? errors + w + 2 : ringBefore) << name;
  }
}

// The switches are set opposite to each other, so an enabling rule that looked at the wrong one
// would fail in both rounds.
TEST_F(CompilerOptions, FilesAreEnabledByTheirSwitches) {
  CompilerOptionsModel m;
  for (bool on : {false, true}) {
    m.useLibFile = on;
    m.useBiosFile = !on;
    EXPECT_EQ(m.libFileEnabled(), on);
    EXPECT_EQ(m.biosFileEnabled(), !on);
  }
}

// Commit with a project writes both the live compiler options and the project file, so the second
// project object can load them without a separate save.
TEST_F(CompilerOptions, OptionsAndDefinesRoundTripThroughTheProjectFile) {
  TVKProject project(dir / "p.vkp");
  CompilerOptionsModel m(&project);
  m.warningLevel = 1;
  m.pointerChecks = true;
  m.optimizeSize = true;
  m.defines = "SPEED=3;DEBUG";
  m.errorLimit = "20";
  ASSERT_EQ(m.Commit(&project), "");
  EXPECT_EQ(project.definesText(), "SPEED=3;DEBUG");

  // Drops the live options; the check after it proves that level 1 is not the default, so finding
  // it later means it came from the file.
  ResetCompileSession();
  EXPECT_NE(ProjectCompiler().GetCompilerOptions().warningLevel, 1);
  TVKProject again(dir / "p.vkp");
  // Load has to come before the model is built, because the model takes its values when it is
  // constructed.
  ASSERT_TRUE(again.Load());
  CompilerOptionsModel reopened(&again);
  EXPECT_EQ(reopened.warningLevel, 1);
  EXPECT_TRUE(reopened.pointerChecks);
  EXPECT_TRUE(reopened.optimizeSize);
  EXPECT_EQ(reopened.errorLimit, "20");
  EXPECT_EQ(reopened.defines, "SPEED=3;DEBUG");
}

// A rebuild is needed when a value that goes into the debug build differs from the one in force.
// NeedsRebuild answers this before the commit; Commit returns the same answer and raises the
// global flag. The output file and the log switch are left out of it.
TEST_F(DebuggerOptions, TheBuildValuesAskForARebuildTheOthersDoNot) {
  DebuggerOptionsModel opened;
  EXPECT_EQ(opened.outputFile, gStdioLogName);
  EXPECT_EQ(opened.maxWatches.value(), gMaxWatchExpressions);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(DebuggerOptionsModel&);
    bool rebuild;
  } cases[] = {
      {"output file", [](DebuggerOptionsModel& m) { m.outputFile = "OTHER.OUT"; }, false},
      {"log", [](DebuggerOptionsModel& m) { m.logStdio = !m.logStdio; }, false},
      {"breakpoints", [](DebuggerOptionsModel& m) { m.enableBreakpoints = !m.enableBreakpoints; }, true},
      {"single step", [](DebuggerOptionsModel& m) { m.enableAsmSingleStep = !m.enableAsmSingleStep; }, true},
      {"watches", [](DebuggerOptionsModel& m) { m.enableWatches = !m.enableWatches; }, true},
      {"breakpoint limit", [](DebuggerOptionsModel& m) { m.maxBreakpoints.LineDown(); }, true},
      {"watch limit", [](DebuggerOptionsModel& m) { m.maxWatches.LineDown(); }, true},
  };
  for (const Case& c : cases) {
    ResetCompileSession();
    gMaxBreakpoints = 8;  // as a project sets them: values the spins show as they are
    gMaxWatchExpressions = 10;
    // Taken before the model opens, so both opening the dialog and changing its fields are shown
    // to leave the live values alone.
    DebugBuildValues before = DebugBuildValuesNow();
    DebuggerOptionsModel m;
    c.change(m);
    EXPECT_EQ(m.NeedsRebuild(), c.rebuild) << c.name;
    // A spin moved and the dialog cancelled: nothing changes.
    EXPECT_TRUE(DebugBuildValuesNow() == before) << c.name;
    // Cleared first, so that the flag read after Commit reflects this commit alone.
    SetRebuildNeeded(0);
    EXPECT_EQ(m.Commit(nullptr), c.rebuild) << c.name;
    EXPECT_EQ(IsRebuildNeeded() != 0, c.rebuild) << c.name;
    EXPECT_EQ(DebuggerOptionsModel().outputFile, m.outputFile) << c.name;
  }
}

// A limit is committed even while its switch is off: breakpoints are disabled here, yet their
// limit of 16 comes back from the project file.
TEST_F(DebuggerOptions, LimitsAreEnabledByTheirSwitchesAndReachTheProjectFile) {
  TVKProject project(dir / "d.vkp");
  DebuggerOptionsModel m;
  m.enableBreakpoints = false;
  m.enableWatches = true;
  EXPECT_FALSE(m.breakpointLimitEnabled());
  EXPECT_TRUE(m.watchLimitEnabled());
  m.maxBreakpoints.SetValue(10);  // shows and becomes 16
  m.maxWatches.SetValue(12);
  m.outputFile = "RUN.LOG";
  m.Commit(&project);
  EXPECT_STREQ(gStdioLogName, "RUN.LOG");
  ResetCompileSession();
  TVKProject again(dir / "d.vkp");
  ASSERT_TRUE(again.Load());
  DebuggerOptionsModel reopened;
  EXPECT_FALSE(reopened.enableBreakpoints);
  EXPECT_TRUE(reopened.enableWatches);
  EXPECT_EQ(reopened.maxBreakpoints.value(), 16);
  EXPECT_EQ(reopened.maxWatches.value(), 12);
}

// Values round down to the step when the dialog opens, and the rounded value is what gets
// committed even if the user never touches that field: the auxiliary stack goes in as 0xD5, shows
// D0h and is stored as 0xD0.
TEST_F(MemoryOptions, ValuesOpenRoundedToTheirStepAndCommitSo) {
  u16 ustk = 0, astk = 0, heap = 0, free = 0;
  // Reads the current map first, so that the next call changes the auxiliary stack alone.
  GetRootMapOptions(&ustk, &astk, &heap, &free);
  SetRootMapOptions(ustk, 0xD5, heap, free);
  MemoryMapModel map;
  EXPECT_EQ(SpinText(map.auxStack.value()), "D0h");
  map.heap.LineDown();
  map.Commit();
  u16 astk2 = 0, heap2 = 0;
  GetRootMapOptions(&ustk, &astk2, &heap2, &free);
  EXPECT_EQ(astk2, 0xD0);
  // One arrow press moves the heap by 0x100 and stops at 0 instead of wrapping.
  EXPECT_EQ(heap2, heap >= 0x100 ? heap - 0x100 : 0);

  u16 root = 0, xmem = 0;
  GetReserveOptions(&root, &xmem);
  ReserveModel reserve;
  // SetValue rounds down as well: 0xC0FF becomes 0xC000 and 0x1234 becomes 0x1200.
  reserve.xmemReserve.SetValue(0xC0FF);
  reserve.rootReserve.SetValue(0x1234);
  // Each model holds its own copy, so moving this one's spin must not show in what the other
  // commits.
  ReserveModel cancelled;  // a second dialog cancelled
  cancelled.rootReserve.LineUp();
  reserve.Commit();
  GetReserveOptions(&root, &xmem);
  EXPECT_EQ(xmem, 0xC000);
  EXPECT_EQ(root, 0x1200);
}

}  // namespace
