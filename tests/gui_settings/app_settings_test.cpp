// The whole settings store: a first start's defaults and keys, the values
// that are converted on the way (the message ring, the port, histories,
// placements, marks), the ranges of values used as sizes, and a round trip.
#include "gui/settings/app_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "compcore/input/report_counts.h"
#include "gui/panes/mark_colours.h"
#include "gui/settings/editor_options.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"
#include "tests/platform/temp_dir.h"

namespace {

class AppSettingsTest : public testing::Test {
 protected:
  AppSettingsTest() {
    SetSettingsFilePath(dir / "vek.reg");
    ResetCompileSession();
  }
  ~AppSettingsTest() override {
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  static void Put(const char* section, const char* name, i32 value) {
    ScopedKey key(SettingsKeyPath(section));
    WriteDwordValue(key.get(), name, value);
  }
  static void Put(const char* section, const char* name, const std::string& text) {
    ScopedKey key(SettingsKeyPath(section));
    WriteStringValue(key.get(), name, text.c_str(), static_cast<int>(text.size()) + 1);
  }
  static i32 Dword(const char* section, const char* name) {
    ScopedKey key(SettingsKeyPath(section));
    return ReadDwordValue(key.get(), name, 12345);
  }
  static std::string String(const char* section, const char* name) {
    ScopedKey key(SettingsKeyPath(section));
    char buffer[2048] = "";
    ReadStringValue(key.get(), name, buffer, sizeof buffer, "<missing>");
    return buffer;
  }

  TempDir dir;
};

TEST_F(AppSettingsTest, FirstStartGivesTheDefaultsAndMakesEverySection) {
  std::string progdir = "/opt/vek/";
  std::snprintf(gProgramDir, sizeof gProgramDir, "%s", progdir.c_str());
  ReadOptions(96, "/home/u/work");
  EXPECT_EQ(gToolBarOn + gShow32BitRegs + gVerboseDisassembly + gAssumeQuendleCpu, 4);
  EXPECT_EQ(gMaxErrorsShown, 10);
  EXPECT_EQ(gMaxWarningsShown[0], 5);
  EXPECT_EQ(gMaxWarningsShown[1], 5);
  EXPECT_EQ(gMainFrameZoomed, 1);
  EXPECT_EQ(gMainFrameRect[2], 640);
  EXPECT_EQ(gMainFrameRect[3], 480);
  EXPECT_EQ(gTabSize, 3);
  EXPECT_EQ(gMessageRingRows, 32);
  for (const PaneDisplayOptions* d : {&gEditorDisplay, &gMessageDisplay, &gStackDisplay, &gLibraryLookupDisplay}) {
    EXPECT_STREQ(d->font.faceName, "Courier New");
    EXPECT_EQ(d->font.height, -14);
    EXPECT_EQ(d->font.weight, 400);
    EXPECT_EQ(d->background.useDefault, 1);
  }
  for (u32 c : gCustomColors) EXPECT_EQ(c, 0xFFFFFFu);
  EXPECT_EQ(gFindHistory.count(), 0);
  EXPECT_STREQ(gStartLocation, "/home/u/work");
  EXPECT_STREQ(gProjectFileSetting, "/opt/vek/default.vkp");
  EXPECT_STREQ(gDistribution, "Quillon Dist. 7.25P");

  std::string file = ReadBytes(dir / "vek.reg");
  for (const char* section :
       {"Quillon", "Quillon Editor", "Quillon Communications", "Quillon Compiler", "Quillon Message Window",
        "Quillon Watch Window", "Quillon Stdio Window", "Quillon Assembly Window", "Quillon Dump Window",
        "Quillon Register Window", "Quillon Stack Window", "Quillon Library Lookup Window", "Quillon Error Editor",
        "Quillon Debug Editor", "Quillon Environment", "Quillon Personality", "Quillon Download Configuration",
        "Quendle Specific File Locations"})
    EXPECT_NE(file.find("[" + SettingsKeyPath(section) + "]\n"), std::string::npos) << section;
  EXPECT_EQ(String("Quillon Personality", "DefaultURL"), "/opt/vek/docs\\default.htm");
  EXPECT_EQ(String("Quillon Personality", "DefaultOperatorURL"), "/opt/vek/docs\\vk\\10operat.htm");
  EXPECT_EQ(String("Quillon Personality", "FactoryProject"), "<missing>");  // read, not written
}

TEST_F(AppSettingsTest, TheMessageRingHoldsTheStoredCountPlusOne) {
  struct Case {
    i32 stored;
    i16 ring;
  } cases[] = {{0, 2}, {99, 100}, {-5, 2}, {1000000, 32767}};
  for (const Case& c : cases) {
    Put("Quillon Compiler", "Max Rows", c.stored);
    ReadPersonalityOptions();
    EXPECT_EQ(gMessageRingRows, c.ring) << c.stored;
  }
  gMessageRingRows = 100;
  WriteOptions(96);
  EXPECT_EQ(Dword("Quillon Compiler", "Max Rows"), 99);
}

TEST_F(AppSettingsTest, AStoredPortServesOneLoadAndIsWrittenBackAsNone) {
  Put("Quillon Communications", "Port", 3);
  ReadOptions(96, "");
  EXPECT_EQ(gPortOverride, 3);
  WriteOptions(96);
  EXPECT_EQ(Dword("Quillon Communications", "Port"), -1);
}

TEST_F(AppSettingsTest, HistoriesComeFromTheirCountAndCommaText) {
  Put("Quillon Environment", "Number of Find Strings", 3);
  Put("Quillon Environment", "Find Strings", std::string("a,b"));
  Put("Quillon Environment", "Number of Replace Strings", 2);
  Put("Quillon Environment", "Replace Strings", std::string(90, 'r') + ",s");
  // A count that would size a huge buffer, and one below zero: no list.
  Put("Quillon Environment", "Number of Dump Strings", 100000000);
  Put("Quillon Environment", "Dump Strings", std::string("d"));
  Put("Quillon Environment", "Number of File Strings", -3);
  Put("Quillon Environment", "File Strings", std::string("f"));
  // A text longer than its count allows is missing.
  Put("Quillon Environment", "Number of Dasm Strings", 1);
  Put("Quillon Environment", "Dasm Strings", std::string(81, 'x'));
  ReadOptions(96, "");
  EXPECT_EQ(gFindHistory.entries(), (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(gReplaceHistory.entries(), (std::vector<std::string>{std::string(79, 'r'), "s"}));
  EXPECT_EQ(gDumpHistory.count(), 0);
  EXPECT_EQ(gFileHistory.count(), 0);
  EXPECT_EQ(gDasmHistory.entries(), (std::vector<std::string>{""}));

  for (int i = 0; i < 16; ++i) gFindHistory.Add("x" + std::to_string(i));
  EXPECT_EQ(gFindHistory.count(), 15);
  EXPECT_EQ(gFindHistory.entries().front(), "x1");
  WriteOptions(96);
  EXPECT_EQ(Dword("Quillon Environment", "Number of Find Strings"), 15);
  EXPECT_EQ(String("Quillon Environment", "Find Strings").substr(0, 6), "x1,x2,");
  // A list whose oldest text is empty is stored empty with no count.
  EXPECT_EQ(Dword("Quillon Environment", "Number of Dasm Strings"), 0);
  EXPECT_EQ(String("Quillon Environment", "Dasm Strings"), "");
}

TEST_F(AppSettingsTest, ValuesUsedAsSizesStayInRange) {
  Put("Quillon Editor", "Tabs", 0);
  Put("Quillon Stdio Window", "Max Rows", 70000);
  Put("Quillon Stdio Window", "Max Cols", 40000);
  Put("Quillon Compiler", "Function Prototype Table Size", 0);
  Put("Quillon Stdio Window", "Cursor", 0x1DB);  // kept as read, not a switch
  Put("Quillon", "ToolBarOn", 7);
  Put("Quillon Environment", "CustomColor5", std::string("x"));
  Put("Quillon Environment", "CustomColor6", std::string("1,2,3"));
  ReadOptions(96, "");
  EXPECT_EQ(gCustomColors[5], 0xFFFFFFu);
  EXPECT_EQ(gCustomColors[6], 0x030201u);
  EXPECT_EQ(gTabSize, 3);
  EXPECT_EQ(gStdioMaxRows, 10000);
  EXPECT_EQ(gStdioMaxCols, 80);
  EXPECT_EQ(gFuncProtoTableSize, 8192);
  EXPECT_EQ(gStdioCursor, 0xDB);
  EXPECT_EQ(gToolBarOn, 1);
}

TEST_F(AppSettingsTest, EverySettingRoundTripsUnderItsConfiguration) {
  gSettingsVersionText = "7.25Plab";
  ReadOptions(120, "/w");
  gToolBarOn = 0;
  gMaxErrorsShown = 7;
  gMainFrameZoomed = 0;
  gMainFrameRect[0] = 10;
  gMainFrameRect[2] = 700;
  gTcLogging = 1;
  gNegotiatedBaudStart = 115200;
  gPilotBiosPhysicalAddress = 0x8000;
  gStringLiteralOpt = 0;
  gStdioCursor = 0xDB;
  gStdioMaxRows = 500;
  gCustomColors[3] = 0x00FF8040;
  gFindHistory.Add("needle");
  gPlacementStore[8] = {1, 1, 2, 30, 40, 1};
  gStackDisplay.background = {0, 0x123456};
  gMessageDisplay.font.height = -17;
  gExecCursorBg = {0, 0x00AA00};
  std::snprintf(gLayoutText[2], sizeof gLayoutText[2], "%s", "C000");
  std::snprintf(gProjectFileSetting, sizeof gProjectFileSetting, "%s", "/w/p.vkp");
  WriteOptions(120);
  EXPECT_EQ(String("Quillon Environment", "CustomColor3"), "64,128,255");
  EXPECT_EQ(Dword("Quillon Message Window", "Font Height"), 10);
  EXPECT_NE(ReadBytes(dir / "vek.reg").find("\\7.25Plab\\Quillon]"), std::string::npos);

  ResetCompileSession();
  gSettingsVersionText = "7.25Plab";
  ReadOptions(120, "/w");
  EXPECT_EQ(gToolBarOn, 0);
  EXPECT_EQ(gMaxErrorsShown, 7);
  EXPECT_EQ(gMainFrameZoomed, 0);
  EXPECT_EQ(gMainFrameRect[0], 10);
  EXPECT_EQ(gMainFrameRect[2], 700);
  EXPECT_EQ(gTcLogging, 1);
  EXPECT_EQ(gNegotiatedBaudStart, 115200);
  EXPECT_EQ(gPilotBiosPhysicalAddress, 0x8000u);
  EXPECT_EQ(gStringLiteralOpt, 0);
  EXPECT_EQ(gStdioCursor, 0xDB);
  EXPECT_EQ(gStdioMaxRows, 500);
  EXPECT_EQ(gCustomColors[3], 0x00FF8040u);
  EXPECT_EQ(gFindHistory.entries(), std::vector<std::string>{"needle"});
  EXPECT_EQ(gPlacementStore[8].right, 30);
  EXPECT_EQ(gPlacementStore[8].open, 1);
  EXPECT_EQ(gStackDisplay.background.colour, 0x123456u);
  EXPECT_EQ(gMessageDisplay.font.height, -17);
  EXPECT_EQ(gExecCursorColors.background, 0x00AA00u);
  EXPECT_STREQ(gLayoutText[2], "C000");
  EXPECT_STREQ(gProjectFileSetting, "/w/p.vkp");  // named already: "Project" not read over it
  EXPECT_STREQ(gDistribution, "Quillon Dist. 7.25Plab");

  // The plain configuration is a tree apart.
  ResetCompileSession();
  ReadOptions(120, "/w");
  EXPECT_EQ(gToolBarOn, 1);
}

TEST_F(AppSettingsTest, TheResourceModuleNameIsReadFirstAndWrittenBack) {
  Put("Quillon", "Resource Module", std::string("vek-other.so"));
  ReadResourceModuleName();
  EXPECT_STREQ(gResModulePath, "vek-other.so");
  Put("Quillon", "Resource Module", std::string(300, 'm'));  // does not fit: the current name stays
  ReadResourceModuleName();
  EXPECT_STREQ(gResModulePath, "vek-other.so");
  WriteOptions(96);
  EXPECT_EQ(String("Quillon", "Resource Module"), "vek-other.so");
}

}  // namespace
