// Every reader of a source finishes first a save of it that was stopped part
// way, as opening it in the editor does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/resource_module.h"
#include "tests/common/stopped_save.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"
#include "tests/stage/stage_in_process.h"

namespace {

const std::string kExamples = std::string(VEK_SOURCE_DIR) + "/docs/examples/";

// The guide's program with a library of its own, and a BIOS and a library
// directory of the project's own, all by absolute paths.
void WriteProject(const TempDir& dir) {
  std::filesystem::copy_file(kExamples + "own_library.c", dir / "main.c");
  std::filesystem::copy_file(kExamples + "counters.lib", dir / "counters.lib");
  std::filesystem::copy_file(std::string(VEK_SOURCE_DIR) + "/target/bios/QuendleBios.c", dir / "bios.c");
  std::string directory = ReadBytes(kExamples + "own_library.dir");
  directory.replace(directory.find("\ncounters.lib"), 13, "\n" + (dir / "counters.lib"));
  WriteBytes(dir / "own.dir", directory);
  WriteBytes(dir / "own.vkp", "[Quillon Files]\nUse Lib File=1\nLIB File=" + (dir / "own.dir") +
                                  "\nUse BIOS File=1\nBIOS File=" + (dir / "bios.c") + "\n");
}

// Names in the folder that start with a dot: a journal or a temporary.
int HiddenEntries(const TempDir& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with('.')) ++count;
  return count;
}

// The program, a #use'd library and the BIOS, each a file with a second hard
// link whose save was killed part way, the file grown and part of its new
// text over it: the
// compile finishes the save first and builds the whole new text, and no
// journal is left.
TEST(StoppedSavesTest, ACompileFinishesTheStoppedSaveOfEachOfItsSources) {
  ScopedResourceModule module{OpenEnglishModule()};
  for (const char* stopped : {"main.c", "counters.lib", "bios.c"}) {
    SCOPED_TRACE(stopped);
    TempDir dir;
    WriteProject(dir);
    const std::string path = dir / stopped;
    ASSERT_EQ(::link(path.c_str(), (dir / "second-name").c_str()), 0);
    const std::string text = "/* saved again */\n" + ReadBytes(path);
    // Stopped half way through its 4 KB pieces (before the first of a small file).
    ASSERT_TRUE(StopSaveInPlace(path, text, text.size() / 4096 / 2));
    ASSERT_NE(ReadBytes(path), text);
    ASSERT_EQ(HiddenEntries(dir), 1);

    const StageRun run = RunStageInProcess(
        "compile", {"--no-cache", "--out", dir / "out", "--project", dir / "own.vkp", dir / "main.c"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(path), text);
    EXPECT_EQ(ReadBytes(dir / "second-name"), text);
    EXPECT_EQ(HiddenEntries(dir), 0);
    ResetCompileSession();
  }
}

}  // namespace
