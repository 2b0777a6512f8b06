/*
 * Checks how the desktop program's arguments are split and how the file words among them are then
 * sorted. Both tests run a table of cases: the first feeds argument lists to
 * ParseDesktopCommandLine, the second gives file names, a working folder and an existence check to
 * SortCommandLineFiles. That check is a lambda over a fixed set of paths, so it answers from the
 * set and not from the disk.
 */
#include "gui/app/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct LineCase {
  std::vector<std::string> args;
  bool debug;
  std::string config;
  std::vector<std::string> files;
  std::string settings;
  std::string script;
  // True when the parse must report an error; the expected values before it are then not compared.
  bool wrong;
};

// The debug switch only first (any word it begins, any case), -c NAME only
// next and exactly, our own options anywhere, the rest files.
TEST(DesktopCommandLine, ParsesSwitchesOptionsAndFiles) {
  // /DEBUGGING passes because it begins with /debug in another case, while /debu is one letter
  // short and stays a file.
  const LineCase cases[] = {
      {{"/DEBUGGING", "-c", "lab", "prog.c"}, true, "lab", {"prog.c"}, "", "", false},
      {{"-C", "lab"}, false, "", {"-C", "lab"}, "", "", false},
      {{"-c"}, false, "", {"-c"}, "", "", false},
      {{"x.c", "/debug"}, false, "", {"x.c", "/debug"}, "", "", false},
      {{"/debug"}, true, "", {}, "", "", false},
      {{"/debu"}, false, "", {"/debu"}, "", "", false},
      {{"-c", "lab", "/debug"}, false, "lab", {"/debug"}, "", "", false},
      {{"a.c", "--settings", "s.reg", "b.c", "--script", "run.vks"}, false, "", {"a.c", "b.c"}, "s.reg", "run.vks", false},
      {{"--settings"}, false, "", {}, "", "", true},
      {{"--frobnicate"}, false, "", {}, "", "", true},
  };
  for (const LineCase& c : cases) {
    DesktopCommandLine line = ParseDesktopCommandLine(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(!line.error.empty(), c.wrong);
    if (c.wrong) continue;
    EXPECT_EQ(line.debug, c.debug);
    EXPECT_EQ(line.configName, c.config);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.settingsFile, c.settings);
    EXPECT_EQ(line.scriptFile, c.script);
  }
  EXPECT_TRUE(ParseDesktopCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseDesktopCommandLine({"--version"}).version);
}

// The first existing project (with or without its extension, any case of
// it) is the project; every other file goes to an editor, made absolute.
TEST(DesktopCommandLine, SortsProjectsFromSourceFiles) {
  const std::set<std::string> existing = {"/w/proj.vkp", "/w/other.vkp", "/w/UP.VKP", "/abs/p.vkp"};
  // Matches whole paths in their exact case, so proj is found only once the folder and extension
  // are added, as /w/proj.vkp.
  auto exists = [&](const std::string& f) { return existing.count(f) != 0; };
  struct Case {
    std::vector<std::string> files;
    std::string project;
    std::vector<std::string> editors;
  };
  // With two existing projects given, the first wins and other.vkp goes to the editors.
  const Case cases[] = {
      {{"proj"}, "/w/proj.vkp", {}},
      {{"notes.txt", "proj.vkp"}, "/w/proj.vkp", {"/w/notes.txt"}},
      {{"UP.VKP"}, "/w/UP.VKP", {}},
      {{"missing.vkp", "/abs/p.vkp"}, "/abs/p.vkp", {"/w/missing.vkp"}},
      {{"proj", "other.vkp"}, "/w/proj.vkp", {"/w/other.vkp"}},
      {{"Makefile"}, "", {"/w/Makefile"}},
  };
  for (const Case& c : cases) {
    CommandLineFiles sorted = SortCommandLineFiles(c.files, "/w", exists);
    EXPECT_EQ(sorted.project, c.project) << testing::PrintToString(c.files);
    EXPECT_EQ(sorted.editors, c.editors) << testing::PrintToString(c.files);
  }
}

}  // namespace
