#include "driver/compile_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/compiler_config.h"
#include "driver/compiler_tables.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/status_line.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/project/project_live_options.h"
#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"

namespace {

namespace fs = std::filesystem;

// Records each compile the entry asks for, with the state it ran in.
class RecordingDriver : public BuildDriver {
 public:
  // The flags are copied at the moment of the call, since they differ between the BIOS and the
  // program compile and have changed again by the time a test looks.
  struct Call {
    std::string mainFile;
    i16 compilingBios;
    u8 quiet;
  };
  // Sends a status line as a compile would, which shows whether quiet mode keeps it from the UI.
  // It then returns and removes the front of results, or returns 0 when none is left: with results
  // = {kCompileFailed} the first call fails and later ones succeed.
  i16 CompileAndLoad(const std::string& mainFile, i16) override {
    calls.push_back({mainFile, gCompilingBios, gStatusLinesQuiet});
    StatusLine(0, "compiling %s", mainFile.c_str());
    i16 result = results.empty() ? 0 : results.front();
    if (!results.empty()) results.erase(results.begin());
    return result;
  }
  std::vector<Call> calls;
  std::vector<i16> results;
};

class CompileEntryTest : public testing::Test {
 protected:
  // The process id in the folder's name keeps test processes that run at the same time apart. The
  // reset comes before the hosts and paths are set, since it puts the modules back to their
  // start-up state.
  CompileEntryTest()
      : texts_({{5000, "Error"}, {4028, "cannot open [%s]"}, {5901, "unreadable [%s]"}, {16, "Status"}, {137, "reading the library directory"}}),
        dir_(fs::temp_directory_path() / ("vek_entry_" + std::to_string(getpid()))) {
    ResetCompileSession();
    fs::create_directories(dir_);
    host_.programDir = dir_.string() + "/";
    host_.libDirFile = (dir_ / "lib.dir").string();
    SetLibraryHost(&host_);
    SetBuildDriver(&driver_);
    SetUi(&ui_);
    gMainFileName = (dir_ / "prog.c").string();
    gBiosSourcePath = (dir_ / "bios.c").string();
    // Each temporary stream closes at the end of its statement, so the text is in the file before
    // a test body runs.
    std::ofstream(gMainFileName) << "main(){}\n";
    std::ofstream(gBiosSourcePath) << "// bios\n";
  }
  ~CompileEntryTest() override {
    // Runs while the host, driver and UI that the session points at still exist; as members they
    // are destroyed only after this body.
    ResetCompileSession();
    fs::remove_all(dir_);
  }
  // A comment line names no library, yet the file's presence is enough for set-up to succeed.
  void WriteLibDir() { std::ofstream(dir_ / "lib.dir") << "; no libraries\n"; }
  // A library directory and a parameter file of that text in the folder,
  // which is the current one until LeaveFolder.
  void EnterFolderWithConfig(const char* config) {
    WriteLibDir();
    cwd_ = fs::current_path();
    fs::current_path(dir_);
    std::ofstream(dir_ / "vek.cfg") << config;
    ui_.progressShown = true;
  }
  // Must run before the fixture ends: the current folder belongs to the whole process, and the
  // destructor deletes this one.
  void LeaveFolder() { fs::current_path(cwd_); }

  ScopedResourceModule texts_;
  fs::path dir_;
  fs::path cwd_;
  DefaultLibraryHost host_;
  RecordingDriver driver_;
  RecordingUi ui_;
};

// Set-up fails before the driver is reached, even with a BIOS due. The error reported beforehand
// must be gone from the counts afterwards, so a failed attempt does not carry over an earlier
// compile's diagnostics.
TEST_F(CompileEntryTest, MissingLibraryDirectoryFileCompilesNothing) {
  gCompileBiosFirst = 1;
  ReportError(3, 1, "%s", "an earlier error");
  EXPECT_EQ(CompileCurrentFile(0), kCompileFailed);
  EXPECT_TRUE(driver_.calls.empty());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].caption, "Error");
  EXPECT_EQ(ui_.boxes[0].text, "cannot open [" + host_.libDirFile + "]");
  EXPECT_EQ(gDiagnostics.all, 0);
}

// Both calls send a status line, but the BIOS one runs with the quiet flag at 1, so only the
// program's line reaches the UI. Afterwards the due flag is 0 and gMainFileName names the program
// again, although the driver was handed the BIOS path first.
TEST_F(CompileEntryTest, BiosCompilesFirstAndQuietly) {
  WriteLibDir();
  gCompileBiosFirst = 1;
  EXPECT_EQ(CompileCurrentFile(0), 0);
  ASSERT_EQ(driver_.calls.size(), 2u);
  EXPECT_EQ(driver_.calls[0].mainFile, gBiosSourcePath);
  EXPECT_EQ(driver_.calls[0].compilingBios, 1);
  EXPECT_EQ(driver_.calls[0].quiet, 1);
  EXPECT_EQ(driver_.calls[1].mainFile, gMainFileName);
  EXPECT_EQ(driver_.calls[1].compilingBios, 0);
  EXPECT_EQ(driver_.calls[1].quiet, 0);
  EXPECT_EQ(ui_.progressLines, (std::vector<std::string>{"compiling " + gMainFileName}));
  EXPECT_EQ(gCompileBiosFirst, 0);
  EXPECT_EQ(gMainFileName, (dir_ / "prog.c").string());
}

// Only one failure is queued. The first attempt stops after the BIOS call, and the flag stays at
// 1, so the second attempt compiles the BIOS again and then the program: 1 + 2 = 3 calls, with
// calls[1] the repeated BIOS.
TEST_F(CompileEntryTest, FailedBiosCompileKeepsTheBiosDue) {
  WriteLibDir();
  gCompileBiosFirst = 1;
  driver_.results = {kCompileFailed};
  EXPECT_EQ(CompileCurrentFile(0), kCompileFailed);
  EXPECT_EQ(driver_.calls.size(), 1u);
  EXPECT_EQ(gCompileBiosFirst, 1);
  EXPECT_EQ(gCompilingBios, 0);
  EXPECT_EQ(CompileCurrentFile(0), 0);
  ASSERT_EQ(driver_.calls.size(), 3u);
  EXPECT_EQ(driver_.calls[1].mainFile, gBiosSourcePath);
}

// First the BIOS source is missing while a BIOS is due, then the program's source while none is.
// Both must fail before the driver is called, and the box names the file that could not be read.
TEST_F(CompileEntryTest, UnreadableSourceIsAnErrorNotAnEmptyCompile) {
  WriteLibDir();
  fs::remove(gBiosSourcePath);
  gCompileBiosFirst = 1;
  EXPECT_EQ(CompileCurrentFile(0), kCompileFailed);
  EXPECT_TRUE(driver_.calls.empty());
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "unreadable [" + gBiosSourcePath + "]");
  gCompileBiosFirst = 0;
  fs::remove(gMainFileName);
  EXPECT_EQ(CompileCurrentFile(0), kCompileFailed);
  EXPECT_TRUE(driver_.calls.empty());
}

// Each step changes one thing against the stored signature. The path and gInRam are stored again
// by the check that reports them, while gCfgPtr stays reported until StoreBiosSignature, so moving
// a step can change what the next check returns.
TEST_F(CompileEntryTest, BiosSignatureNoticesOptionChanges) {
  gUseBiosFile = 1;
  std::snprintf(gBiosFilePath, sizeof gBiosFilePath, "%s", "/x/Bios.c");
  gInRam = 0;
  gCfgPtr = 1;
  EXPECT_STREQ(StoreBiosSignature(), "/x/Bios.c");
  EXPECT_EQ(CheckBiosSignature(), 0);

  // Another letter case names another file; another name of the same file
  // (a hard link) is the same BIOS.
  std::snprintf(gBiosFilePath, sizeof gBiosFilePath, "%s", "/x/BIOS.c");
  EXPECT_EQ(CheckBiosSignature(), 1);
  const fs::path folder = dir_;
  std::ofstream(folder / "Bios.c") << "main(){}\n";
  fs::create_hard_link(folder / "Bios.c", folder / "linked.c");
  std::snprintf(gBiosFilePath, sizeof gBiosFilePath, "%s", (folder / "Bios.c").c_str());
  StoreBiosSignature();
  std::snprintf(gBiosFilePath, sizeof gBiosFilePath, "%s", (folder / "linked.c").c_str());
  EXPECT_EQ(CheckBiosSignature(), 0);
  std::snprintf(gBiosFilePath, sizeof gBiosFilePath, "%s", (folder / "BIOS.c").c_str());
  EXPECT_EQ(CheckBiosSignature(), 1);

  gInRam = 1;  // reported once: the new value is stored
  EXPECT_EQ(CheckBiosSignature(), 1);
  // The path is still BIOS.c here and no store was called since it changed, so this 0 also shows
  // that an earlier check stored the new path.
  EXPECT_EQ(CheckBiosSignature(), 0);

  gCfgPtr = 0;  // reported until the next StoreBiosSignature
  EXPECT_EQ(CheckBiosSignature(), 1);
  EXPECT_EQ(CheckBiosSignature(), 1);
  StoreBiosSignature();
  EXPECT_EQ(CheckBiosSignature(), 0);

  gInRam = -1;  // a negative option never matches
  StoreBiosSignature();
  // Stored and current value are both -1, so equality alone does not give 0.
  EXPECT_EQ(CheckBiosSignature(), 1);
}

TEST_F(CompileEntryTest, OptionCopiesGoThroughTheParameters) {
  TypeCheckOptions checks{0, 1, 0};
  i16 cchexf = 1;
  // Anything but 0 will do: SetCompilerOptions has no parameter for romc, and the 0 read back
  // below must not be merely the start-up value.
  gCfgRomc = 7;
  SetCompilerOptions(1, 0, 0, 1, 1, 20000, 3, 5000, &cchexf, &checks);
  i16 warn, index, ptr, stack, size, lit, mac, sym, hexf, romc;
  TypeCheckOptions got{};
  GetCompilerOptions(&warn, &index, &ptr, &stack, &size, &lit, &mac, &sym, &hexf, &got, &romc);
  EXPECT_EQ(warn, 1);
  EXPECT_EQ(stack, 1);
  EXPECT_EQ(lit, 20000);
  EXPECT_EQ(sym, 5000);
  EXPECT_EQ(hexf, 1);
  EXPECT_EQ(got.tcptr, 1);
  EXPECT_EQ(got.tcprot, 0);
  EXPECT_EQ(romc, 0);
  // The first and last values differ, so an exchange of those parameters would show in the two
  // checks below.
  SetRootMapOptions(0x900, 0xE0, 0x10, 0x20);
  u16 ustk, astk, heap, freeSize;
  GetRootMapOptions(&ustk, &astk, &heap, &freeSize);
  EXPECT_EQ(ustk, 0x900);
  EXPECT_EQ(freeSize, 0x20);
  SetReserveOptions(0xB00, 0x700);
  u16 logrs, logxs;
  GetReserveOptions(&logrs, &logxs);
  EXPECT_EQ(logrs, 0xB00);
  EXPECT_EQ(logxs, 0x700);
}

// The flags and the progress display are set beforehand, so that their clearing can be seen.
TEST_F(CompileEntryTest, InvalidateProgramClearsTheCompileState) {
  gCompileBiosFirst = 1;
  gCompilingBios = 1;
  ui_.progressShown = true;
  InvalidateProgram();
  EXPECT_EQ(IsRebuildNeeded(), 1);
  EXPECT_EQ(gCompileBiosFirst, 0);
  EXPECT_EQ(gCompilingBios, 0);
  EXPECT_FALSE(ui_.progressShown);
}

TEST_F(CompileEntryTest, OnlyChangedLibrariesThatAreUsedCount) {
  std::ofstream(dir_ / "a.lib") << "/*** BeginHeader fa */\nint fa();\n/*** EndHeader */\nint fa(){}\n";
  std::ofstream(dir_ / "b.lib") << "/*** BeginHeader fb */\nint fb();\n/*** EndHeader */\nint fb(){}\n";
  std::ofstream(dir_ / "lib.dir") << (dir_ / "a.lib").string() << "\n" << (dir_ / "b.lib").string() << "\n";
  CreateLibraryMasters();
  EXPECT_EQ(CheckLibrariesChanged(), 0);
  // The name is in capitals while the file is a.lib; the last check before the masters are
  // destroyed shows that the two still match.
  gUsedLibraryNames = {"A.LIB"};
  EXPECT_EQ(CheckLibrariesChanged(), 0);

  // Setting the time five seconds ahead makes the change visible without a wait, even where the
  // file system keeps only whole seconds.
  auto later = fs::last_write_time(dir_ / "b.lib") + std::chrono::seconds(5);
  fs::last_write_time(dir_ / "b.lib", later);
  EXPECT_EQ(CheckLibrariesChanged(), 0);  // b.lib changed, but no #use names it
  fs::last_write_time(dir_ / "a.lib", later);
  EXPECT_EQ(CheckLibrariesChanged(), 1);
  DestroyLibraryMasters();

  fs::remove(dir_ / "lib.dir");
  // A missing library directory file counts as a change, though neither library was touched since
  // the last check.
  EXPECT_EQ(CheckLibrariesChanged(), 1);
}

// sym = 0 is refused and leaves the default 4000, while warn = 1 from the same file is taken: one
// bad line does not discard the others.
TEST_F(CompileEntryTest, SetUpReadsTheParameterFileOnceAndReportsRefusedValues) {
  EnterFolderWithConfig("sym = 0\nwarn = 1\n");
  EXPECT_EQ(InitCompiler(), 0);
  LeaveFolder();
  EXPECT_EQ(gCfgWarn, 1);
  EXPECT_EQ(gCfgSym, 4000);
  EXPECT_EQ(gCompilerConfigPath, (dir_ / "vek.cfg").string());
  // The refused capacity, then the library directory being read.
  ASSERT_EQ(ui_.progressLines.size(), 2u);
  EXPECT_EQ(ui_.progressLines[1], "reading the library directory");
  EXPECT_TRUE(CompilerTablesMade());
  // Later set-ups do not read the file again.
  std::ofstream(dir_ / "vek.cfg") << "warn = 0\n";
  EXPECT_EQ(InitCompiler(), 0);
  EXPECT_EQ(gCfgWarn, 1);
  gCfgWarn = 2;
  // The path kept at set-up is absolute, so the write reaches the folder although it is no longer
  // the current one. The file held only a warn line, so a first line about error shows that it was
  // written anew.
  WriteCompilerConfigFile();
  std::ifstream written(dir_ / "vek.cfg");
  std::string first;
  std::getline(written, first);
  EXPECT_EQ(first, "error = 1");
  DestroyLibraryMasters();
}

// Without a parameter file the one written later goes into the start folder,
// not beside the program, where every other run would read it.
TEST_F(CompileEntryTest, AMissingParameterFileIsWrittenInTheStartFolder) {
  const fs::path besideProgram = fs::path(ProgramDirectory()) / "vek.cfg";
  // Checked first, because a file already there would make the later check for its absence
  // meaningless.
  ASSERT_FALSE(fs::exists(besideProgram)) << "a parameter file beside the test program";
  EnterFolderWithConfig("");
  // The helper writes a parameter file in any case, so the empty one is taken away again before
  // set-up looks for it.
  fs::remove(dir_ / "vek.cfg");
  EXPECT_EQ(InitCompiler(), 0);
  LeaveFolder();
  EXPECT_EQ(gCompilerConfigPath, (dir_ / "vek.cfg").string());
  gCfgWarn = 1;
  WriteCompilerConfigFile();
  EXPECT_FALSE(fs::exists(besideProgram));
  std::ifstream written(dir_ / "vek.cfg");
  std::string line;
  // The written row pads the key to five places, hence two blanks before the equals sign. The
  // default is 2, so a 1 can only come from the value set above.
  bool warn = false;
  while (std::getline(written, line)) warn = warn || line.rfind("warn  = 1", 0) == 0;
  EXPECT_TRUE(warn) << "no warning level in the written file";
  DestroyLibraryMasters();
}

// The options set here are index, from 1 to 0, and size, from 0 to 1; warn and lit are passed back
// as read. Had InitCompiler read the file again, index would be 1 and size 0 at the end.
TEST_F(CompileEntryTest, OptionsSetBeforeTheFirstCompileOutliveItsParameterFile) {
  EnterFolderWithConfig("index = 1\nsize  = 0\nwarn  = 1\nlit   = 9000\n");
  // A project applies its options: it reads the file's values first and
  // changes only its own.
  i16 warn, index, ptr, stack, size, lit, mac, sym, hexf, romc;
  TypeCheckOptions checks{};
  GetCompilerOptions(&warn, &index, &ptr, &stack, &size, &lit, &mac, &sym, &hexf, &checks, &romc);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(lit, 9000);
  SetCompilerOptions(warn, 0, ptr, stack, 1, lit, mac, sym, &hexf, &checks);
  EXPECT_EQ(InitCompiler(), 0);
  LeaveFolder();
  EXPECT_EQ(gCfgIndex, 0);
  EXPECT_EQ(gCfgSize, 1);
  EXPECT_EQ(gCfgWarn, 1);
  EXPECT_EQ(gCfgLit, 9000);
  DestroyLibraryMasters();
}

// The failed set-up returns 1 and leaves the state at 1; once lib.dir exists the next call goes
// through to state 3, with no session reset between them.
TEST_F(CompileEntryTest, SetUpWithoutALibraryDirectoryFailsAndTriesAgain) {
  EXPECT_EQ(InitCompiler(), 1);
  EXPECT_EQ(gCompilerInitState, 1);
  WriteLibDir();
  EXPECT_EQ(InitCompiler(), 0);
  EXPECT_EQ(gCompilerInitState, 3);
  DestroyLibraryMasters();
}

// A Cancel pressed while the library index is read.
class CancellingLibraryHost : public DefaultLibraryHost {
 public:
  // Set-up asks the host for this folder, so the exception starts deep inside it and has to pass
  // through all of its callers.
  std::string ProgramDir() const override { VEK_THROW(xUserCancel); }
};

TEST_F(CompileEntryTest, ExceptionsPassingSetUpKeepTheirClass) {
  WriteLibDir();
  CancellingLibraryHost cancelling;
  cancelling.libDirFile = host_.libDirFile;
  SetLibraryHost(&cancelling);
  // The state a failed set-up leaves, so InitCompiler has its work still to do.
  gCompilerInitState = 1;
  // The catch names the exact class: an exception turned into another type on its way would escape
  // it and fail the test.
  bool cancelled = false;
  try {
    InitCompiler();
  } catch (const xUserCancel&) {
    cancelled = true;
  }
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(CompilerTablesMade());  // the tables are set up on that path too
  EXPECT_EQ(PrepareCompiler(), 1);    // the compile does not start
  // The cancelling host is a local of this test, so the fixture's host goes back before that one
  // is destroyed.
  SetLibraryHost(&host_);
  DestroyLibraryMasters();
}

}  // namespace
