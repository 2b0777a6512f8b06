// A compile environment is one build: library files are looked up once while
// it lives, and afresh after it.
#include <gtest/gtest.h>

#include "compcore/libraries/library_file.h"
#include "driver/compile_environment.h"
#include "isa/cpu_kind.h"
#include "support/session_reset.h"
#include "tests/platform/temp_dir.h"

namespace {

TEST(CompileEnvironmentLookups, LibraryLookupsHoldForTheEnvironmentsLife) {
  for (bool boardBuild : {false, true}) {
    SCOPED_TRACE(boardBuild ? "board build" : "compile");
    ResetCompileSession();
    TempDir dir;
    {
      CompileEnvironment environment(CpuKind::Quendle, boardBuild);
      EXPECT_FALSE(LibraryFileExists(dir / "added.lib"));
      WriteBytes(dir / "added.lib", "int\n");
      EXPECT_FALSE(LibraryFileExists(dir / "added.lib"));
    }
    EXPECT_TRUE(LibraryFileExists(dir / "added.lib"));
    ResetCompileSession();
  }
}

}  // namespace
