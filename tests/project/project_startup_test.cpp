/*
 * Runs project start-up, and once a direct load, on real files in a temporary folder, then checks
 * what is left on disk, in the settings store, in the globals and in the in-memory link and
 * compiler options. Each test builds its ProjectTestEnv first, because the constructor resets the
 * session and installs the seams; files, store entries and a preset port go in after that and
 * before the call under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_startup.h"
#include "compcore/project/targetless_board.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "tests/project/project_test_env.h"

namespace {

TEST(ProjectStartupTest, MakesTheFactoryAndDefaultProjectsWhenMissing) {
  ProjectTestEnv env;
  gProjectSettings.comm.port = -1;  // no port in the settings store
  OpenStartupProjects(env.dir.path() + "/", env.store);
  EXPECT_EQ(ReadBytes(env.Path("factory.vkp")), kFactoryProjectText);
  EXPECT_EQ(ReadBytes(env.Path("default.vkp")), kFactoryProjectText);
  // No current project was named: the default one stands in and is remembered.
  ASSERT_TRUE(gProject);
  EXPECT_EQ(gProject->path(), env.Path("default.vkp"));
  EXPECT_TRUE(IsDefaultProject());
  EXPECT_EQ(env.store.values["Project"], env.Path("default.vkp"));
  // The factory values are in force.
  EXPECT_EQ(gIncludeBios, 1);
  EXPECT_EQ(gIncludeRst28, 1);
  EXPECT_EQ(gMaxBreakpoints, 32);
  EXPECT_STREQ(gColdLoaderPath, "bios\\coldload.bin");
  EXPECT_EQ(env.link.comm.port, 1);
  EXPECT_EQ(env.link.comm.debugTagOffset, 0x1002);
  EXPECT_EQ(env.link.rates.coldLoader, 2400);
  EXPECT_EQ(env.compiler.options.warningLevel, 2);
  EXPECT_EQ(env.compiler.maxErrors, 10);
  EXPECT_EQ(gTargetlessBoard.boardType, 0x101);
  EXPECT_EQ(gTargetlessBoard.crystalHz, 29491200);
  EXPECT_STREQ(gTargetlessBoard.description, "29MHz Brevik, 128k SRAM, 256k Flash");
  EXPECT_TRUE(env.ui.boxes.empty());
}

TEST(ProjectStartupTest, KeepsExistingProjectsAndLoadsTheOneNamedInTheStore) {
  ProjectTestEnv env;
  WriteBytes(env.Path("works.vkp"), "[Debug Options]\nMax Breakpoints=5\n");
  WriteBytes(env.Path("f.vkp"), "; mine\n");
  gProjectSettings.comm.port = 3;  // a port kept in the settings store wins
  // FactoryProject is a bare name that start-up resolves against the program folder, while Project
  // is a full path. No default project is named, so default.vkp is still created.
  env.store.values = {{"FactoryProject", "f.vkp"}, {"Project", env.Path("works.vkp")}};
  OpenStartupProjects(env.dir.path() + "/", env.store);
  EXPECT_EQ(ReadBytes(env.Path("f.vkp")), "; mine\n");
  EXPECT_EQ(gFactoryProjectPath, env.Path("f.vkp"));
  EXPECT_EQ(ReadBytes(env.Path("default.vkp")), kFactoryProjectText);
  EXPECT_EQ(gProject->path(), env.Path("works.vkp"));
  EXPECT_EQ(gMaxBreakpoints, 5);
  // works.vkp has no port line, so this shows 3 standing against the factory value 1, not against
  // a port in the file.
  EXPECT_EQ(env.link.comm.port, 3);
  EXPECT_EQ(env.store.values["Project"], env.Path("works.vkp"));
}

// A project that holds no project text (a binary, an all-NUL file, a cut
// line) is reported, kept aside and made again from the defaults; the last
// project that is none gives way to the default one.
TEST(ProjectStartupTest, AProjectThatIsNoProjectTextIsKeptAsideAndReplaced) {
  // The explicit lengths keep the NUL bytes, which a plain C string would end at. The literal is
  // split after \x7f because E is a hex digit and would be read into the escape. The third text
  // starts with valid lines, so a good beginning is not enough to pass.
  const std::string texts[] = {std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), std::string(64, '\0'),
                               "[COMM]\nTCP Port=42\n[Compiler Opt"};
  for (const std::string& text : texts) {
    ProjectTestEnv env;
    WriteBytes(env.Path("default.vkp"), text);
    WriteBytes(env.Path("mine.vkp"), text);
    env.store.values = {{"Project", env.Path("mine.vkp")}};
    OpenStartupProjects(env.dir.path() + "/", env.store);
    for (const char* name : {"default.vkp", "mine.vkp"}) {
      EXPECT_EQ(ReadBytes(env.Path(std::string(name) + ".bad")), text) << name;
    }
    EXPECT_EQ(ReadBytes(env.Path("default.vkp")), kFactoryProjectText);
    EXPECT_EQ(gProject->path(), env.Path("default.vkp"));
    // One box for each bad file, default.vkp first. This must be an ASSERT, since boxes[0] is read
    // below.
    ASSERT_EQ(env.ui.boxes.size(), 2u);
    const std::string keptAside = FormatString(kResStringSize, LoadResString(kMsgProjectKeptAside),
                                               env.Path("default.vkp").c_str(), env.Path("default.vkp.bad").c_str());
    EXPECT_EQ(env.ui.boxes[0].text, FormatString(2 * kResStringSize, LoadResString(kMsgProjectUnreadable), keptAside.c_str()));
    // Both sides of the comparison above come from the same format calls, so they would also match
    // if the path were cut off or absent; this looks for the path itself.
    EXPECT_NE(keptAside.find(env.Path("default.vkp.bad")), std::string::npos) << keptAside;
  }
}

// Values out of their range are noted with their key and the default used.
TEST(ProjectStartupTest, ValuesOutOfTheirRangeAreNotedAndTheDefaultTaken) {
  ProjectTestEnv env;
  WriteBytes(env.Path("p.vkp"),
             "[COMM]\nTCP Port=999999\nstop bits=abc\n[Compiler Options]\nMax Errors Shown=-9999\n");
  TVKProject project(env.Path("p.vkp"));
  ASSERT_TRUE(project.Load());
  EXPECT_EQ(gProjectSettings.comm.tcpPort, 4244);
  EXPECT_EQ(gProjectSettings.comm.stopBits, 2);
  EXPECT_EQ(env.compiler.maxErrors, 10);
  // The notes don't follow the file's order: stop bits comes second in the text but first here.
  const std::vector<std::string> expected = {
      "[COMM] stop bits=abc: not a number from -2147483648 to 2147483647, 2 taken",
      "[COMM] TCP Port=999999: not a number from 1 to 65535, 4244 taken",
      "[Compiler Options] Max Errors Shown=-9999: not a number from 1 to 32767, 10 taken"};
  EXPECT_EQ(project.refusedValues(), expected);
  // Values in range are taken and noted nowhere.
  WriteBytes(env.Path("p.vkp"), "[COMM]\nTCP Port=65535\nstop bits=0\n[Compiler Options]\nMax Errors Shown=7\n");
  // Loading again with the same object must drop the three earlier notes. 65535 is the upper bound
  // itself and has to be accepted.
  ASSERT_TRUE(project.Load());
  EXPECT_EQ(gProjectSettings.comm.tcpPort, 65535);
  EXPECT_EQ(gProjectSettings.comm.stopBits, 0);
  EXPECT_EQ(env.compiler.maxErrors, 7);
  EXPECT_TRUE(project.refusedValues().empty());
}

TEST(ProjectStartupTest, FallsBackToTheDefaultProjectWhenTheCurrentOneIsGone) {
  ProjectTestEnv env;
  env.store.values = {{"Project", env.Path("gone.vkp")}};
  OpenStartupProjects(env.dir.path() + "/", env.store);
  EXPECT_EQ(gProject->path(), env.Path("default.vkp"));
  EXPECT_EQ(gProjectPath, env.Path("default.vkp"));
  EXPECT_EQ(env.store.values["Project"], env.Path("default.vkp"));
}

}  // namespace
