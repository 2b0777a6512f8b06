// Whole builds through the driver with a unit compile that assembles a few
// lines: the files each build leaves, the failures and their clean-up.
#include "driver/compile_and_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codegen/code_output.h"
#include "codegen/target_cpu.h"
#include "driver/build_hooks.h"
#include "driver/compiler_config.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_stack.h"
#include <unistd.h>
#include "compcore/libraries/library_host.h"
#include "compcore/symbols/fixups.h"
#include "driver/compile_summary.h"
#include "image/emit_cache.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "image/origins.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"
#include "tests/driver/fake_build_hooks.h"
#include "tests/platform/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs CompileAndLoad on a small source in a temporary folder and checks its result bits, the
// files left behind and the exceptions that come out. The constructor resets the session, connects
// the fake UI, library host and hooks, and then sets the CPU, configuration and origins that a
// build expects. The compile itself is hooks_.unit, which a test replaces to report an error,
// throw or read the source. The hooks count the calls, so a test can tell whether a build stopped
// before compiling.
class CompileAndLoadTest : public testing::Test {
 protected:
  CompileAndLoadTest() {
    ResetCompileSession();
    SetUi(&ui_);
    host_.programDir = dir_.path() + "/";
    host_.libDirFile = dir_ / "Lib.dir";
    WriteBytes(dir_ / "Lib.dir", "");
    SetLibraryHost(&host_);
    SetBuildHooks(&hooks_);
    InstallCompilerHosts();
    SetTargetCpu(CpuKind::Quendle);
    gTargetCpuKind = CpuKind::Quendle;
    source_ = dir_ / "prog.c";
    WriteBytes(source_, "int main() { return 0; }\n");
    gMainFileName = source_;
    // The parameter file's defaults, read once for the run.
    ReadCompilerConfig("/nonexistent/vek.cfg");
    // Tests change settings such as gCfgRomc after this point and rely on the build keeping them.
    gCompilerInitState = 1;
    // The origins a BIOS leaves for the programs after it.
    SelectEmitCacheSet();
    // The directives come after SelectEmitCacheSet because they are given the cache pointers as
    // they stand after that selection.
    ParseOriginDirective(1, gRootCodeCache, "rootcode 0x00 0x1000 0x6000 apply");
    ParseOriginDirective(4, gVariableCachePtr, "vars 0x00 0xBFFF 0x2000 apply");
    // Stands in for a real compile: it defines main and assembles two instructions, four bytes in
    // all, so a build has code to put into its images.
    hooks_.unit = [] {
      DefineSymbolHere("main", 0);
      AssembleText("ld hl,1234h$ret", false);
    };
  }
  ~CompileAndLoadTest() override { ResetCompileSession(); }

  // The diagnostics and boxes of the build, for failure messages.
  std::string Reports() const {
    // Walks the linked list of diagnostics and then the recorded boxes, one line for each, so that
    // a failed expectation shows why the build failed.
    std::string text;
    for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next)
      text += std::to_string(e->number) + " " + e->message + "\n";
    for (const RecordingUi::Box& b : ui_.boxes) text += "box: " + b.text + "\n";
    return text;
  }
  bool Exists(const char* ext) const { return fs::exists(MakeImageFileName(source_, ext)); }

  // Members are destroyed in reverse order, so the message texts outlast the temporary folder, the
  // hosts and the UI declared after them.
  ScopedResourceModule texts_{OpenEnglishModule()};
  TempDir dir_;
  std::string source_;
  DefaultLibraryHost host_;
  FakeBuildHooks hooks_;
  RecordingUi ui_;
};

TEST_F(CompileAndLoadTest, CompileToFilesLeavesListingImageHexMapAndDebugPoints) {
  i16 result = CompileAndLoad(source_, kBuildToFiles);
  // Only the failure bit is tested; other bits in the result don't matter here.
  EXPECT_EQ(result & kBuildFailed, 0) << Reports();
  EXPECT_EQ(hooks_.units, 1);
  EXPECT_TRUE(Exists("brk"));
  EXPECT_TRUE(Exists("map"));
  EXPECT_TRUE(Exists("BIN"));
  EXPECT_TRUE(Exists("HEX"));
  EXPECT_FALSE(Exists("DLP"));
  std::string image = ReadBytes(MakeImageFileName(source_, "BIN"));
  u32 at = Addr24ToPhysical(gCompileInfo.rootCodeStart);
  // The image must reach at least four bytes past the root code start, the length of the assembled
  // code. Those bytes are 21 34 12 for the load, with the operand's low byte first, and C9 for the
  // return.
  ASSERT_GT(image.size(), at + 3);
  // the assembled bytes sit at the root code start
  EXPECT_NE(image.find("\x21\x34\x12\xC9"), std::string::npos);
}

TEST_F(CompileAndLoadTest, RomcTwoCompilesWithoutListingOrImages) {
  // In files mode romc 2 gives load flags 0x01. The unit is still compiled once and the map is
  // still written.
  gCfgRomc = 2;
  i16 result = CompileAndLoad(source_, kBuildToFiles);
  EXPECT_EQ(result & kBuildFailed, 0) << Reports();
  EXPECT_EQ(hooks_.units, 1);
  EXPECT_FALSE(Exists(kListingExtension));
  EXPECT_FALSE(Exists("BIN"));
  EXPECT_TRUE(Exists("map"));
}

TEST_F(CompileAndLoadTest, CompileErrorsFailTheBuildButKeepMapAndDebugPoints) {
  // Replaces the default unit, so the reported error is all that this compile produces. Both
  // result bits must be set, and no BIN may be left.
  hooks_.unit = [] { ReportError(1, 1, "%s", "broken"); };
  i16 result = CompileAndLoad(source_, kBuildToFiles);
  EXPECT_EQ(result & (kBuildFailed | kBuildDiagnostics), kBuildFailed | kBuildDiagnostics);
  EXPECT_TRUE(Exists("map"));
  EXPECT_TRUE(Exists("brk"));
  EXPECT_FALSE(Exists("BIN"));
}

TEST_F(CompileAndLoadTest, ExceptionInsideTheCompileIsPassedOnAfterTheCleanUp) {
  hooks_.unit = [] { VEK_THROW(xUserCancel); };
  EXPECT_THROW(CompileAndLoad(source_, kBuildToFiles), xUserCancel);
  EXPECT_TRUE(Exists("map"));
  EXPECT_TRUE(Exists("brk"));
  // The stack bounds must be in the summary even though the compile threw before it could finish.
  EXPECT_EQ(gCompileInfo.stackStart, 0xD000);
  EXPECT_EQ(gCompileInfo.stackEnd, 0xDFFF);
}

TEST_F(CompileAndLoadTest, ReadOnlyDebugPointFileStopsTheBuildBeforeCompiling) {
  std::string brk = MakeImageFileName(source_, "brk");
  WriteBytes(brk, "old");
  fs::permissions(brk, fs::perms::owner_read);
  // A user with full rights, such as root, can write the file despite its mode. The open would
  // then succeed, so the test is skipped.
  if (access(brk.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that write read-only files";
  EXPECT_THROW(CompileAndLoad(source_, kBuildToFiles), xFileOpen);
  EXPECT_EQ(hooks_.units, 0);
}

TEST_F(CompileAndLoadTest, UncreatableDebugPointFileNamesItsFolder) {
  // A directory with the file's name makes creation fail whatever rights the user has, so no skip
  // is needed here.
  fs::create_directory(MakeImageFileName(source_, "brk"));
  try {
    CompileAndLoad(source_, kBuildToFiles);
    // FAIL returns from the test without throwing, so the handler below sees only what
    // CompileAndLoad throws. An exception of another type leaves the test and fails it.
    FAIL() << "no exception";
  } catch (const xFileOpen& e) {
    EXPECT_EQ(e.msgNo(), kMsgBrkFileNotCreated);
  }
  EXPECT_EQ(hooks_.units, 0);
}

TEST_F(CompileAndLoadTest, EditorBufferIsCompiledInsteadOfTheFile) {
  std::string edited = "edited text\n";
  hooks_.editorText = &edited;
  std::string seen;
  hooks_.unit = [&seen] {
    DefineSymbolHere("main", 0);
    // The limit of 200 lines ends the loop even if the input never returns null. The text is
    // searched rather than compared whole, so other lines around it are allowed.
    for (int i = 0; i < 200; ++i) {
      const char* line = GetNextSourceLine();
      if (line == nullptr) break;
      seen += line;
    }
  };
  CompileAndLoad(source_, kBuildToFiles);
  EXPECT_NE(seen.find("edited text"), std::string::npos) << seen;
}

}  // namespace
