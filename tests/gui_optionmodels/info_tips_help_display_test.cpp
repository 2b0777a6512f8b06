// The compile information's texts, the tips file, the pages of the help and
// documentation commands, and the display options over their copy.
#include <gtest/gtest.h>

#include <map>

#include "gui/optionmodels/compile_info_model.h"
#include "gui/optionmodels/display_options_model.h"
#include "gui/optionmodels/help_pages.h"
#include "gui/optionmodels/tips_model.h"
#include "gui/panes/help_topic.h"
#include "gui/panes/mark_colours.h"
#include "platform/ini_file.h"
#include "platform/resource_module.h"
#include "resources/message_names.h"
#include "support/addr24.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "option_models_fixture.h"

namespace {

using CompileInformation = OptionModelsTest;
using TipOfTheDay = OptionModelsTest;
using HelpPages = OptionModelsTest;
using DisplayOptions = OptionModelsTest;

// Uses the catalogue text itself as the format for value, so the text has to take exactly one int.
// Expected strings built this way follow the loaded texts instead of repeating their wording here.
std::string Catalogue(int id, int value) {
  char text[kResStringSize];
  FormatInto(text, sizeof text, LoadResString(id), value);
  return text;
}

// Root ends are inclusive, so a size is end - start + 1 and an all-zero record still shows one
// byte of root code and one of data. The xmem size alone shows 0, yet the code total is 2, because
// the total adds one for each of its two regions. A zero elapsed time has to give the unknown-rate
// text, not a division.
TEST_F(CompileInformation, AnEmptyRecordAndABuiltOne) {
  std::map<std::string, std::string> empty;
  for (auto& [name, text] : CompileInfoTexts(CompileInfo{}, 0)) empty[name] = text;
  EXPECT_EQ(empty["rootCodeStart"], "0000");
  EXPECT_EQ(empty["rootCodeSize"], "0001");
  EXPECT_EQ(empty["xmemCodeSize"], "00000");
  EXPECT_EQ(empty["rootDataSize"], "0001");
  EXPECT_EQ(empty["codeSize"], Catalogue(kMsgInfoCodeSize, 2));
  EXPECT_EQ(empty["dataSize"], Catalogue(kMsgInfoDataSize, 1));
  EXPECT_EQ(empty["rate"], LoadResString(kMsgInfoRateUnknown));
  EXPECT_EQ(empty["boardType"], "0x0000");
  EXPECT_EQ(empty["firstCounter"], "0");
  EXPECT_EQ(empty["secondCounter"], "0");

  // Root code runs from 0x0100 to 0x1FFF, both included, so its size is 0x1FFF - 0x0100 + 1 =
  // 0x1F00. The times lie 60000 apart, which the seconds text shows as 60. The rate is lines *
  // 60000 / elapsed: 100000 * 60000 is 6000000000, which needs a 64-bit product to come back as
  // 100000.
  CompileInfo info;
  info.rootCodeStart = 0x0100;
  info.rootCodeEnd = 0x1FFF;
  info.xmemCodeStart = MakeAddr24(0xF8, 0xE000);
  info.xmemCodeEnd = MakeAddr24(0xF8, 0xE7FF);
  info.linesCompiled = 100000;  // times 60000 passes 32 bits
  info.startTime = 1000;
  info.endTime = 61000;
  info.firstCounter = 4000000000u;  // unsigned: above the int range
  info.secondCounter = 7;
  std::map<std::string, std::string> built;
  for (auto& [name, text] : CompileInfoTexts(info, 0x2A10)) built[name] = text;
  // The expected xmem figures go through the same segment-to-physical conversion as the model,
  // because xmem addresses are shown as five-digit physical ones.
  u32 xs = Addr24ToPhysical(info.xmemCodeStart), xe = Addr24ToPhysical(info.xmemCodeEnd);
  char expected[16];
  FormatInto(expected, sizeof expected, "%05X", static_cast<unsigned>(xs));
  EXPECT_EQ(built["xmemCodeStart"], expected);
  EXPECT_EQ(built["rootCodeSize"], "1F00");
  // 0x1EFF is the root end less its start; the 2 adds the last byte of the root region and of the
  // xmem region.
  EXPECT_EQ(built["codeSize"], Catalogue(kMsgInfoCodeSize, static_cast<int>(xe - xs + 0x1EFF + 2)));
  EXPECT_EQ(built["seconds"], Catalogue(kMsgInfoSeconds, 60));
  EXPECT_EQ(built["rate"], Catalogue(kMsgInfoRate, 100000));
  EXPECT_EQ(built["boardType"], "0x2A10");
  EXPECT_EQ(built["firstCounter"], "4000000000");
  EXPECT_EQ(built["secondCounter"], "7");
}

// Next and Previous write the new place to the file at once, so a second reader sees it while the
// model is still alive. With tips 0 and 1 and Pos=0, the first Next shows tip 1 and the second
// wraps to tip 0. The two characters backslash and n in a tip become a CR LF in its body.
TEST_F(TipOfTheDay, TipsStepOnAndWrapAndKeepTheirPlace) {
  std::string path = dir / "vek.tip";
  WriteBytes(path, "[TipOfTheDay]\nPos=0\n[Tips]\n0=Hello^line1\\nline2\n1=^x\n");
  TipsModel tips(path);
  tips.Next();
  EXPECT_EQ(tips.tip().title, LoadResString(kMsgTipTitle));  // a '^' first is no title
  EXPECT_EQ(tips.tip().body, "^x");
  tips.Next();  // past the last: tip 0
  EXPECT_EQ(tips.tip().title, "Hello");
  EXPECT_EQ(tips.tip().body, "line1\r\nline2");
  // The -1 default tells a missing Pos key from a stored 0.
  IniFile file;
  file.Load(path);
  EXPECT_EQ(file.GetInt("TipOfTheDay", "Pos", -1), 0);
  tips.Previous();  // before tip 0: Max, 0 when missing
  EXPECT_EQ(tips.tip().title, "Hello");

  EXPECT_FALSE(tips.showAtStartup());
  tips.SetShowAtStartup(true);
  // A second model on the same path sees the switch only if the setter has already written it to
  // the file.
  EXPECT_TRUE(TipsModel(path).showAtStartup());
}

// A title holds at most 49 characters: with 49 before the '^' they become the title, with 50 the
// standard title is used instead.
TEST_F(TipOfTheDay, TitlesAndFilesWithoutTips) {
  std::string late(50, 't');
  EXPECT_EQ(ParseTip(late + "^body").title, LoadResString(kMsgTipTitle));
  EXPECT_EQ(ParseTip(std::string(49, 't') + "^body").title, std::string(49, 't'));
  std::string path = dir / "empty.tip";
  WriteBytes(path, "[TipOfTheDay]\nPos=5\n");
  // Pos=5 points at no tip. Next must end with a blank title and put the stored place back to 0
  // rather than search on for a tip.
  TipsModel tips(path);
  tips.Next();
  EXPECT_EQ(tips.tip().title, "");
  IniFile file;
  file.Load(path);
  EXPECT_EQ(file.GetInt("TipOfTheDay", "Pos", -1), 0);
}

TEST_F(HelpPages, EachCommandOpensItsPage) {
  FormatInto(gPersonalitySettings.defaultUrl, kSettingsPathSize, "%s", "/opt/vek/docs\\default.htm");
  FormatInto(gPersonalitySettings.operatorUrl, kSettingsPathSize, "%s", "docs\\operators.html");
  FormatInto(gPersonalitySettings.helpFile, kSettingsPathSize, "%s", "/opt/vek/vek.hlp");
  FormatInto(gPersonalitySettings.helpIRFile, kSettingsPathSize, "%s", "/opt/vek/vk_asm.hlp");
  // Kept because the test sets the processor switch both ways, and command 47 chooses its page by
  // it.
  const i16 quendle = gMainSettings.assumeQuendleCpu;
  gMainSettings.assumeQuendleCpu = 1;
  FormatInto(gPersonalitySettings.keywordUrl, kSettingsPathSize, "%s", "https://example.org/kw.htm");
  // The expected pages of 198 and 122 are worked out from the settings as they stand when the
  // table is built, so functionUrl may only be changed after the loop. Backslashes in the settings
  // come out as forward slashes in a local location.
  struct Case {
    int command;
    HelpPage page;
  } cases[] = {
      {120, {true, "/opt/vek/docs/index.html"}},
      {123, {true, "/opt/vek/docs/index.html"}},
      {121, {true, "/opt/vek/docs/index.html"}},
      {47, {true, "/opt/vek/docs/instructions-quendle.html"}},
      {195, {true, "/opt/vek/docs/default.htm"}},
      {196, {false, "https://example.org/kw.htm"}},
      // A relative page lies in the program's folder.
      {197, {true, ProgramDirectory() + "docs/operators.html"}},
      {198, PageOfSetting(gPersonalitySettings.functionUrl)},
      {122, PageOfSetting(gPersonalitySettings.techSupportUrl)},
  };
  for (const Case& c : cases) {
    std::optional<HelpPage> page = HelpPageForCommand(c.command);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(page) << c.command;
    EXPECT_EQ(page->local, c.page.local) << c.command;
    EXPECT_EQ(page->location, c.page.location) << c.command;
  }
  // A command without a help page gives an empty optional, not a page with a blank location.
  EXPECT_FALSE(HelpPageForCommand(90));
  EXPECT_EQ(HelpContextPage(kCompilerOptionsHelp).location, "/opt/vek/docs/desktop.html");
  // The function lookup's: its function's entry on the settings' function
  // documentation page.
  FormatInto(gPersonalitySettings.functionUrl, kSettingsPathSize, "%s", "/opt/vek/docs\\fn.html");
  // The function name travels in the anchor, apart from the location, so the location stays a
  // plain file path.
  const HelpPage entry = FunctionHelpPage("printf");
  EXPECT_TRUE(entry.local);
  EXPECT_EQ(entry.location, "/opt/vek/docs/fn.html");
  EXPECT_EQ(entry.anchor, "printf");
  // The instruction help of the other processor.
  gMainSettings.assumeQuendleCpu = 0;
  EXPECT_EQ(HelpPageForCommand(47)->location, "/opt/vek/docs/instructions-z180.html");
  gMainSettings.assumeQuendleCpu = quendle;
}

// The model edits its own copy of the display settings and Commit writes it to the globals. Fonts
// and colours are addressed by window index and item index, and an item holds one or the other:
// item 0 of window 0 has a font and no colour.
TEST_F(DisplayOptions, WindowsOfferTheirItemsAndTheCopyCommits) {
  std::vector<std::string> windows = DisplayWindowNames();
  ASSERT_EQ(windows.size(), 11u);
  std::map<std::string, std::size_t> items;
  // The position of a name in the window list is the index that DisplayItemLabels takes, so both
  // must keep the same order. Indexes 0 to 10 are valid and 11 gives an empty list.
  for (std::size_t i = 0; i < windows.size(); ++i) items[windows[i]] = DisplayItemLabels(static_cast<int>(i)).size();
  EXPECT_EQ(items["Dump"], 3u);
  EXPECT_EQ(items["Debug Editor"], 9u);
  EXPECT_EQ(items["Message"], 7u);
  EXPECT_EQ(items["Stack"], 5u);
  EXPECT_TRUE(DisplayItemLabels(11).empty());

  DisplayOptionsModel m;
  EXPECT_NE(m.FontOf(0, 0), nullptr);
  EXPECT_EQ(m.ColourOf(0, 0), nullptr);
  EXPECT_EQ(m.ColourOf(7, 3), nullptr);  // no selection colours for the dump
  ASSERT_TRUE(m.SetFont(0, "DejaVu Sans Mono", 12, 96));
  ASSERT_TRUE(m.SetColour(2, 5, 0x112233));  // execution Bg
  ASSERT_TRUE(m.SetColour(3, 6, 0x00FF00));  // highlight Fg
  // The dump has three items, 0 to 2, so item 4 is refused with false and nothing is stored.
  EXPECT_FALSE(m.SetColour(7, 4, 0));
  EXPECT_STRNE(gDisplaySettings.editor.font.faceName, "DejaVu Sans Mono");  // a copy until committed
  m.Commit();
  EXPECT_STREQ(gDisplaySettings.editor.font.faceName, "DejaVu Sans Mono");
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
  // height, as in Windows font records.
  EXPECT_EQ(gDisplaySettings.editor.font.height, -16);
  EXPECT_EQ(gDisplaySettings.currentMessageFg.colour, 0x00FF00u);
  EXPECT_EQ(gExecCursorColors.background, 0x112233u);
}

}  // namespace
