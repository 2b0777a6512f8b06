/*
 * Checks IniFile as a document of lines: Parse or Load fills it, Find, GetText and GetInt read it,
 * SetText and SetInt change single lines, and Serialize or Save gives it back. Lookups ignore case
 * and take the first match, while lines that are not set keep their bytes. The file tests run Load
 * and Save against missing files, failing reads, links and paths that are no regular file, and
 * then check both the status and what the document or folder holds.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/failing_read.h"
#include "tests/platform/temp_dir.h"

namespace {

// Holds the awkward cases together: a key given twice, a section given twice, blanks around names
// and values, a commented key, a line without an equals sign, and a value with an equals sign,
// semicolons and control bytes of its own.
const char kSample[] =
    "; hand-written\n"
    "[COMM]\n"
    "  Port  =  3  \n"
    "Net Address= \"10.0.0.1\" \n"
    "port=9\n"
    "noequals\n"
    ";Stop Bits=1\n"
    "\n"
    "[ compiler options ]\n"
    "Defines=A=x\\;y; B\x07\x08\n"
    "[comm]\n"
    "Stop Bits=1\n";

TEST(IniFileTest, LooksUpNamesWithoutCaseAndTakesTheFirstMatch) {
  IniFile ini = IniFile::Parse(kSample);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"comm", "PORT", "3"},                      // first of two keys, blanks trimmed
      {"COMM", "net address", "\"10.0.0.1\""},    // quotes kept
      {"Compiler Options", "defines", "A=x\\;y; B\x07\x08"},
      {"COMM", "Stop Bits", std::nullopt},        // only in the second [comm] section, and as a comment
      {"COMM", "noequals", std::nullopt},
      {"COMM", ";Stop Bits", std::nullopt},
      {"missing", "port", std::nullopt},
  };
  for (const Case& c : cases) {
    // Find gives an optional, so a key that is absent differs from one whose value is empty.
    EXPECT_EQ(ini.Find(c.section, c.key), c.value) << c.section << "/" << c.key;
  }
  EXPECT_TRUE(ini.HasSection("COMPILER OPTIONS"));
  EXPECT_FALSE(ini.HasSection("Debug Options"));
}

// Profile text: blank lines, comments, section headers and key lines, tabs
// allowed; a control byte or a line that is none of them makes a binary or
// cut file.
TEST(IniFileTest, TellsProfileTextFromBinaryOrCutFiles) {
  // The text is a std::string because two cases hold zero bytes. The length 15 counts 7 bytes for
  // the header line, 6 for port=1, the zero byte and the last line end; without it the text would
  // stop at the zero and pass as a profile.
  struct Case {
    std::string text;
    bool profile;
  } cases[] = {
      {"", true},
      {"; note\r\n\n  [COMM]  \nport=1\n\tTCP Name = board\t\n", true},
      {"[COMM]\nport=1", true},
      {"[COMM]\nport=1\n[Compiler Opt", false},
      {"[COMM]\njust words\n", false},
      {std::string("[COMM]\nport=1\0\n", 15), false},
      {std::string(32, '\0'), false},
      {"[COMM]\nport=\x01\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IniFile::Parse(c.text).HoldsOnlyProfileLines(), c.profile) << c.text;
}

TEST(IniFileTest, ReadsTextsAndIntegersLikeTheProfileCalls) {
  IniFile ini = IniFile::Parse("[s]\nlong=abcdefghij\nempty=\nhex=0x1002\nblank=   \n");
  // The size counts a terminator, as in the profile calls: 5 leaves room for four characters.
  EXPECT_EQ(ini.GetText("s", "long", "d", 5), "abcd");
  // The default is cut by the same rule: size 4 gives three characters.
  EXPECT_EQ(ini.GetText("s", "missing", "default", 4), "def");
  // A key that is present but empty gives its empty text, not the default; GetInt below does take
  // the default for it.
  EXPECT_EQ(ini.GetText("s", "empty", "d", 16), "");
  EXPECT_EQ(ini.GetInt("s", "hex", 7), 4098);
  EXPECT_EQ(ini.GetInt("s", "empty", 7), 7);
  EXPECT_EQ(ini.GetInt("s", "blank", 7), 7);
  EXPECT_EQ(ini.GetInt("s", "missing", -3), -3);
}

TEST(IniFileTest, ParsesProfileIntegers) {
  // Digits are read up to the first character that does not fit, so 12abc gives 12 and abc gives
  // 0. Values past the signed range wrap at 32 bits: 4294967295 is 2^32 - 1 and becomes -1, and
  // 2147483648 is 2^31 and becomes INT32_MIN.
  struct Case {
    const char* text;
    i32 value;
  } cases[] = {
      {"4098", 4098}, {"0x1002", 4098}, {"0X1f", 31},   {"-7", -7},        {"+5", 5},
      {"12abc", 12},  {"abc", 0},       {"0x", 0},      {"0xg", 0},        {"-0x10", -16},
      {" 42 ", 42},   {"4294967295", -1}, {"2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInt(c.text, 99), c.value) << c.text;
  // The default is for empty text; text without digits gave 0 above.
  EXPECT_EQ(ParseProfileInt("", 99), 99);
}

TEST(IniFileTest, WritesInPlaceAndKeepsEverythingElse) {
  IniFile ini = IniFile::Parse(
      "; top comment\r\n[A]\r\nKey One = 1\r\nunknown=keep me\r\n\r\n[B]\r\nx=1\r\n");
  // The whole line is written again, so the blanks around the equals sign go: "Key One = 1"
  // becomes "Key One=2".
  ini.SetText("a", "KEY ONE", "2");     // replaced, spelling of the file kept
  // The new line goes ahead of the blank line that parts [A] from [B].
  ini.SetText("A", "Key Two", "two");   // after the section's last key
  ini.SetText("C", "k", "v");           // new section at the end
  ini.SetInt("b", "x", -5);
  EXPECT_EQ(ini.Serialize(),
            "; top comment\r\n[A]\r\nKey One=2\r\nunknown=keep me\r\nKey Two=two\r\n\r\n[B]\r\nx=-5\r\n"
            "[C]\r\nk=v\r\n");
}

TEST(IniFileTest, KeepsTheBytesOfLinesItDoesNotChange) {
  const std::string mixed = "[A]\r\nk=1\nodd\r\r\n\r\r\n\n; x\r\n";
  IniFile ini = IniFile::Parse(mixed);
  EXPECT_EQ(ini.Serialize(), mixed);
  // The new key follows k=1, ahead of the line that is no key, and ends in \r\n like the header,
  // not in \n like the line before it.
  ini.SetText("A", "j", "2");
  EXPECT_EQ(ini.Serialize(), "[A]\r\nk=1\nj=2\r\nodd\r\r\n\r\r\n\n; x\r\n");
}

TEST(IniFileTest, KeepsTheAbsenceOfAFinalLineEndAndCutsValuesAtLineBreaks) {
  IniFile ini = IniFile::Parse("[A]\nk=1");
  ini.SetText("A", "evil", "one\n[COMM]\nport=7");
  // k=1 gains a line end because a line now follows it; the new last line has none, as the old one
  // had none. The value stops at its first line break, so it cannot bring in a section.
  EXPECT_EQ(ini.Serialize(), "[A]\nk=1\nevil=one");
  EXPECT_FALSE(ini.HasSection("COMM"));
  IniFile fresh;
  fresh.SetText("S", "k", "\x07\x08");
  EXPECT_EQ(fresh.Serialize(), "[S]\nk=\x07\x08\n");
  EXPECT_EQ(IniFile::Parse(fresh.Serialize()).Find("s", "K"), "\x07\x08");
}

TEST(IniFileTest, SavesAndLoadsThroughTheFileSystem) {
  TempDir dir;
  std::string path = dir / "Project.VKP";
  IniFile missing;
  EXPECT_EQ(missing.Load(path), IniFile::LoadStatus::kMissing);
  // A load that found no file leaves a document that can be filled and saved as a new file.
  missing.SetText("S", "k", "v");
  ASSERT_TRUE(missing.Save(path));
  IniFile loaded;
  ASSERT_EQ(loaded.Load(dir / "project.vkp"), IniFile::LoadStatus::kLoaded);  // other case finds it
  EXPECT_EQ(loaded.Find("s", "k"), "v");
  loaded.SetText("S", "k", "w");
  ASSERT_TRUE(loaded.Save(dir / "PROJECT.vkp"));  // writes the existing file, makes no second one
  EXPECT_EQ(ReadBytes(path), "[S]\nk=w\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(IniFileTest, AReadThatFailsPartWayGivesNoDocument) {
  TempDir dir;
  std::string path = dir / "p.vkp";
  WriteBytes(path, "[COMM]\nport=3\n[DEFINES]\nDefines=A=1\n[Mine]\nx=y\n");
  IniFile ini = IniFile::Parse("[Old]\nk=v\n");
  {
    // The inner scope puts the normal read back before the second load.
    ScopedFailingRead failing;
    EXPECT_EQ(ini.Load(path), IniFile::LoadStatus::kUnreadable);
  }
  EXPECT_EQ(ini.Serialize(), "");  // neither the part that was read nor the old document
  ASSERT_EQ(ini.Load(path), IniFile::LoadStatus::kLoaded);
  EXPECT_EQ(ini.Find("Mine", "x"), "y");
}

TEST(IniFileTest, RefusesPathsThatAreNoRegularFile) {
  TempDir dir;
  std::string fifo = dir / "fifo.vkp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = dir / "folder.vkp";
  std::filesystem::create_directory(folder);
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) {
    // The document starts with contents, so that the empty text after the refused load shows they
    // were dropped.
    IniFile ini = IniFile::Parse("[S]\nk=v\n");
    EXPECT_EQ(ini.Load(path), IniFile::LoadStatus::kUnreadable) << path;  // at once, not without end
    EXPECT_EQ(ini.Serialize(), "") << path;
    ini.SetText("S", "k", "w");
    EXPECT_FALSE(ini.Save(path)) << path;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // The fifo and the folder are still the only entries; /dev/zero lies outside this directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(IniFileTest, SavesThroughASymbolicLinkButNotThroughADanglingOne) {
  TempDir dir;
  std::string real = dir / "real.vkp";
  std::string link = dir / "link.vkp";
  WriteBytes(real, "[S]\nk=1\n");
  // The relative target is resolved from the link's own folder, not the working directory.
  ASSERT_EQ(symlink("real.vkp", link.c_str()), 0);
  IniFile ini;
  ASSERT_EQ(ini.Load(dir / "LINK.vkp"), IniFile::LoadStatus::kLoaded);
  ini.SetText("S", "k", "2");
  ASSERT_TRUE(ini.Save(dir / "LINK.vkp"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "[S]\nk=2\n");

  std::string dangling = dir / "dangling.vkp";
  ASSERT_EQ(symlink("gone.vkp", dangling.c_str()), 0);
  EXPECT_EQ(ini.Load(dangling), IniFile::LoadStatus::kMissing);
  ini.SetText("S", "k", "3");
  // Unlike a plain missing name, which Save creates, a link to a missing target is refused: the
  // link stays and its target is not made.
  EXPECT_FALSE(ini.Save(dangling));
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_FALSE(std::filesystem::exists(dir / "gone.vkp"));
}

}  // namespace
