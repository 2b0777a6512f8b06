#include "gui/shellmodels/recent_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/platform/temp_dir.h"

namespace {

class RecentFilesTest : public testing::Test {
 protected:
  RecentFilesTest() { ResetProjectLiveOptions(); }
  ~RecentFilesTest() override { ResetProjectLiveOptions(); }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < GetRecentFileCount(); ++i) out.push_back(GetRecentFileName(i));
    return out;
  }
};

std::string N(int i) { return "/src/N" + std::to_string(i) + ".c"; }

// The tenth name drops the oldest and reuses its record; a name listed
// already keeps its place; the menu lists them most recent first.
TEST_F(RecentFilesTest, KeepsTheNineMostRecentInOrder) {
  EXPECT_TRUE(RecentFileMenu().empty());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(AddRecentFile(N(i)), 0);
  std::vector<std::string> expected;
  for (int i = 9; i >= 1; --i) expected.push_back(N(i));
  EXPECT_EQ(Names(), expected);
  EXPECT_STREQ(gRecentFiles[0].fileName, N(9).c_str());  // N0's record
  EXPECT_EQ(gRecentFileOrder[0], 'A');

  gRecentFiles[0].caretRow = 12;
  EXPECT_EQ(AddRecentFile(N(5)), 4);
  EXPECT_EQ(Names(), expected);

  std::vector<RecentFileMenuItem> menu = RecentFileMenu();
  ASSERT_EQ(menu.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(menu[i].command, kRecentFileFirstCommand + i);
    EXPECT_EQ(menu[i].text, "&" + std::to_string(i + 1) + " " + expected[i]);
  }
}

// Opening a file takes its entry out; the lookup runs from the oldest entry,
// and names differing by case are different files.
TEST_F(RecentFilesTest, RemovesAndFindsEntries) {
  for (const char* name : {"a.c", "b.c", "c.c"}) AddRecentFile(name);
  EXPECT_EQ(FindRecentFile("a.c"), 2);
  EXPECT_EQ(FindRecentFile("A.c"), -1);
  RemoveRecentFile(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"c.c", "a.c"}));
  RemoveRecentFile(5);
  RemoveRecentFile(-1);
  EXPECT_EQ(GetRecentFileCount(), 2);
  EXPECT_EQ(GetRecentFileName(2), "");
  // The freed record is the one the next name takes.
  AddRecentFile("d.c");
  EXPECT_EQ(gRecentFileOrder[0], 'B');
  int dropped = DropMissingRecentFiles([](const std::string& name) { return name != "c.c"; });
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"d.c", "a.c"}));
}

// An order read from a file keeps only distinct letters that name a record.
TEST_F(RecentFilesTest, AnOrderFromAFileIsCleaned) {
  struct Case {
    const char* order;
    const char* clean;
  } cases[] = {{"BZ", "B"}, {"AAB", "AB"}, {"JA", "A"}, {"IHGFEDCBA", "IHGFEDCBA"}, {"a@B", "B"}, {"", ""}};
  for (const Case& c : cases) {
    std::memset(gRecentFileOrder, 0, sizeof gRecentFileOrder);
    std::memcpy(gRecentFileOrder, c.order, std::strlen(c.order));
    CleanRecentFileOrder();
    EXPECT_STREQ(gRecentFileOrder, c.clean) << c.order;
  }
  // Adding to a damaged order never reaches past the records.
  std::memcpy(gRecentFileOrder, "AAAAAAAAA", 9);
  EXPECT_EQ(AddRecentFile("x.c"), 0);
  EXPECT_STREQ(gRecentFileOrder, "BA");
}

// The settings store keeps the order, names and placements.
TEST_F(RecentFilesTest, SurvivesTheSettingsStore) {
  TempDir dir;
  SetSettingsFilePath(dir / "vek.reg");
  AddRecentFile("/w/one.c");
  AddRecentFile("/w/two.c");
  gRecentFiles[1] = {"/w/two.c", 10, 20, 300, 400, 1, 5, 6, 7};
  WriteRecentFiles();
  ResetProjectLiveOptions();
  ReadRecentFiles();
  SetSettingsFilePath("");
  EXPECT_EQ(Names(), (std::vector<std::string>{"/w/two.c", "/w/one.c"}));
  const RecentFileRecord& r = GetRecentFileRecord(0);
  EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height, r.maximised, r.topRow, r.caretRow, r.caretColumn}),
            std::vector<int>({10, 20, 300, 400, 1, 5, 6, 7}));
}

}  // namespace
