// The whole settings store: a first start's defaults and keys, the values
// that are converted on the way (the message ring, the port, histories,
// placements, marks), the ranges of values used as sizes, and a round trip.
#include "gui/settings/app_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compcore/input/report_counts.h"
#include "frontend/call_prototypes.h"
#include "frontend/literal_text.h"
#include "gui/panes/mark_colours.h"
#include "gui/settings/history_list.h"
#include "gui/settings/settings_tables.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"
#include "tests/gui_settings/settings_file_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using AppSettingsTest = SettingsFileTest;

TEST_F(AppSettingsTest, FirstStartGivesTheDefaultsAndMakesEverySection) {
  std::string progdir = "/opt/vek/";
  // Set before ReadOptions, because the project path and the help addresses checked below are
  // built from the program folder during that call.
  std::snprintf(gMainSettings.programDir, sizeof gMainSettings.programDir, "%s", progdir.c_str());
  ReadOptions(96, "/home/u/work");
  // With 0 or 1 in each switch, the sum is 4 only if all four are on.
  EXPECT_EQ(gMainSettings.toolBarOn + gMainSettings.show32BitRegs + gMainSettings.verboseDisassembly + gMainSettings.assumeQuendleCpu, 4);
  EXPECT_EQ(gMaxErrorsShown, 10);
  EXPECT_EQ(gMaxWarningsShown[0], 5);
  EXPECT_EQ(gMaxWarningsShown[1], 5);
  EXPECT_EQ(gMainSettings.zoomed, 1);
  EXPECT_EQ(gMainSettings.right, 640);
  EXPECT_EQ(gMainSettings.bottom, 480);
  EXPECT_EQ(gEditorSettings.tabSize, 3);
  EXPECT_EQ(gCompilerSettings.messageRingRows, 32);
  for (const PaneDisplayOptions* d : {&gDisplaySettings.editor, &gDisplaySettings.message, &gDisplaySettings.stack, &gDisplaySettings.libraryLookup}) {
    EXPECT_STREQ(d->font.faceName, "Courier New");
    // The default is 10 points. At the 96 dots per inch passed to ReadOptions that is (10 * 96 +
    // 71) / 72 = 14 pixels, held as a negative height.
    EXPECT_EQ(d->font.height, -14);
    EXPECT_EQ(d->font.weight, 400);
    EXPECT_EQ(d->background.useDefault, 1);
  }
  for (u32 c : gEnvironmentSettings.customColors) EXPECT_EQ(c, 0xFFFFFFu);
  EXPECT_EQ(gEnvironmentSettings.findHistory.count(), 0);
  EXPECT_STREQ(gEnvironmentSettings.startLocation, "/home/u/work");
  EXPECT_STREQ(gFileLocationSettings.project, "/opt/vek/default.vkp");
  EXPECT_STREQ(gPersonalitySettings.distribution, "Quillon Dist. 7.25P");

  // WriteOptions has not run: reading from an absent file is what created it, so the section
  // headers searched for here come from the first start itself.
  std::string file = ReadBytes(dir / "vek.reg");
  for (const char* section :
       {"Quillon", "Quillon Editor", "Quillon Communications", "Quillon Compiler", "Quillon Message Window",
        "Quillon Watch Window", "Quillon Stdio Window", "Quillon Assembly Window", "Quillon Dump Window",
        "Quillon Register Window", "Quillon Stack Window", "Quillon Library Lookup Window", "Quillon Error Editor",
        "Quillon Debug Editor", "Quillon Environment", "Quillon Personality", "Quillon Download Configuration",
        "Quendle Specific File Locations"})
    EXPECT_NE(file.find("[" + SettingsKeyPath(section) + "]\n"), std::string::npos) << section;
  // The program folder is put in front of a default that keeps its own backslash, so the stored
  // text mixes both separators.
  EXPECT_EQ(String("Quillon Personality", "DefaultURL"), "/opt/vek/docs\\index.html");
  EXPECT_EQ(String("Quillon Personality", "DefaultOperatorURL"), "/opt/vek/docs\\operators.html");
  EXPECT_EQ(String("Quillon Personality", "FactoryProject"), "<missing>");  // read, not written
}

TEST_F(AppSettingsTest, TheMessageRingHoldsTheStoredCountPlusOne) {
  // The ring is the stored count plus one, held between 2 and 32767. 99 gives 100; 0 and -5 would
  // give 1 and -4, so both become 2; 1000000 stops at the largest i16.
  struct Case {
    i32 stored;
    i16 ring;
  } cases[] = {{0, 2}, {99, 100}, {-5, 2}, {1000000, 32767}};
  for (const Case& c : cases) {
    Put("Quillon Compiler", "Max Rows", c.stored);
    // This reader alone picks up "Max Rows", and each pass overwrites the ring of the pass before,
    // so no reset is needed between cases.
    ReadPersonalityOptions();
    EXPECT_EQ(gCompilerSettings.messageRingRows, c.ring) << c.stored;
  }
  // Writing takes the added row off again, 100 back to 99. Without that the ring would grow by one
  // on each start and exit.
  gCompilerSettings.messageRingRows = 100;
  WriteOptions(96);
  EXPECT_EQ(Dword("Quillon Compiler", "Max Rows"), 99);
}

TEST_F(AppSettingsTest, AStoredPortServesOneLoadAndIsWrittenBackAsNone) {
  Put("Quillon Communications", "Port", 3);
  ReadOptions(96, "");
  EXPECT_EQ(gCommunicationsSettings.portOverride, 3);
  WriteOptions(96);
  // Had the 3 been written back, the next start would take it as an override again; -1 stands for
  // no port.
  EXPECT_EQ(Dword("Quillon Communications", "Port"), -1);
}

TEST_F(AppSettingsTest, HistoriesComeFromTheirCountAndCommaText) {
  // A count above the pieces present gives those pieces only, and empty
  // pieces are no entries.
  Put("Quillon Environment", "Number of Find Strings", 3);
  Put("Quillon Environment", "Find Strings", std::string("a,b"));
  Put("Quillon Environment", "Number of Replace Strings", 2);
  // The text is 92 characters, which a count of 2 lets in, but a single entry holds 79, so the
  // first loses its last 11 characters and the second stays whole.
  Put("Quillon Environment", "Replace Strings", std::string(90, 'r') + ",s");
  // A count that would size a huge buffer, and one below zero: no list.
  Put("Quillon Environment", "Number of Dump Strings", 100000000);
  Put("Quillon Environment", "Dump Strings", std::string("d"));
  Put("Quillon Environment", "Number of File Strings", -3);
  Put("Quillon Environment", "File Strings", std::string("f"));
  // A text longer than its count allows is missing.
  Put("Quillon Environment", "Number of Dasm Strings", 1);
  // Here the whole text is refused rather than cut: 81 characters are too many for one counted
  // entry, and the history stays empty.
  Put("Quillon Environment", "Dasm Strings", std::string(81, 'x'));
  ReadOptions(96, "");
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(gEnvironmentSettings.replaceHistory.entries(), (std::vector<std::string>{std::string(79, 'r'), "s"}));
  EXPECT_EQ(gEnvironmentSettings.dumpHistory.count(), 0);
  EXPECT_EQ(gEnvironmentSettings.fileHistory.count(), 0);
  EXPECT_EQ(gEnvironmentSettings.dasmHistory.count(), 0);

  // The list already holds "a" and "b", so these make 18 entries in all. It keeps 15 and drops the
  // oldest first: "a", "b" and "x0" go, and "x1" to "x15" remain.
  for (int i = 0; i < 16; ++i) gEnvironmentSettings.findHistory.Add("x" + std::to_string(i));
  EXPECT_EQ(gEnvironmentSettings.findHistory.count(), 15);
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries().front(), "x1");
  WriteOptions(96);
  EXPECT_EQ(Dword("Quillon Environment", "Number of Find Strings"), 15);
  // The text runs from the oldest entry to the newest, the same order in which a read adds the
  // pieces.
  EXPECT_EQ(String("Quillon Environment", "Find Strings").substr(0, 6), "x1,x2,");
  // An empty list is stored empty with no count.
  EXPECT_EQ(Dword("Quillon Environment", "Number of Dasm Strings"), 0);
  EXPECT_EQ(String("Quillon Environment", "Dasm Strings"), "");
}

// Two limits act in turn. The count takes pieces from the front of the text, then the list's own
// bound of 15 drops the oldest: 17 pieces with a count of 17 are all taken, and "1" and "2" fall
// out again.
TEST(HistoryListTest, TakesAtMostTheCountedPiecesThatHoldText) {
  struct Case {
    const char* text;
    int count;
    std::vector<std::string> entries;
  } cases[] = {
      {"a,b,c", 2, {"a", "b"}},          // fewer counted than stored: the oldest ones
      {"a,b", 5, {"a", "b"}},            // more counted than stored: nothing invented
      {",a,,b", 4, {"a", "b"}},          // empty pieces are no entries
      {"", 3, {}},                       // an empty text adds nothing
      {"a,b", 0, {}},                    // no count, no entries
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", 17,
       {"3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"}},  // the bound keeps the newest
  };
  for (const Case& c : cases) {
    HistoryList list;
    list.FromCommaList(c.text, c.count);
    EXPECT_EQ(list.entries(), c.entries) << c.text << " / " << c.count;
  }
}

TEST_F(AppSettingsTest, ValuesUsedAsSizesStayInRange) {
  Put("Quillon Editor", "Tabs", 0);
  Put("Quillon Stdio Window", "Max Rows", 70000);
  Put("Quillon Stdio Window", "Max Cols", 40000);
  Put("Quillon Compiler", "Function Prototype Table Size", 0);
  Put("Quillon Stdio Window", "Cursor", 0x1DB);  // more than its 8 bits hold: not cut, refused
  Put("Quillon Editor", "Auto Indent", 2);        // kept as read, not a switch
  Put("Quillon", "ToolBarOn", 7);
  Put("Quillon Environment", "CustomColor5", std::string("x"));
  Put("Quillon Environment", "CustomColor6", std::string("1,2,3"));
  ReadOptions(96, "");
  // The text "x" does not give three numbers, so this colour keeps its default, white.
  EXPECT_EQ(gEnvironmentSettings.customColors[5], 0xFFFFFFu);
  // The text lists red, green and blue, and red goes into the lowest byte: 1 + (2 << 8) + (3 <<
  // 16) is 0x030201.
  EXPECT_EQ(gEnvironmentSettings.customColors[6], 0x030201u);
  EXPECT_EQ(gEditorSettings.tabSize, 3);
  // A refused size goes to its key's default and not to the nearest limit, so 70000 rows become
  // 10000 and a tab size of 0 becomes 3, not 1.
  EXPECT_EQ(gStdioSettings.maxRows, 10000);
  EXPECT_EQ(gStdioSettings.maxCols, 80);
  EXPECT_EQ(gFuncProtoTableSize, 8192);
  // Cut to 8 bits, 0x1DB would have looked like a valid 0xDB; the 0 shows that the range is
  // checked before the value is narrowed.
  EXPECT_EQ(gStdioSettings.cursor, 0);
  EXPECT_EQ(gEditorSettings.autoIndent, 2);
  EXPECT_EQ(gMainSettings.toolBarOn, 1);
}

TEST_F(AppSettingsTest, EverySettingRoundTripsUnderItsConfiguration) {
  // The version text is part of the key path, as the section header searched for below shows, so
  // it has to be set before anything is read or written.
  gSettingsVersionText = "7.25Plab";
  ReadOptions(120, "/w");
  gMainSettings.toolBarOn = 0;
  gMaxErrorsShown = 7;
  // While the frame is maximised a write leaves the stored rectangle alone, so left and right come
  // back only with this at 0.
  gMainSettings.zoomed = 0;
  gMainSettings.left = 10;
  gMainSettings.right = 700;
  gCommunicationsSettings.tcLogging = 1;
  gCommunicationsSettings.negotiatedBaudStart = 115200;
  gCommunicationsSettings.pilotBiosPhysicalAddress = 0x8000;
  gMergeStrings = 0;
  gStdioSettings.cursor = 0xDB;
  gStdioSettings.maxRows = 500;
  gEnvironmentSettings.customColors[3] = 0x00FF8040;
  gEnvironmentSettings.findHistory.Add("needle");
  gDisplaySettings.debugEditorPlacement = {1, 1, 2, 30, 40, 1};
  gDisplaySettings.stack.background = {0, 0x123456};
  // Heights are stored in whole points, so this one is chosen to survive the trip at 120 dots per
  // inch: 17 pixels are 10.2 points, stored as 10, and (10 * 120 + 71) / 72 is 17 again.
  // ReadOptions and WriteOptions must be given the same resolution.
  gDisplaySettings.message.font.height = -17;
  gDisplaySettings.execCursorBg = {0, 0x00AA00};
  std::snprintf(gDownloadLayoutSettings.rootDataBottom, sizeof gDownloadLayoutSettings.rootDataBottom, "%s", "C000");
  std::snprintf(gFileLocationSettings.project, sizeof gFileLocationSettings.project, "%s", "/w/p.vkp");
  WriteOptions(120);
  // The bytes 0x40, 0x80 and 0xFF of 0x00FF8040, lowest first, are written in decimal.
  EXPECT_EQ(String("Quillon Environment", "CustomColor3"), "64,128,255");
  EXPECT_EQ(Dword("Quillon Message Window", "Font Height"), 10);
  EXPECT_NE(ReadBytes(dir / "vek.reg").find("\\7.25Plab\\Quillon]"), std::string::npos);

  // Clears what is in memory, so the values checked below can only come from the file. It also
  // puts the version text back, which is why that is set again before the read.
  ResetCompileSession();
  gSettingsVersionText = "7.25Plab";
  ReadOptions(120, "/w");
  EXPECT_EQ(gMainSettings.toolBarOn, 0);
  EXPECT_EQ(gMaxErrorsShown, 7);
  EXPECT_EQ(gMainSettings.zoomed, 0);
  EXPECT_EQ(gMainSettings.left, 10);
  EXPECT_EQ(gMainSettings.right, 700);
  EXPECT_EQ(gCommunicationsSettings.tcLogging, 1);
  EXPECT_EQ(gCommunicationsSettings.negotiatedBaudStart, 115200);
  EXPECT_EQ(gCommunicationsSettings.pilotBiosPhysicalAddress, 0x8000u);
  EXPECT_EQ(gMergeStrings, 0);
  EXPECT_EQ(gStdioSettings.cursor, 0xDB);
  EXPECT_EQ(gStdioSettings.maxRows, 500);
  EXPECT_EQ(gEnvironmentSettings.customColors[3], 0x00FF8040u);
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries(), std::vector<std::string>{"needle"});
  EXPECT_EQ(gDisplaySettings.debugEditorPlacement.right, 30);
  EXPECT_EQ(gDisplaySettings.debugEditorPlacement.open, 1);
  EXPECT_EQ(gDisplaySettings.stack.background.colour, 0x123456u);
  EXPECT_EQ(gDisplaySettings.message.font.height, -17);
  // The colour was stored from gDisplaySettings; loading also hands it on to this second home,
  // which the test never sets itself.
  EXPECT_EQ(gExecCursorColors.background, 0x00AA00u);
  EXPECT_STREQ(gDownloadLayoutSettings.rootDataBottom, "C000");
  EXPECT_STREQ(gFileLocationSettings.project, "/w/p.vkp");  // named already: "Project" not read over it
  // Built from the version text, so the suffix shows up here too.
  EXPECT_STREQ(gPersonalitySettings.distribution, "Quillon Dist. 7.25Plab");

  // The plain configuration is a tree apart.
  ResetCompileSession();
  ReadOptions(120, "/w");
  // The 0 saved above sits under the "7.25Plab" path, so without that version text the read finds
  // the default.
  EXPECT_EQ(gMainSettings.toolBarOn, 1);
}

TEST_F(AppSettingsTest, TheResourceModuleNameIsReadFirstAndWrittenBack) {
  Put("Quillon", "Resource Module", std::string("vek-other.so"));
  ReadResourceModuleName();
  EXPECT_STREQ(gMainSettings.resourceModule, "vek-other.so");
  Put("Quillon", "Resource Module", std::string(300, 'm'));  // does not fit: the current name stays
  ReadResourceModuleName();
  EXPECT_STREQ(gMainSettings.resourceModule, "vek-other.so");
  // The write stores the name held in memory, which replaces the 300 characters still in the file.
  WriteOptions(96);
  EXPECT_EQ(String("Quillon", "Resource Module"), "vek-other.so");
}

}  // namespace
