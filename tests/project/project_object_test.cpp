/*
 * Checks how TVKProject treats the file it belongs to and how the staging record reaches the live
 * options. The file tests cover the protected factory project, missing, read-only, unreadable and
 * linked files, and what the user is asked or told, which ProjectTestEnv records as message boxes.
 * The option tests fill gProjectSettings and call ApplyProjectSettings, which writes into the
 * compiler object and the globals. Constructing a project or calling SetProjectFile also decides
 * which project IsFactoryProject and IsDefaultProject answer for, so the tests depend on that
 * order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "platform/file_attributes.h"
#include "platform/ini_file.h"
#include "tests/platform/failing_read.h"
#include "tests/project/project_test_env.h"

namespace {

std::string Upper(std::string s) {
  // The cast to unsigned char is required because toupper is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(ProjectObjectTest, NothingIsWrittenIntoTheFactoryProject) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  const std::string factoryText = "[COMM]\nport=1\n; untouched\n";
  WriteBytes(gFactoryProjectPath, factoryText);
  // These values differ from the factory text, so a write that slipped through would change the
  // file and be noticed.
  gIncludeBios = 0;
  gEnableBreakpoints = 0;
  gTargetlessBoard = {0x202, 1, 2, 3, 4, "other"};

  TVKProject project(env.Path("mine.vkp"));
  // The comparison ignores case on every platform. Where file names are case sensitive, the
  // upper-case path would name a different file, but the project is still treated as the factory
  // one.
  project.SetProjectFile(Upper(gFactoryProjectPath));  // the same file, in other letter case
  EXPECT_TRUE(IsFactoryProject());
  project.Save();
  project.WriteComm();
  project.WriteCompilerOptions();
  project.WriteDebugOptions();
  project.WriteTargetlessCompile();
  project.WriteIncludeRst();
  project.WriteIncludeBios();
  project.WriteOutputFile();
  project.WriteOpenFiles();
  project.SetDefines("A=1");
  EXPECT_EQ(ReadBytes(gFactoryProjectPath), factoryText);
  // The path given to the constructor was replaced before anything was saved, so no file may
  // appear there.
  EXPECT_FALSE(FileExists(env.Path("mine.vkp")));

  // Restoring the factory defaults is how it is made.
  project.SetProjectFile(gFactoryProjectPath);
  EXPECT_TRUE(project.RestoreFactoryDefaults());
  std::string expected = kFactoryProjectText;
  // Missing COMM keys are inserted after port=1, the last key of that section. The comment line
  // that followed it is pushed down to the end of the section, directly in front of [Compiler
  // Options].
  expected.insert(expected.find("[Compiler Options]"), "; untouched\n");  // new keys go after the last key
  EXPECT_EQ(ReadBytes(gFactoryProjectPath), expected);
}

TEST(ProjectObjectTest, RecognisesTheSpecialProjectsWithoutRegardToCase) {
  ProjectTestEnv env;
  // The paths are only compared as text and need not exist. That is why "/opt/VEK/./factory.vkp"
  // does not match, although it leads to the same place.
  gFactoryProjectPath = "/opt/VEK/factory.vkp";
  gDefaultProjectPath = "/opt/VEK/default.vkp";
  struct Case {
    const char* path;
    bool factory, defaults;
  } cases[] = {
      {"/opt/VEK/factory.vkp", true, false},  {"/OPT/vek/FACTORY.VKP", true, false},
      {"/opt/VEK/./factory.vkp", false, false}, {"/opt/VEK/Default.vkp", false, true},
      {"", false, false},
  };
  for (const Case& c : cases) {
    // The two questions below take no argument. They answer for the project constructed here,
    // which is why it must exist before they are asked.
    TVKProject project(c.path);
    EXPECT_EQ(IsFactoryProject(), c.factory) << c.path;
    EXPECT_EQ(IsDefaultProject(), c.defaults) << c.path;
  }
}

TEST(ProjectObjectTest, LoadOfAMissingFileReadsNothing) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  // A value no default would produce: if it survives, the failed load applied nothing, not even
  // defaults.
  gMaxBreakpoints = 77;
  TVKProject project(env.Path("missing.vkp"));
  EXPECT_FALSE(project.Load());
  EXPECT_EQ(gMaxBreakpoints, 77);
  EXPECT_EQ(env.link.comm.port, 0);
}

TEST(ProjectObjectTest, AsksToMakeAReadOnlyProjectWritable) {
  struct Case {
    int answer;
    bool progressShown;
    bool writableAfter;
    std::vector<std::string> progressEvents;
  } cases[] = {
      {kAnswerYes, false, true, {}},
      {kAnswerNo, true, false, {"close", "show '' ''"}},
  };
  for (const Case& c : cases) {
    ProjectTestEnv env;
    env.SetSpecialPaths();
    std::string path = env.Path("ro.vkp");
    WriteBytes(path, "[Debug Options]\nMax Breakpoints=9\n");
    // Mode 0444 removes write permission for everyone, which is what makes Load ask its question.
    chmod(path.c_str(), 0444);
    env.ui.answers = {c.answer};
    env.ui.progressShown = c.progressShown;
    TVKProject project(path);
    ASSERT_TRUE(project.Load());
    EXPECT_EQ(gMaxBreakpoints, 9);  // the answer never stops the load
    ASSERT_EQ(env.ui.boxes.size(), 1u);
    EXPECT_EQ(env.ui.boxes[0].text, path + " is read-only. Make it writable?");
    EXPECT_EQ(env.ui.boxes[0].caption, "Read-only project");
    EXPECT_EQ(env.ui.boxes[0].flags, static_cast<unsigned>(kBoxYesNo | kBoxIconWarning));
    EXPECT_EQ(IsFileReadOnly(path), !c.writableAfter);
    EXPECT_EQ(env.ui.progressEvents, c.progressEvents);
    EXPECT_EQ(env.ui.progressShown, c.progressShown);
  }
}

TEST(ProjectObjectTest, AFailedSaveIsReportedOnceAndKeepsTheFile) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string path = env.Path("ro.vkp");
  const std::string text = "[Debug Options]\nMax Breakpoints=9\n";
  WriteBytes(path, text);
  chmod(path.c_str(), 0444);
  // One answer is enough: declining leaves the file read-only, and the later failure message is
  // not a question.
  env.ui.answers = {kAnswerNo};
  TVKProject project(path);
  ASSERT_TRUE(project.Load());
  project.Save();
  EXPECT_EQ(ReadBytes(path), text);
  // The first box is the question from the load and the second the failed save, so the save
  // reports a single error.
  ASSERT_EQ(env.ui.boxes.size(), 2u);
  EXPECT_EQ(env.ui.boxes[1].text, "Could not write " + path + ".");
  EXPECT_EQ(env.ui.boxes[1].caption, "Error");

  // The factory project is never read-only for the question.
  gFactoryProjectPath = path;
  // The same read-only file is now the factory project, so loading it adds no box to the two
  // already counted.
  TVKProject factory(path);
  ASSERT_TRUE(factory.Load());
  EXPECT_EQ(env.ui.boxes.size(), 2u);
}

TEST(ProjectObjectTest, AProjectThatCannotBeReadWholeIsNeitherLoadedNorWrittenBack) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  // The read fails after the first bytes: the defines and an unknown section come later.
  const std::string text = "[COMM]\nport=3\n[DEFINES]\nDefines=A=1\n[Unknown]\nx=y\n";
  std::string file = env.Path("p.vkp");
  WriteBytes(file, text);
  std::string fifo = env.Path("fifo.vkp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A regular file, a pipe and an endless device must all be refused in the same way. The guard
  // object is created anew in each round, and its effect ends with the round.
  for (const std::string& path : {file, fifo, std::string("/dev/zero")}) {
    env.ui.boxes.clear();
    ScopedFailingRead failing;
    TVKProject project(path);
    EXPECT_FALSE(project.Load()) << path;
    EXPECT_EQ(env.link.rates.bios, 0) << path;  // nothing applied
    project.Save();
    project.SetDefines("B=2");
    // Saving merges into the existing content, so it has to read the file first. After a partial
    // read, writing back would drop the sections that were not reached; each operation therefore
    // reports the read error and leaves the file alone.
    ASSERT_EQ(env.ui.boxes.size(), 3u) << path;  // the load, the save and the defines
    for (const RecordingUi::Box& box : env.ui.boxes) EXPECT_EQ(box.text, "Could not read " + path + ".");
  }
  EXPECT_EQ(ReadBytes(file), text);
  // The pipe must still be a pipe: a save that put a new file in its place would have replaced it.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(ProjectObjectTest, ASaveThroughASymbolicLinkWritesItsTarget) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string real = env.Path("real.vkp");
  std::string link = env.Path("link.vkp");
  WriteBytes(real, "[Debug Options]\nMax Breakpoints=9\n");
  // The link target is relative and so is resolved from the directory of the link, where real.vkp
  // was just written.
  ASSERT_EQ(symlink("real.vkp", link.c_str()), 0);
  TVKProject project(link);
  ASSERT_TRUE(project.Load());
  EXPECT_EQ(gMaxBreakpoints, 9);
  gMaxBreakpoints = 7;
  project.Save();
  // A save that replaced the path itself would turn the link into an ordinary file and leave the
  // real project with the old value of 9.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(IniFile::Parse(ReadBytes(real)).Find("Debug Options", "Max Breakpoints"), "7");
  EXPECT_TRUE(env.ui.boxes.empty());

  // A dangling link has nothing to load; saving through it is an error that keeps the link.
  std::string dangling = env.Path("dangling.vkp");
  ASSERT_EQ(symlink("gone.vkp", dangling.c_str()), 0);
  TVKProject lost(dangling);
  EXPECT_FALSE(lost.Load());
  lost.Save();
  ASSERT_EQ(env.ui.boxes.size(), 1u);
  EXPECT_EQ(env.ui.boxes[0].text, "Could not write " + dangling + ".");
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  // The missing target must not be created as a side effect of the failed save.
  EXPECT_FALSE(std::filesystem::exists(env.Path("gone.vkp")));
}

TEST(ProjectObjectTest, AppliesTheStagingRecordToTheLiveOptions) {
  struct Case {
    const char* letter;
    i16 level;
  } letters[] = {{"N", 0}, {"n", 0}, {"S", 1}, {"s", 1}, {"A", 2}, {"x", 2}, {"", 2}};
  ProjectTestEnv env;
  // The first four have no counterpart in the staging record and must keep their values. The stack
  // check and ROM options are different: applying the record switches both off.
  env.compiler.options.literalLimit = 11;
  env.compiler.options.macroLimit = 12;
  env.compiler.options.symbolTableSize = 13;
  env.compiler.options.hexFile = 14;
  env.compiler.options.stackCheck = 1;
  env.compiler.options.romOption = 1;
  for (const Case& c : letters) {
    // Only the first character counts, in either case. N gives 0 and S gives 1; anything else
    // gives 2, including the terminating zero of the empty string.
    gProjectSettings.warningLetter = c.letter[0];
    ApplyProjectSettings();
    EXPECT_EQ(env.compiler.options.warningLevel, c.level) << c.letter;
  }
  EXPECT_EQ(env.compiler.options.literalLimit, 11);
  EXPECT_EQ(env.compiler.options.macroLimit, 12);
  EXPECT_EQ(env.compiler.options.symbolTableSize, 13);
  EXPECT_EQ(env.compiler.options.hexFile, 14);
  EXPECT_EQ(env.compiler.options.stackCheck, 0);
  EXPECT_EQ(env.compiler.options.romOption, 0);

  // A text that is no number leaves the limit as it was.
  struct Limit {
    // The first half is the limit divided by two, rounded toward zero, and the second takes the
    // remainder: 9 gives 4 and 5, -7 gives -3 and -4. Leading blanks and trailing letters are
    // ignored, so " 12x" is 12. The order of the rows matters, since "abc" and the empty text
    // expect the 12 left by the row before them.
    const char* text;
    i16 errors, first, second;
  } limits[] = {{"7", 7, 3, 4}, {"-7", -7, -3, -4}, {"9", 9, 4, 5}, {" 12x", 12, 6, 6}, {"abc", 12, 6, 6},
                {"", 12, 6, 6}};
  for (const Limit& l : limits) {
    gProjectSettings.maxWarningsText = l.text;
    gProjectSettings.maxErrorsText = l.text;
    ApplyProjectSettings();
    EXPECT_EQ(env.compiler.maxErrors, l.errors) << l.text;
    EXPECT_EQ(env.compiler.warnings[0], l.first) << l.text;
    EXPECT_EQ(env.compiler.warnings[1], l.second) << l.text;
  }

  gProjectSettings.inRam = 5;
  ApplyProjectSettings();
  EXPECT_EQ(gInRam, 1);
}

TEST(ProjectObjectTest, WritesTheWarningLimitAsTheSumOfItsHalves) {
  // Odd and negative limits are the ones where rounding could lose a unit: 7 is held as 3 and 4
  // and must come out as 7 again, not 6.
  for (const char* limit : {"7", "9", "-7"}) {
    ProjectTestEnv env;
    env.SetSpecialPaths();
    std::string path = env.Path("w.vkp");
    WriteBytes(path, std::string("[Compiler Options]\nMax Warnings Shown=") + limit + "\nAll Serious None=n\n");
    TVKProject project(path);
    ASSERT_TRUE(project.Load());
    EXPECT_EQ(env.compiler.warnings[0] + env.compiler.warnings[1], std::stoi(limit));
    env.compiler.options.warningLevel = 7;  // out of range: the letter read stays
    project.WriteCompilerOptions();
    IniFile ini;
    ini.Load(path);
    EXPECT_EQ(ini.Find("Compiler Options", "Max Warnings Shown"), limit);
    // The letter keeps its small form because it is the one read from the file; it was not derived
    // from the level.
    EXPECT_EQ(ini.Find("Compiler Options", "All Serious None"), "n");
  }
}

TEST(ProjectObjectTest, SplitsPaths) {
  // Both slash and backslash end a directory, which keeps its last separator, so directory and
  // file name together give the path back. The extension starts at the last dot of the file name
  // and includes it. Dots in a directory do not count: "my.dir/noext" has no extension.
  struct Case {
    const char* path;
    const char* directory;
    const char* extension;
    const char* base;
    const char* file;
  } cases[] = {
      {"/home/u/proj/test.vkp", "/home/u/proj/", ".vkp", "test", "test.vkp"},
      {"bios\\coldload.bin", "bios\\", ".bin", "coldload", "coldload.bin"},
      {"my.dir/noext", "my.dir/", "", "noext", "noext"},
      {"a.b.c", "", ".c", "a.b", "a.b.c"},
      {"dir/", "dir/", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPathDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(GetPathExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(GetPathBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(GetPathFileName(c.path), c.file) << c.path;
  }
}

}  // namespace
