#include <gtest/gtest.h>
#include <sys/stat.h>

#include "compcore/project/project_live_options.h"
#include "compcore/project/project_startup.h"
#include "compcore/project/targetless_board.h"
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
  env.store.values = {{"FactoryProject", "f.vkp"}, {"Project", env.Path("works.vkp")}};
  OpenStartupProjects(env.dir.path() + "/", env.store);
  EXPECT_EQ(ReadBytes(env.Path("f.vkp")), "; mine\n");
  EXPECT_EQ(gFactoryProjectPath, env.Path("f.vkp"));
  EXPECT_EQ(ReadBytes(env.Path("default.vkp")), kFactoryProjectText);
  EXPECT_EQ(gProject->path(), env.Path("works.vkp"));
  EXPECT_EQ(gMaxBreakpoints, 5);
  EXPECT_EQ(env.link.comm.port, 3);
  EXPECT_EQ(env.store.values["Project"], env.Path("works.vkp"));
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
