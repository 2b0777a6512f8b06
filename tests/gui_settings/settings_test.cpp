// The settings store: typed values, "missing" for anything that does not fit,
// names without regard to case, separate trees per configuration, the file's
// form, and the editor's options with their conversions and defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gui/settings/settings_tables.h"
#include "gui/settings/settings_options.h"
#include "gui/settings/setting_table.h"
#include "platform/safe_file_write.h"
#include "platform/settings_store.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "gui/settings/settings_file_report.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

namespace {

class SettingsTest : public testing::Test {
 protected:
  SettingsTest() {
    SetSettingsFilePath(dir / "settings/vek.reg");
    ResetCompileSession();
  }
  ~SettingsTest() override {
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  std::string File() { return ReadBytes(dir / "settings/vek.reg"); }

  TempDir dir;
};

TEST_F(SettingsTest, TypedValuesAndMissingOnes) {
  SettingsKey* key = OpenSettingsKey("Software\\T\\A");
  WriteDwordValue(key, "Count", -1);
  WriteStringValue(key, "Name", "a \"quoted\\\" text", 40);
  WriteStringValue(key, "Cut", "abcdef", 4);
  CloseSettingsKey(key);
  EXPECT_EQ(File(),
            "[Software\\T\\A]\n\"Count\"=dword:ffffffff\n\"Name\"=\"a \\\"quoted\\\\\\\" text\"\n\"Cut\"=\"abc\"\n");

  key = OpenSettingsKey("software\\t\\a");
  EXPECT_EQ(ReadDwordValue(key, "COUNT", 5), -1);
  char buffer[8] = "keep";
  struct Case {
    const char* name;
    int size;
    const char* def;
    bool result;
    const char* text;
  } cases[] = {
      {"cut", 8, nullptr, true, "abc"},
      {"Cut", 3, nullptr, false, "abc"},     // "abc" and its NUL do not fit 3: missing
      {"Cut", 3, "xyz1", true, "xy"},         // the default, cut to the buffer
      {"Count", 8, nullptr, false, "xy"},     // a DWORD is no string
      {"Nothing", 8, buffer, true, "xy"},     // the buffer as its own default
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadStringValue(key, c.name, buffer, c.size, c.def), c.result) << c.name << c.size;
    EXPECT_STREQ(buffer, c.text) << c.name << c.size;
  }
  EXPECT_EQ(ReadDwordValue(key, "Name", 7), 7);  // a string is no DWORD
  CloseSettingsKey(key);
  EXPECT_EQ(ReadDwordValue(nullptr, "Count", 9), 9);
  EXPECT_FALSE(WriteDwordValue(nullptr, "Count", 1));
}

// Two keys open at once (as two running programs would hold them) each write
// only their own changes back.
TEST_F(SettingsTest, KeysKeepEachOthersValues) {
  SettingsKey* a = OpenSettingsKey("K\\One");
  SettingsKey* b = OpenSettingsKey("K\\One");
  WriteDwordValue(a, "A", 1);
  WriteDwordValue(b, "B", 2);
  CloseSettingsKey(a);
  CloseSettingsKey(b);
  SettingsKey* c = OpenSettingsKey("K\\One");
  EXPECT_EQ(ReadDwordValue(c, "A", 0), 1);
  EXPECT_EQ(ReadDwordValue(c, "B", 0), 2);
  CloseSettingsKey(c);
}

// The file parsed for one key serves the next ones only while its bytes are
// the same: a change by another program (written in place, the same length,
// within the same clock tick) is read at the next open, and so are values of
// a batch not yet written.
TEST_F(SettingsTest, EveryOpenSeesTheFileAsItIsNow) {
  std::filesystem::create_directories(dir / "settings");
  const std::string huge(1 << 20, 'x');
  for (const char* tabs : {"00000003", "00000004"}) {
    WriteBytes(dir / "settings/vek.reg", "[K\\One]\n\"Tabs\"=dword:" + std::string(tabs) + "\n\"Huge\"=\"" + huge + "\"\n");
    ScopedKey key("K\\One");
    EXPECT_EQ(ReadDwordValue(key.get(), "Tabs", 0), std::stoi(tabs, nullptr, 16));
    EXPECT_EQ(StoredTextLength(key.get(), "Huge"), static_cast<int>(huge.size()));
  }
  {
    SettingsWriteBatch batch;
    {
      ScopedKey key("k\\one");
      WriteDwordValue(key.get(), "Tabs", 8);
    }
    ScopedKey again("K\\ONE");
    EXPECT_EQ(ReadDwordValue(again.get(), "Tabs", 0), 8);
    ScopedKey made("K\\Two");
    WriteDwordValue(made.get(), "Width", 2);
  }
  ScopedKey made("K\\Two");
  EXPECT_EQ(ReadDwordValue(made.get(), "Width", 0), 2);
}

// Counts the files that take another's place while it lives.
class ScopedReplacementCount {
 public:
  ScopedReplacementCount() {
    gCount = 0;
    SetFileRenameCall(&Count);
  }
  ~ScopedReplacementCount() { SetFileRenameCall(nullptr); }
  ScopedReplacementCount(const ScopedReplacementCount&) = delete;
  ScopedReplacementCount& operator=(const ScopedReplacementCount&) = delete;
  int count() const { return gCount; }

 private:
  static int Count(const char* from, const char* to) {
    ++gCount;
    return std::rename(from, to);
  }
  static inline int gCount = 0;
};

// The keys closed inside a write batch are written at its end in one
// replacement of the file (keys opened meanwhile read what was gathered); a
// value written as it is stored writes nothing.
TEST_F(SettingsTest, ABatchWritesTheFileOnceAndAnUnchangedValueNotAtAll) {
  ScopedReplacementCount replacements;
  {
    SettingsWriteBatch start;
    for (int i = 0; i < 32; ++i) {
      ScopedKey key("K" + std::to_string(i % 4));
      WriteDwordValue(key.get(), ("V" + std::to_string(i)).c_str(), i);
    }
    {
      SettingsWriteBatch nested;
      ScopedKey key("k0");
      EXPECT_EQ(ReadDwordValue(key.get(), "v4", -1), 4);
    }
    EXPECT_EQ(replacements.count(), 0);
    EXPECT_EQ(File(), "");
  }
  EXPECT_EQ(replacements.count(), 1);
  const std::string file = File();
  EXPECT_NE(file.find("[K3]\n\"V3\"=dword:00000003\n\"V7\"=dword:00000007\n"), std::string::npos) << file;
  // The first pass makes "Unchanged"; V1 holds 1 already.
  struct Case {
    i32 value;
    int replacements;
  } cases[] = {{1, 2}, {2, 3}, {2, 3}, {1, 4}};
  for (const Case& c : cases) {
    {
      ScopedKey key("K1");
      WriteDwordValue(key.get(), "V1", c.value);
      WriteStringValue(key.get(), "Unchanged", "", 1);
    }
    EXPECT_EQ(replacements.count(), c.replacements) << c.value;
  }
}

// A settings file that is none (a binary, all-NUL or cut one) is reported
// with its name, kept aside whole and read as empty; a good one is not.
TEST_F(SettingsTest, AFileThatIsNoSettingsFileIsReportedAndKeptAside) {
  ScopedResourceModule catalogue(
      std::map<int, std::string>{{kMsgSettingsKeptAside, "%s kept as %s"}, {kMsgSettingsNotMovedAside, "%s not moved"}});
  const std::string good = "[K]\n\"A\"=dword:00000007\n";
  const std::string texts[] = {std::string("\x7f" "ELF\x02\x01\0\0", 8), std::string(100, '\0'),
                               good + "\"Font Name\"=\"Cour", "[K]\n\"A\"=dword:00000007\n\"B\"=dword:xyz\n"};
  const std::string file = dir / "settings/vek.reg";
  std::filesystem::create_directories(dir / "settings");
  for (const std::string& text : texts) {
    std::filesystem::remove(file + ".bad");
    WriteBytes(file, text);
    {
      ScopedKey key("K");
      EXPECT_EQ(ReadDwordValue(key.get(), "A", -1), -1);
    }
    EXPECT_EQ(ReadBytes(file + ".bad"), text);
    const std::vector<SettingsFileReport> reports = TakeSettingsFileReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].file, file);
    EXPECT_EQ(reports[0].keptAs, file + ".bad");
    const std::string text = SettingsFileReportText(reports[0]);
    EXPECT_EQ(text, FormatString(2 * kResStringSize, LoadResString(kMsgSettingsKeptAside), file.c_str(),
                                 (file + ".bad").c_str()));
    EXPECT_NE(text.find(file + ".bad"), std::string::npos) << text;
  }
  // Kept aside beside the first one taken; a good file stays.
  WriteBytes(file, texts[0]);
  EXPECT_EQ(ReadDwordValue(ScopedKey("K").get(), "A", -1), -1);
  EXPECT_EQ(ReadBytes(file + ".bad2"), texts[0]);
  TakeSettingsFileReports();
  WriteBytes(file, good);
  EXPECT_EQ(ReadDwordValue(ScopedKey("K").get(), "A", -1), 7);
  EXPECT_TRUE(TakeSettingsFileReports().empty());
  // One that cannot be moved is read as empty all the same, and said so.
  WriteBytes(file, texts[1]);
  SetFileRenameCall([](const char*, const char*) { return -1; });
  const i32 unmovedValue = ReadDwordValue(ScopedKey("K").get(), "A", -1);
  SetFileRenameCall(nullptr);
  EXPECT_EQ(unmovedValue, -1);
  EXPECT_EQ(ReadBytes(file), texts[1]);
  const std::vector<SettingsFileReport> unmoved = TakeSettingsFileReports();
  ASSERT_FALSE(unmoved.empty());
  EXPECT_EQ(unmoved[0].keptAs, "");
  const std::string unmovedText = SettingsFileReportText(unmoved[0]);
  EXPECT_EQ(unmovedText, FormatString(2 * kResStringSize, LoadResString(kMsgSettingsNotMovedAside), file.c_str()));
  EXPECT_NE(unmovedText.find(file), std::string::npos) << unmovedText;
}

TEST_F(SettingsTest, UnwritableFileGivesDefaultsSilently) {
  SetSettingsFilePath(dir / "file/vek.reg");
  WriteBytes(dir / "file", "a file where a folder should be");
  SettingsKey* key = OpenSettingsKey("K");
  EXPECT_TRUE(WriteDwordValue(key, "A", 1));
  CloseSettingsKey(key);
  key = OpenSettingsKey("K");
  EXPECT_EQ(ReadDwordValue(key, "A", 0), 0);
  CloseSettingsKey(key);
}

// A first start: every value at its default, and the sections made.
TEST_F(SettingsTest, FirstStartGivesTheDefaults) {
  ReadEditorOptions(96);
  EXPECT_EQ(gEditorSettings.tabSize, 3);
  EXPECT_EQ(gEditorSettings.autoIndent, 1);
  EXPECT_EQ(gEditorSettings.removeTrailingWhitespace, 1);
  EXPECT_EQ(gEnvironmentSettings.searchFromCursor, 1);
  EXPECT_EQ(gEnvironmentSettings.caseSensitiveSearch, 0);
  for (const PaneDisplayOptions* d : {&gDisplaySettings.editor, &gDisplaySettings.errorEditor, &gDisplaySettings.debugEditor}) {
    EXPECT_STREQ(d->font.faceName, "Courier New");
    EXPECT_EQ(d->font.height, -14);
    EXPECT_EQ(d->font.weight, 400);
    EXPECT_EQ(d->foreground.useDefault, 1);
    EXPECT_EQ(d->selectionBg.useDefault, 1);
  }
  std::string file = File();
  for (const char* section : {kSectionEditor, kSectionErrorEditor, kSectionDebugEditor, kSectionEnvironment})
    EXPECT_NE(file.find("[" + SettingsKeyPath(section) + "]"), std::string::npos) << section;
  EXPECT_EQ(SettingsKeyPath(kSectionEditor), "Software\\Ternwick\\VEK\\Quendle\\7.25P\\Quillon Editor");
}

TEST_F(SettingsTest, EditorOptionsRoundTripUnderTheirConfiguration) {
  ScopedValue<std::string> config(gSettingsVersionText, "7.25Plab");
  gEditorSettings.tabSize = 8;
  gEditorSettings.autoIndent = 0;
  gEnvironmentSettings.noPromptReplace = 1;
  std::strcpy(gDisplaySettings.debugEditor.font.faceName, "DejaVu Sans Mono");
  gDisplaySettings.debugEditor.font.height = -17;
  gDisplaySettings.debugEditor.background = ColorOption{0, 0x00FF8040};
  WriteEditorOptions(120);
  EXPECT_NE(File().find("[Software\\Ternwick\\VEK\\Quendle\\7.25Plab\\Quillon Debug Editor]\n\"Font Height\"=dword:0000000a\n"
                        "\"Font Name\"=\"DejaVu Sans Mono\"\n\"Font Weight\"=dword:00000190\n\"Foreground\"=\"Default\"\n"
                        "\"Background\"=\"64,128,255\"\n"),
            std::string::npos);

  ResetCompileSession();
  gSettingsVersionText = "7.25Plab";
  ReadEditorOptions(96);
  EXPECT_EQ(gEditorSettings.tabSize, 8);
  EXPECT_EQ(gEditorSettings.autoIndent, 0);
  EXPECT_EQ(gEnvironmentSettings.noPromptReplace, 1);
  EXPECT_STREQ(gDisplaySettings.debugEditor.font.faceName, "DejaVu Sans Mono");
  EXPECT_EQ(gDisplaySettings.debugEditor.font.height, -14);  // 10 points at 96 dots per inch
  EXPECT_EQ(gDisplaySettings.debugEditor.background.colour, 0x00FF8040u);

  // The plain configuration has a tree of its own, still empty: defaults.
  gSettingsVersionText = "7.25P";
  ReadEditorOptions(96);
  EXPECT_EQ(gEditorSettings.tabSize, 3);
  EXPECT_STREQ(gDisplaySettings.debugEditor.font.faceName, "Courier New");
}

TEST_F(SettingsTest, ColourTexts) {
  struct Case {
    const char* text;
    i32 useDefault;
    u32 colour;
  } cases[] = {{"255,0,0", 0, 0x0000FF}, {"300,0,0", 0, 0x00002C}, {"red", 1, 0x123456}, {"1,2", 1, 0x123456}};
  for (const Case& c : cases) {
    SettingsKey* key = OpenSettingsKey(SettingsKeyPath(kSectionEditor));
    WriteStringValue(key, "Foreground", c.text, 80);
    CloseSettingsKey(key);
    ColorOption option{0, 0x123456};
    ReadColorOption(SettingsKeyPath(kSectionEditor), "Foreground", option);
    EXPECT_EQ(option.useDefault, c.useDefault) << c.text;
    EXPECT_EQ(option.colour, c.colour) << c.text;
  }
}

TEST_F(SettingsTest, FontHeightKeepsItsPointsAtEveryResolution) {
  for (int dpi : {96, 120}) {
    FontOption font;
    ReadFontOption(kSectionEditor, font, dpi);
    EXPECT_EQ(font.height, dpi == 96 ? -14 : -17);
    WriteFontOption(kSectionEditor, font, dpi);
    SettingsKey* key = OpenSettingsKey(SettingsKeyPath(kSectionEditor));
    EXPECT_EQ(ReadDwordValue(key, "Font Height", 0), 10);
    CloseSettingsKey(key);
  }
  SettingsKey* key = OpenSettingsKey(SettingsKeyPath(kSectionEditor));
  WriteStringValue(key, "Font Name", std::string(40, 'F').c_str(), 41);  // longer than a face name
  CloseSettingsKey(key);
  FontOption font;
  ReadFontOption(kSectionEditor, font, 96);
  EXPECT_STREQ(font.faceName, "Courier New");
}

TEST_F(SettingsTest, PlacementNeedsARectangle) {
  SettingsKey* key = OpenSettingsKey(SettingsKeyPath(kSectionErrorEditor));
  WriteDwordValue(key, "Left", 5);
  WriteDwordValue(key, "Right", 5);
  WriteDwordValue(key, "Bottom", 100);
  WriteDwordValue(key, "Open", 7);
  CloseSettingsKey(key);
  WindowPlacementSlot slot{0, 1, 2, 3, 4, 0};
  ReadWindowPlacement(kSectionErrorEditor, slot);
  EXPECT_EQ(slot.state, 0);
  EXPECT_EQ(slot.left, 1);
  EXPECT_EQ(slot.open, 1);
  WriteWindowPlacement(kSectionErrorEditor, WindowPlacementSlot{1, 10, 20, 300, 400, 0});
  ReadWindowPlacement(kSectionErrorEditor, slot);
  EXPECT_EQ(slot.state, 1);
  EXPECT_EQ(slot.right, 300);
  EXPECT_EQ(slot.open, 0);
}

// A tab width that would break the tab arithmetic is not taken: the default
// is, and the key is named.
TEST_F(SettingsTest, TabWidthOutOfRangeGivesTheDefault) {
  const SettingSpec* tabs = FindSettingSpec(kSectionEditor, "Tabs");
  ASSERT_NE(tabs, nullptr);
  for (i32 stored : {0, -4, 40000, 33}) {
    gEditorSettings.tabSize = 4;
    SettingsKey* key = OpenSettingsKey(SettingsKeyPath(kSectionEditor));
    WriteDwordValue(key, "Tabs", stored);
    CloseSettingsKey(key);
    std::vector<SettingsFallback> fallbacks = ReadEditorOptions(96);
    EXPECT_EQ(gEditorSettings.tabSize, tabs->def) << stored;
    ASSERT_EQ(fallbacks.size(), 1u) << stored;
    EXPECT_EQ(fallbacks[0].key, "Tabs");
  }
}

// A reader tells a missing value from one of the other kind, and a string's length.
TEST_F(SettingsTest, StoredKindsAndLengths) {
  SettingsKey* key = OpenSettingsKey(SettingsKeyPath(kSectionEditor));
  WriteDwordValue(key, "Number", 5);
  WriteStringValue(key, "Text", "abc", 4);
  struct Case {
    const char* name;
    StoredValueKind kind;
    int length;
  } cases[] = {{"Number", StoredValueKind::kDword, 0}, {"text", StoredValueKind::kString, 3}, {"None", StoredValueKind::kMissing, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(StoredKindOf(key, c.name), c.kind) << c.name;
    EXPECT_EQ(StoredTextLength(key, c.name), c.length) << c.name;
  }
  CloseSettingsKey(key);
  EXPECT_EQ(StoredKindOf(nullptr, "Number"), StoredValueKind::kMissing);
}

}  // namespace
