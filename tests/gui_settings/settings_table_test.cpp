// The settings tables: every key written and read back equal, the defaults a
// reset gives, refused values falling back to their default with the key
// named, unknown keys ignored, and a file written before the tables read the
// same and written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <map>
#include <string>

#include "gui/settings/app_settings.h"
#include "frontend/call_prototypes.h"
#include "gui/settings/settings_tables.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"
#include "tests/gui_settings/settings_file_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

// Both parts go into the text, so two options that differ only in a colour masked by useDefault
// still compare as different.
std::string Describe(const ColorOption& c) { return std::to_string(c.useDefault) + ":" + std::to_string(c.colour); }

// A home's value as text, for comparing whole records.
std::string Describe(const SettingHome& home) {
  using W = SettingHome::Width;
  // The width is the only record of what the untyped pointer refers to, so each cast must match
  // its enumerator. A new width needs a case both here and in SetOtherValue, or its entries would
  // all read as empty text and never differ.
  switch (home.width) {
    case W::kI16: return std::to_string(*static_cast<i16*>(home.at));
    case W::kI32: return std::to_string(*static_cast<i32*>(home.at));
    case W::kU32: return std::to_string(*static_cast<u32*>(home.at));
    case W::kU8: return std::to_string(*static_cast<u8*>(home.at));
    // This kind of home is reached through its get and set functions, and the pointer is not used.
    case W::kAccessor: return std::to_string(home.accessor.get());
    case W::kChars: return static_cast<const char*>(home.at);
    case W::kColour: return Describe(*static_cast<ColorOption*>(home.at));
    case W::kPaneLook: {
      const auto& d = *static_cast<PaneDisplayOptions*>(home.at);
      return std::to_string(d.font.height) + "/" + d.font.faceName + "/" + std::to_string(d.font.weight) + "/" +
             Describe(d.foreground) + "/" + Describe(d.background) + "/" + Describe(d.selectionFg) + "/" +
             Describe(d.selectionBg);
    }
    case W::kPlacement: {
      const auto& p = *static_cast<WindowPlacementSlot*>(home.at);
      return std::to_string(p.state) + "/" + std::to_string(p.left) + "/" + std::to_string(p.top) + "/" +
             std::to_string(p.right) + "/" + std::to_string(p.bottom) + "/" + std::to_string(p.open);
    }
    case W::kColourList: {
      std::string text;
      for (u32 c : *static_cast<std::array<u32, 16>*>(home.at)) text += std::to_string(c) + ",";
      return text;
    }
    case W::kHistory: {
      std::string text;
      // The separator keeps the division into entries visible: "a" and "b" give "a|b|", while a
      // single "ab" gives "ab|".
      for (const std::string& e : static_cast<HistoryList*>(home.at)->entries()) text += e + "|";
      return text;
    }
  }
  return "";
}

// Every entry's value, by section and key.
std::map<std::string, std::string> Snapshot() {
  // The section is part of the name because keys such as "Font Name" occur in several sections; on
  // the key alone, one pane's value would overwrite another's. Entries sharing both section and
  // key would still leave just the last one.
  std::map<std::string, std::string> values;
  ForEachSettingsTable([&values](const auto& table, auto& record) {
    for (const auto& f : table) values[std::string(f.spec.section) + "/" + f.spec.key] = Describe(HomeOf(record, f.member));
  });
  return values;
}

// A value unlike the default that the entry's type and range allow; n makes
// the values of different entries differ.
void SetOtherValue(const SettingSpec& spec, const SettingHome& home, int n) {
  using W = SettingHome::Width;
  // A switch flips, since 0 and 1 are its two values. Other numbers move off the default by at
  // least 8, as n starts at 1: a default of 3 with n = 2 gives 12.
  i32 number = spec.type == SettingType::kSwitch ? 1 - spec.def : spec.def + 7 + n;
  // Past the maximum, the value falls back to one just above the minimum, stepping over the
  // default: with minimum 1 and default 2 it becomes 3. Such entries no longer differ from each
  // other by n, only from their defaults.
  if (spec.maximum != INT32_MAX && number > spec.maximum) number = spec.minimum + 1 == spec.def ? spec.minimum + 2 : spec.minimum + 1;
  switch (home.width) {
    case W::kI16: *static_cast<i16*>(home.at) = static_cast<i16>(number); return;
    case W::kI32: *static_cast<i32*>(home.at) = number; return;
    case W::kU32: *static_cast<u32*>(home.at) = static_cast<u32>(number) * 16; return;
    // The cast keeps the low eight bits, so a number of 5 is held as 133, while 130 would wrap
    // round to 2.
    case W::kU8: *static_cast<u8*>(home.at) = static_cast<u8>(number + 0x80); return;
    case W::kAccessor: home.accessor.set(number); return;
    case W::kChars: std::snprintf(static_cast<char*>(home.at), static_cast<std::size_t>(home.size), "t%d", n); return;
    // The leading 0 turns useDefault off so that the colour counts. The mask keeps it to 24 bits;
    // n = 1 gives 0x020406.
    case W::kColour: *static_cast<ColorOption*>(home.at) = {0, static_cast<u32>(0x010203 * (n + 1)) & 0xFFFFFF}; return;
    case W::kPaneLook: {
      auto& d = *static_cast<PaneDisplayOptions*>(home.at);
      // The height must be one that whole points can express at 96 dots per inch, or the round
      // trip would change it: (12 * 96 + 71) / 72 is 16 pixels, and 16 pixels are exactly 12
      // points.
      d.font.height = -((12 * 96 + 71) / 72);  // 12 points
      std::snprintf(d.font.faceName, sizeof d.font.faceName, "Face %d", n);
      d.font.weight = 700;
      d.foreground = {0, static_cast<u32>(n)};
      d.selectionBg = {0, 0x00FF00};
      return;
    }
    // The right edge is always 300 beyond the left and the bottom lies below the top, so the
    // rectangle stays a real one whatever n is.
    case W::kPlacement: *static_cast<WindowPlacementSlot*>(home.at) = {1, n, 2, 300 + n, 400, 1}; return;
    // The multiplier repeats n in all three colour bytes, 5 giving 0x050505. That holds up to n =
    // 255, which would be white, the default.
    case W::kColourList: static_cast<std::array<u32, 16>*>(home.at)->fill(static_cast<u32>(n) * 0x10101); return;
    case W::kHistory: {
      auto& list = *static_cast<HistoryList*>(home.at);
      // Two entries rather than one, so that the order and the comma between them are tested as
      // well.
      list.Add("h" + std::to_string(n));
      list.Add("k" + std::to_string(n));
      return;
    }
  }
}

using SettingsTableTest = SettingsFileTest;

TEST_F(SettingsTableTest, EveryKeyWrittenIsReadBackEqual) {
  // Taken before anything is changed, to prove later that each compared value really moved.
  std::map<std::string, std::string> defaults = Snapshot();
  int n = 0;
  ForEachSettingsTable([&n](const auto& table, auto& record) {
    for (const auto& f : table) SetOtherValue(f.spec, HomeOf(record, f.member), ++n);
  });
  gMainSettings.zoomed = 0;  // a maximised frame keeps the rectangle stored before
  std::map<std::string, std::string> written = Snapshot();
  WriteOptions(96);

  // Without this reset the comparison would see the values still in memory and pass even if
  // nothing had been stored.
  ResetCompileSession();
  std::vector<SettingsFallback> fallbacks = ReadOptions(96, "");
  // An empty list means that the reader accepted everything SetOtherValue chose, so a value
  // outside its entry's range shows up here first.
  EXPECT_TRUE(fallbacks.empty());
  std::map<std::string, std::string> read = Snapshot();
  int compared = 0;
  ForEachSettingsTable([&](const auto& table, auto&) {
    for (const auto& f : table) {
      // Written only, never written, or written as a value for one run: no round trip.
      if ((f.spec.flags & (kWriteOnly | kReadOnly | kWrittenAsDefault)) != 0) continue;
      std::string name = std::string(f.spec.section) + "/" + f.spec.key;
      EXPECT_EQ(read[name], written[name]) << name;
      // If the value written equalled the default, the check above would pass even for a key that
      // is never stored.
      EXPECT_NE(written[name], defaults[name]) << name;
      ++compared;
    }
  });
  // Guards against a pass with nothing compared, should the flags come to exclude most entries.
  EXPECT_GT(compared, 60);
}

TEST_F(SettingsTableTest, AResetGivesWhatAFirstStartReads) {
  int n = 0;
  ForEachSettingsTable([&n](const auto& table, auto& record) {
    // Moves every entry away from its default first, so that the reset has something to undo.
    for (const auto& f : table) SetOtherValue(f.spec, HomeOf(record, f.member), ++n);
  });
  ResetCompileSession();
  std::map<std::string, std::string> reset = Snapshot();
  // Each number takes its table default.
  ForEachSettingsTable([](const auto& table, auto& record) {
    for (const auto& f : table) {
      SettingHome home = HomeOf(record, f.member);
      // Of the plain numbers, only those with a 16-bit home are held against the table's default
      // here; wider ones are left to the comparison with a first start further down.
      bool smallNumber = f.spec.type == SettingType::kNumber && home.width == SettingHome::Width::kI16;
      if (f.spec.type == SettingType::kSwitch || smallNumber) {
        EXPECT_EQ(Describe(home), std::to_string(f.spec.def)) << f.spec.section << "/" << f.spec.key;
      }
    }
  });
  // Nothing has been stored in this test, so the read finds no values and has to supply the
  // defaults itself.
  std::vector<SettingsFallback> fallbacks = ReadOptions(96, "");
  EXPECT_TRUE(fallbacks.empty());
  std::map<std::string, std::string> firstStart = Snapshot();
  ForEachSettingsTable([&](const auto& table, auto& record) {
    for (const auto& f : table) {
      // Values a start derives from elsewhere (the folder, the project beside
      // the program), and the compiler's own, which its reset sets.
      if ((f.spec.flags & (kWriteOnly | kReadWhenEmpty)) != 0) continue;
      if (HomeOf(record, f.member).width == SettingHome::Width::kAccessor) continue;
      std::string name = std::string(f.spec.section) + "/" + f.spec.key;
      // The reset fills the records without the store, while the first start goes through the
      // tables. If the two disagreed, a setting would depend on which of them ran last.
      EXPECT_EQ(firstStart[name], reset[name]) << name;
    }
  });
}

TEST_F(SettingsTableTest, RefusedValuesGiveTheDefaultAndNameTheKey) {
  // Each case stores one value that its entry must refuse: a number out of range, a text where a
  // number belongs, a number where a text belongs ("HelpFile"), or a text too long for its home
  // ("Root Code Top").
  struct Case {
    const char* section;
    const char* key;  // as stored
    i32 number;
    const char* text;  // stored instead of the number when set
    const char* entry;  // the table's key
  } cases[] = {
      {kSectionEditor, "Tabs", 0, nullptr, "Tabs"},
      {kSectionEditor, "Tabs", 40000, nullptr, "Tabs"},
      {kSectionMain, "ToolBarOn", 0, "yes", "ToolBarOn"},
      {kSectionComm, "Negotiated Baud Start", 0, nullptr, "Negotiated Baud Start"},
      {kSectionCompiler, "Function Prototype Table Size", 40000, nullptr, "Function Prototype Table Size"},
      {kSectionStdio, "Max Rows", 70000, nullptr, "Max Rows"},
      {kSectionStdio, "Max Cols", 0, nullptr, "Max Cols"},
      {kSectionPersonality, "HelpFile", 5, nullptr, "HelpFile"},
      {kSectionLayout, "Root Code Top", 0, "123456789", "Root Code Top"},
  };
  for (const Case& c : cases) {
    ResetCompileSession();
    std::map<std::string, std::string> defaults = Snapshot();
    // A text, when given, wins over the number, so the 0 beside "yes" is never stored.
    if (c.text != nullptr) Put(c.section, c.key, std::string(c.text));
    else Put(c.section, c.key, c.number);
    // The keys are divided between two readers, so both run and their lists are joined; otherwise
    // a refusal reported by one of them would be missed.
    std::vector<SettingsFallback> fallbacks = ReadPersonalityOptions();
    for (const SettingsFallback& f : ReadOptions(96, "")) fallbacks.push_back(f);
    std::string name = std::string(c.section) + "/" + c.entry;
    EXPECT_EQ(Snapshot()[name], defaults[name]) << name;
    bool named = false;
    // Fallbacks are matched on the key as stored, while the snapshot above is looked up by the
    // table's key.
    for (const SettingsFallback& f : fallbacks) named = named || (f.section == c.section && f.key == c.key);
    EXPECT_TRUE(named) << name;
    // The refused value would otherwise still be in the file for the next case, whose defaults are
    // taken from a reset alone.
    std::filesystem::remove(dir / "vek.reg");
  }
}

TEST_F(SettingsTableTest, RefusedPartsOfCompositeValuesAreNamed) {
  Put(kSectionEditor, "Font Name", std::string(40, 'F'));
  Put(kSectionMessage, "Foreground", std::string("red"));
  Put(kSectionEnvironment, "CustomColor5", std::string("x"));
  Put(kSectionEnvironment, "Number of Find Strings", 99);
  std::vector<SettingsFallback> fallbacks = ReadOptions(96, "");
  // Keyed by name, so a key reported twice counts once. The size of 4 then also proves that no
  // other key was refused.
  std::map<std::string, std::string> named;
  for (const SettingsFallback& f : fallbacks) named[f.section + "/" + f.key] = f.problem;
  EXPECT_EQ(named.size(), 4u);
  for (const char* name : {"Quillon Editor/Font Name", "Quillon Message Window/Foreground",
                           "Quillon Environment/CustomColor5", "Quillon Environment/Number of Find Strings"})
    EXPECT_EQ(named.count(name), 1u) << name;
  EXPECT_STREQ(gDisplaySettings.editor.font.faceName, "Courier New");
  // A colour that cannot be read goes back to the default as a whole, flag included.
  EXPECT_EQ(gDisplaySettings.message.foreground.useDefault, 1);
  EXPECT_EQ(gEnvironmentSettings.customColors[5], 0xFFFFFFu);
  // A refused count leaves no list at all, rather than as many entries as would fit.
  EXPECT_EQ(gEnvironmentSettings.findHistory.count(), 0);
}

TEST_F(SettingsTableTest, UnknownKeysAreIgnoredAndKept) {
  std::vector<SettingsFallback> plain = ReadOptions(96, "");
  std::map<std::string, std::string> expected = Snapshot();
  // Both reads have to start from the same state, or the snapshots could differ for reasons other
  // than the unknown keys.
  ResetCompileSession();
  // Covers both kinds of stranger: unknown keys inside sections the tables know, and a section
  // they do not know at all.
  Put(kSectionMain, "Bogus Key", 99);
  Put(kSectionEditor, "Tab Stops", std::string("4,8"));
  Put("Quillon Unknown Section", "Anything", 1);
  std::vector<SettingsFallback> fallbacks = ReadOptions(96, "");
  // Equal sizes show that an unknown key is passed over silently and not reported as a refused
  // value.
  EXPECT_EQ(fallbacks.size(), plain.size());
  EXPECT_EQ(Snapshot(), expected);
  // The write replaces the values of its own keys and leaves the other lines in place, so entries
  // it does not know outlive it.
  WriteOptions(96);
  std::string file = ReadBytes(dir / "vek.reg");
  // Numbers are stored as eight hexadecimal digits, so the 99 put above appears as 00000063.
  for (const char* kept : {"\"Bogus Key\"=dword:00000063", "\"Tab Stops\"=\"4,8\"", "Quillon Unknown Section]"})
    EXPECT_NE(file.find(kept), std::string::npos) << kept;
}

// The fixture was written by the settings code as it stood before the tables.
TEST_F(SettingsTableTest, AFileWrittenBeforeReadsTheSameAndWritesBackUnchanged) {
  std::string fixture = ReadBytes(std::string(VEK_TEST_DATA) + "/settings_written_before.reg");
  ASSERT_FALSE(fixture.empty());
  WriteBytes(dir / "vek.reg", fixture);
  // Set before the read, as a start may derive paths from the program folder.
  FormatInto(gMainSettings.programDir, kSettingsPathSize, "%s", "/opt/vek/");
  EXPECT_TRUE(ReadOptions(96, "/home/u/work").empty());
  EXPECT_STREQ(gMainSettings.resourceModule, "/opt/vek/vek-english.so");
  EXPECT_EQ(gMainSettings.toolBarOn, 0);
  EXPECT_EQ(gMainSettings.assumeQuendleCpu, 0);
  EXPECT_EQ(StoredMaxErrors(), 12);
  EXPECT_EQ(gMainSettings.right, 733);
  EXPECT_STREQ(gPersonalitySettings.factoryProject, "fact2.vkp");
  EXPECT_EQ(gPersonalitySettings.noDoneMessage, 1);
  EXPECT_STREQ(gFileLocationSettings.defaultLibDir, "Other.dir");
  EXPECT_STREQ(gFileLocationSettings.project, "/w/p.vkp");
  EXPECT_STREQ(gDownloadLayoutSettings.xmemCodeTop, "E000");
  EXPECT_EQ(gCommunicationsSettings.enableTcp, 0);
  EXPECT_EQ(gCommunicationsSettings.negotiatedBaudStart, 230400);
  EXPECT_EQ(gCommunicationsSettings.pilotBiosPhysicalAddress, 0x6000u);
  // The file's count is one less than the ring, 49 for these 50 rows, and the write below must
  // take that row off again for the bytes to match.
  EXPECT_EQ(gCompilerSettings.messageRingRows, 50);
  EXPECT_EQ(gFuncProtoTableSize, 4096);
  EXPECT_EQ(gEditorSettings.tabSize, 4);
  EXPECT_EQ(gEditorSettings.autoIndent, 0);
  EXPECT_STREQ(gDisplaySettings.editor.font.faceName, "DejaVu Sans Mono");
  EXPECT_EQ(gDisplaySettings.editor.foreground.colour, 0x0000FFu);
  EXPECT_EQ(gDisplaySettings.message.background.colour, 0x102030u);
  EXPECT_EQ(gDisplaySettings.currentMessageFg.colour, 0x00FF00u);
  EXPECT_EQ(gDisplaySettings.execCursorBg.colour, 0x00AA00u);
  EXPECT_EQ(gDisplaySettings.messagePlacement.right, 300);
  EXPECT_EQ(gStdioSettings.cursor, 0xDB);
  EXPECT_EQ(gStdioSettings.maxRows, 500);
  EXPECT_EQ(gEnvironmentSettings.caseSensitiveSearch, 1);
  EXPECT_EQ(gEnvironmentSettings.customColors[3], 0x00FF8040u);
  EXPECT_EQ(gEnvironmentSettings.findHistory.entries(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(gEnvironmentSettings.dasmHistory.entries(), std::vector<std::string>{"1000h"});

  WriteOptions(96);
  // Equality of bytes covers more than the values above: conversions such as points to pixels and
  // colours to text must also undo themselves exactly.
  EXPECT_EQ(ReadBytes(dir / "vek.reg"), fixture);
  // Written into an empty file, the keys come in the same order.
  SetSettingsFilePath(dir / "fresh.reg");
  // Nothing is read from the new file, so all of its content comes from the records in memory.
  // Over the old file the lines were already in place; here the writer has to produce their order
  // itself.
  WriteOptions(96);
  EXPECT_EQ(ReadBytes(dir / "fresh.reg"), fixture);
}

}  // namespace
