// The map file: what the compile collects, written as text, and the file's
// name beside the source.
#include "image/map_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/addr24.h"
#include "support/session_reset.h"

namespace {

std::string gFile;
i32 gLine = 0;

// Stands in for the compiler's source position. An empty gFile means there is no input source, and
// the entry is then recorded without a file.
bool FakePosition(std::string* file, i32* line) {
  if (gFile.empty()) return false;
  *file = gFile;
  *line = gLine;
  return true;
}

// Text that is already as wide as the column or wider comes back unchanged, not cut.
std::string Pad(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that the position and the hook set below it stay in force.
    ResetCompileSession();
    gFile = "C:\\proj\\test.c";
    gLine = 1;
    gMapSourcePositionHook = FakePosition;
  }
  void TearDown() override { ResetCompileSession(); }

  // Sets the line that FakePosition reports for the entries added from here on.
  static void At(i32 line) { gLine = line; }
  static void Function(const char* name, u32 start, u32 end) {
    AddFunctionEntry(name, start, 1);
    SetFunctionEnd(name, end);
  }
  // The lines of the section that starts with header, up to the next empty line.
  static std::vector<std::string> Section(const std::string& header) {
    // Makes a new map text on each call, so it shows the collection as it is now. The header must
    // match a whole line and is not returned itself, because it is compared after the push; a
    // header that is not found gives an empty list.
    std::istringstream in(MapFileText(MapSegments{}));
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
      if (inside && line.empty()) break;
      if (inside) lines.push_back(line);
      if (line == header) inside = true;
    }
    return lines;
  }
  static std::vector<std::string> Graph() { return Section("// Function call graph."); }
  static std::vector<std::string> Functions() {
    std::vector<std::string> lines =
        Section("// * The size of labels is indeterminate and so is denoted with an asterisk.");
    if (!lines.empty()) lines.erase(lines.begin());  // the column header
    return lines;
  }
};

TEST_F(MapFileTest, WholeMapOfAProgram) {
  At(2);
  AddMacroEntry("LIMIT");
  // The 0 after the type puts the symbol among the globals; the two symbols below have a 2 there
  // and go to the parameters and locals. For those the last two fields are the offset and its
  // base, IX for true and SP for false.
  AddMapSymbol(MapSymbol{0xC000, 2, "counter", "C:\\proj\\test.c", 3, "int", 0, 0, false});
  At(6);
  AddFunctionEntry("main", 0x1234, 1);
  AddMapCall("a");
  // The size is end minus start: 0x1248 - 0x1234 = 0x14, written in decimal as 20.
  SetFunctionEnd("main", 0x1248);
  AddMapSymbol(MapSymbol{0, 2, "x", "C:\\proj\\test.c", 4, "int", 2, -4, true});
  AddMapSymbol(MapSymbol{0, 4, "total", "C:\\proj\\test.c", 5, "long", 2, 2, false});
  At(12);
  AddFunctionEntry("entry", MakeAddr24(0x2A, 0xE000), 0);
  // An entry added with 0 is listed with an asterisk even though its end lies 0x10 bytes behind
  // its start.
  SetFunctionEnd("entry", MakeAddr24(0x2A, 0xE010));
  for (const char* name : {"premain", "a", "b"}) AddFunctionEntry(name, 0x2000, 1);
  // The end equals the start, so there is no size to hand to premain and a at the same address,
  // and all three get an asterisk.
  SetFunctionEnd("b", 0x2000);
  // The call belongs to b, the latest entry. The graph starts at premain, which made no call, so
  // neither this one nor main's appears in it.
  AddMapCall("a");
  // Code sizes are end minus start, 0x4145 - 0x1800 = 0x2945. Root data grows downward, so there
  // it is start minus end, 0xDFFF - 0xB000 = 0x2FFF.
  MapSegments segments{0x1800, 0x4145, 0xDFFF, 0xB000, MakeAddr24(0x72, 0xE000), MakeAddr24(0x72, 0xF000)};

  const std::string file = Pad("\\test.c", 31) + " ";
  const std::string expected =
      "// Compilers view of MMU. Note these values are determined by the origin statements in the BIOS.\n"
      "//Segment           Origin     Size\n"
      "Root Code           00:1800    002945\n"
      "Root Data           00:dfff    002fff\n"
      "Xmem Code           72:e000    001000\n"
      "\n\n\n"
      "// Function mapping and source reference.\n"
      "// * The size of labels is indeterminate and so is denoted with an asterisk.\n"
      "//  Addr     Size   Function                        File                         Line Num\n"
      "    1234       20   main                            \\test.c                             5\n"
      "    2000        *   premain                         " + file + "   11\n"
      "    2000        *   a                               " + file + "   11\n"
      "    2000        *   b                               " + file + "   11\n"
      " 2a:e000        *   entry                           \\test.c                            12\n"
      "\n\n"
      "// Global/static data symbol mapping and source reference.\n"
      "//  Addr     Size   Symbol                          File                         Line Num  Type\n"
      "    c000        2   " + Pad("counter", 31) + " " + file + "    3  " + Pad("int", 16) + "\n"
      "\n"
      "// Parameter and local auto symbol mapping and source reference.\n"
      "//Offset Rel. to     Size   Symbol                          File                         Line Num  Type\n"
      "      -4      IX        2   " + Pad("x", 31) + " " + file + "    4  " + Pad("int", 16) + "\n"
      "       2      SP        4   " + Pad("total", 31) + " " + file + "    5  " + Pad("long", 16) + "\n"
      "\n\n"
      "// Macro listing and source reference.\n"
      "//  Name                           File                         Line Num\n"
      "   " + Pad("LIMIT", 31) + " " + file + "    2\n"
      "\n\n"
      "// Function call graph.\n"
      "premain\n";
  EXPECT_EQ(MapFileText(segments), expected);
}

TEST_F(MapFileTest, FunctionLinesAndRecursionOfTheReferenceProgram) {
  At(6);
  Function("main", 0x1234, 0x1248);
  At(12);
  AddFunctionEntry("entry", MakeAddr24(0x2A, 0xE000), 0);
  AddFunctionEntry("premain", 0x1000, 1);
  AddMapCall("a");
  AddFunctionEntry("a", 0x1010, 1);
  AddMapCall("b");
  AddFunctionEntry("b", 0x1020, 1);
  AddMapCall("a");
  std::vector<std::string> functions = Functions();
  ASSERT_EQ(functions.size(), 5U);
  EXPECT_EQ(functions[0], "    1234       20   main                            \\test.c                             5");
  EXPECT_EQ(functions[4], " 2a:e000        *   entry                           \\test.c                            12");
  // Each level is indented by three more spaces. The last a is already on the path from premain,
  // so it is marked and not followed again, which is what ends the walk.
  EXPECT_EQ(Graph(), (std::vector<std::string>{"premain", "   a", "      b", "         a->***recurses***"}));
}

TEST_F(MapFileTest, SizesAndOrderOfTheFunctionLines) {
  gFile.clear();  // no input source: no file column
  // Extended-memory entries are listed after the root ones, so this first entry comes last. The
  // root lines keep the order in which they were added and are not sorted by address.
  AddFunctionEntry("xmemFirst", MakeAddr24(0x10, 0xE000), 1);
  AddFunctionEntry("label", 0x100, 0);  // shares its address with f
  SetFunctionEnd("label", 0x100);
  Function("f", 0x100, 0x120);
  // Gets the 7 bytes of g, which starts at the same address. The label above gets nothing from f
  // in the same position, because it was added with 0.
  Function("empty", 0x200, 0x200);      // waits for the next size
  Function("g", 0x200, 0x207);
  AddFunctionEntry("f", 0x400, 1);      // listed, but the end goes to the first f
  // Ends are matched by name, and the first f wins: its size grows from 32 to 0x440 - 0x100 = 832,
  // while the second f keeps its asterisk.
  SetFunctionEnd("f", 0x440);
  Function("topOfRoot", 0xDFFF, 0xE000);
  SetFunctionEnd("unknown", 0x500);     // ignored
  Function("a_name_longer_than_thirty_one_chars", 0x600, 0x601);
  // The end may come long after the entry: 0xE123 - 0xE000 = 0x123, which is 291.
  SetFunctionEnd("xmemFirst", MakeAddr24(0x10, 0xE123));
  Function("never", 0x300, 0x300);  // no code after it
  // With no file recorded, each line stops after the name column and its space; a name wider than
  // the column is written whole.
  std::vector<std::string> expected = {
      "    0100        *   " + Pad("label", 31) + " ",
      "    0100      832   " + Pad("f", 31) + " ",
      "    0200        7   " + Pad("empty", 31) + " ",
      "    0200        7   " + Pad("g", 31) + " ",
      "    0400        *   " + Pad("f", 31) + " ",
      "    dfff        1   " + Pad("topOfRoot", 31) + " ",
      "    0600        1   a_name_longer_than_thirty_one_chars ",
      "    0300        *   " + Pad("never", 31) + " ",
      " 10:e000      291   " + Pad("xmemFirst", 31) + " ",
  };
  EXPECT_EQ(Functions(), expected);
}

TEST_F(MapFileTest, CallGraphWalk) {
  struct Case {
    const char* what;
    // A list and not a map, because the order of adding matters: a call is credited to the entry
    // added last.
    std::vector<std::pair<const char*, std::vector<const char*>>> calls;
    std::vector<std::string> graph;
  };
  const Case cases[] = {
      {"neither premain nor main", {{"start", {"a"}}, {"a", {}}}, {"No call graph information available."}},
      {"no premain: from main", {{"main", {"a"}}, {"a", {}}}, {"main", "   a"}},
      {"premain before main", {{"main", {"a"}}, {"a", {}}, {"premain", {"b"}}, {"b", {}}}, {"premain", "   b"}},
      {"callees in string order, unknown ones left out",
       {{"premain", {"main", "printf", "Init"}}, {"main", {}}, {"Init", {}}},
       {"premain", "   Init", "   main"}},
      {"second visit of a function with calls",
       {{"premain", {"a", "b"}}, {"a", {"c"}}, {"b", {"c"}}, {"c", {"d"}}, {"d", {}}},
       {"premain", "   a", "      c", "         d", "   b", "      c->**see above**"}},
      {"a leaf is written every time",
       {{"premain", {"a", "b"}}, {"a", {"d"}}, {"b", {"d"}}, {"d", {}}},
       {"premain", "   a", "      d", "   b", "      d"}},
      {"self recursion", {{"premain", {"premain"}}}, {"premain", "   premain->***recurses***"}},
      {"a call twice is one callee", {{"premain", {"a", "a"}}, {"a", {}}}, {"premain", "   a"}},
  };
  for (const Case& c : cases) {
    // All cases share one collection, so each must start from an empty one.
    ClearMapData();
    u32 address = 0x1000;
    for (const auto& [caller, callees] : c.calls) {
      AddFunctionEntry(caller, address, 1);
      address += 0x10;
      for (const char* callee : callees) AddMapCall(callee);
    }
    EXPECT_EQ(Graph(), c.graph) << c.what;
    // The walk has to remember which functions it has shown. Nothing of that may last into the
    // next text, or a function would be marked as seen above on its first appearance.
    EXPECT_EQ(Graph(), c.graph) << c.what << " (written again)";
  }
}

TEST_F(MapFileTest, CallsAfterAMacroGoToTheMacro) {
  AddMapCall("lost");  // no entry yet
  AddFunctionEntry("premain", 0x1000, 1);
  AddMapCall("a");
  AddMacroEntry("M");
  AddMapCall("b");
  // The called functions get entries of their own because the graph leaves out unknown names. Only
  // so does the absence of b and lost show that premain was not credited with those calls.
  Function("a", 0x1100, 0x1101);
  Function("b", 0x1200, 0x1201);
  Function("lost", 0x1300, 0x1301);
  EXPECT_EQ(Graph(), (std::vector<std::string>{"premain", "   a"}));
}

TEST_F(MapFileTest, NamesOfEncryptedFilesWithoutDescriptionAreHidden) {
  gMapEncryptedFileHook = [](const std::string& file) { return file == "lib.c"; };
  gMapHasDescriptionHook = [](const std::string& name) { return name == "pub"; };
  gFile = "lib.c";
  AddFunctionEntry("premain", 0x1000, 1);
  AddMapCall("secret");
  AddFunctionEntry("secret", 0x1010, 0);
  AddFunctionEntry("pub", 0x1020, 0);
  AddMacroEntry("HIDDEN");
  AddMapSymbol(MapSymbol{0xC000, 1, "hiddenvar", "lib.c", 1, "char", 0, 0, false});
  std::string text = MapFileText(MapSegments{});
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the line.
  EXPECT_EQ(text.rfind("Encrypted file symbols will show as \"####\"\n", 0), 0U);
  // The starting point is still found by its real name, premain; only the written name is
  // replaced.
  EXPECT_EQ(Graph(), (std::vector<std::string>{"####", "   ####"}));
  std::vector<std::string> functions = Functions();
  ASSERT_EQ(functions.size(), 3U);
  // The name column starts at character 20: 8 for the address, 9 for the size and 3 blanks.
  EXPECT_EQ(functions[2].substr(20, 4), "pub ");
  EXPECT_EQ(functions[1].substr(20, 5), "#### ");
  EXPECT_NE(text.find("\n   " + Pad("####", 31) + " lib.c"), std::string::npos);  // the macro
  EXPECT_NE(text.find("    c000        1   " + Pad("####", 31) + " lib.c"), std::string::npos);
  EXPECT_EQ(text.find("hiddenvar"), std::string::npos);
  EXPECT_EQ(text.find("HIDDEN"), std::string::npos);

  // Each file is looked at once for a map text, however many entries name it.
  static std::map<std::string, int> asked;
  asked.clear();
  gMapEncryptedFileHook = [](const std::string& file) {
    ++asked[file];
    return file == "lib.c";
  };
  EXPECT_EQ(MapFileText(MapSegments{}), text);
  EXPECT_EQ(asked, (std::map<std::string, int>{{"lib.c", 1}}));
  MapFileText(MapSegments{});
  // The answer is kept for one text only; the next text asks again.
  EXPECT_EQ(asked["lib.c"], 2);

  // Not encrypted: no first line, names shown.
  gMapEncryptedFileHook = nullptr;
  EXPECT_EQ(MapFileText(MapSegments{}).rfind("// Compilers view", 0), 0U);
  EXPECT_EQ(Graph(), (std::vector<std::string>{"premain", "   secret"}));
}

TEST_F(MapFileTest, AddressesAndSegmentsInHexadecimal) {
  gFile.clear();
  AddFunctionEntry("low", 0, 0);
  AddFunctionEntry("bank1", MakeAddr24(1, 0xE000), 0);
  AddFunctionEntry("window0", MakeAddr24(0, 0xFFFF), 0);  // bank 0: root form
  std::vector<std::string> functions = Functions();
  ASSERT_EQ(functions.size(), 3U);
  EXPECT_EQ(functions[0].substr(0, 8), "    0000");
  EXPECT_EQ(functions[1].substr(0, 8), " 01:e000");
  EXPECT_EQ(functions[2].substr(0, 8), "    ffff");
  // Sizes wider than six digits are written whole; data grows downward.
  std::string text = MapFileText(MapSegments{0x10, 0x0F, 0x100, 0x200, 0, 0});
  EXPECT_NE(text.find("Root Code           00:0010    ffffffff\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Root Data           00:0100    ffffff00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Xmem Code           00:0000    000000\n"), std::string::npos) << text;
}

TEST(MapFileNames, MapBesideTheSource) {
  // Only a dot after the last separator begins an extension, so the one in my.dir does not count
  // and .map is appended. Of several extensions just the last is replaced, and a lone dot at the
  // end counts as an empty one.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\proj\\test.c", "C:\\proj\\test.map"},
      {"test", "test.map"},
      {"C:\\my.dir\\test", "C:\\my.dir\\test.map"},
      {"/home/user/a.b/prog", "/home/user/a.b/prog.map"},
      {"/home/user/prog.tar.c", "/home/user/prog.tar.map"},
      {"prog.", "prog.map"},
      {"./prog.C", "./prog.map"},
  };
  for (const auto& [source, map] : cases) EXPECT_EQ(MapFileNameFor(source), map) << source;
}

TEST(MapFileNames, ShownFileName) {
  // The name is shown with its separator, then cut to its last 31 characters. With 40 characters
  // and the separator, 41 in all, the first 10 go: the separator and a_file_na.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\dir\\x.c", "\\x.c"},
      {"/home/user/src/test.c", "/test.c"},
      {"plain.c", "plain.c"},
      {"", ""},
      {"C:\\a_very_long_directory\\name_of_a_file_over_31.c", "\\name_of_a_file_over_31.c"},
      {"C:\\dir\\a_file_name_of_more_than_31_characters.c", "me_of_more_than_31_characters.c"},
      {"/x/abcdefghijklmnopqrstuvwxyz12345.c", "cdefghijklmnopqrstuvwxyz12345.c"},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(MapFileName(path), shown) << path;
}

TEST_F(MapFileTest, WrittenBesideTheSourceAndCollectionDropped) {
  // mkdtemp writes the real name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/mapfileXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  OpenMapFile(dir + "/test.c");
  EXPECT_EQ(MapFilePath(), dir + "/test.map");
  AddFunctionEntry("premain", 0x1000, 1);
  // The text is taken before the file is written, because writing drops the collection and the
  // path.
  const std::string text = MapFileText(MapSegments{});
  writeMapFile(MapSegments{});
  std::ifstream in(dir + "/test.map", std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), text);
  EXPECT_EQ(Graph(), (std::vector<std::string>{"No call graph information available."}));
  EXPECT_TRUE(MapFilePath().empty());

  // A new compile drops what an unfinished one collected; a map that cannot
  // be written is left out.
  AddFunctionEntry("premain", 0x1000, 1);
  // Opening drops the entry just added, and the directory does not exist, so the write below must
  // neither fail the test nor create the directory.
  OpenMapFile(dir + "/missing/test.c");
  EXPECT_EQ(Graph(), (std::vector<std::string>{"No call graph information available."}));
  writeMapFile(MapSegments{});
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));

  // Without a source name there is no map.
  OpenMapFile("");
  writeMapFile(MapSegments{});
  std::filesystem::remove_all(dir);
}

TEST_F(MapFileTest, SessionResetDropsTheCollection) {
  OpenMapFile("/tmp/never.c");
  AddFunctionEntry("premain", 0x1000, 1);
  // Nothing is written here: the reset must clear both the path and the entries of a compile that
  // did not finish.
  ResetCompileSession();
  EXPECT_TRUE(MapFilePath().empty());
  EXPECT_EQ(Graph(), (std::vector<std::string>{"No call graph information available."}));
}

}  // namespace
