// The kept BIOS image step: its key changes with each input it reads, and an
// entry gives its result back only for the same key and library texts.
#include "driver/bios_image_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codegen/target_cpu.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "compcore/libraries/library_text.h"
#include "compcore/project/comm_settings.h"
#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "driver/build_hooks.h"
#include "driver/build_options.h"
#include "driver/compiler_config.h"
#include "image/download_listing.h"
#include "isa/cpu_kind.h"
#include "platform/cache_folder.h"
#include "support/session_reset.h"
#include "tests/driver/fake_build_hooks.h"
#include "tests/platform/temp_dir.h"

namespace {

// Makes a folder the working directory while it lives; the previous one comes
// back. A test that looks files up in the working directory first runs the
// same wherever it was started.
class ScopedCurrentDirectory {
 public:
  // The old directory is stored before the change. If the change throws, the destructor does not
  // run, and there is nothing to restore.
  explicit ScopedCurrentDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // The overload with an error code is used because a destructor must not throw; a failure to go
  // back is ignored.
  ~ScopedCurrentDirectory() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  // A copy would restore the directory a second time, at the end of its own life.
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

constexpr const char* kLibrary =
    "/*** BeginHeader twice */\n"
    "int twice(int x);\n"
    "/*** EndHeader */\n"
    "int twice(int x) { return x + x; }\n";

class BiosImageCacheTest : public testing::Test {
 public:
  // Members are built before this body, so the paths and the working directory are in place. The
  // input files are not: SetUp writes them later, and they are read when a key is first asked for.
  BiosImageCacheTest() { SetUpSession(); }
  ~BiosImageCacheTest() override {
    // The log points to a vector local to a helper, so it is taken away here before anything can
    // write through it again.
    SetLibraryTextLog(nullptr);
    ResetCompileSession();
  }

  // A session at its start-up state with a library directory of one library
  // and the parameter file's defaults.
  void SetUpSession() {
    // The reset comes first, so that it cannot undo the hosts, the hooks and the processor set
    // after it.
    ResetCompileSession();
    host_.programDir = dir_.path() + "/";
    host_.libDirFile = "Lib.dir";
    SetLibraryHost(&host_);
    SetBuildHooks(&hooks_);
    SetTargetCpu(CpuKind::Quendle);
    CreateLibraryMasters();
    ReadCompilerConfig("/nonexistent/vek.cfg");
  }

  // The second argument says whether this build read the project. Here that holds whenever there
  // is one; the project test passes false itself.
  std::string Key() { return BiosImageKey(bios_, gProject != nullptr); }

  // The order of the members matters: inDir_ is destroyed before dir_, so the working directory is
  // left before the folder is removed.
  TempDir dir_;
  // The library directory file is looked for in the working directory
  // first: the test's own folder, not wherever the test was started.
  ScopedCurrentDirectory inDir_{dir_.path()};
  DefaultLibraryHost host_;
  FakeBuildHooks hooks_;
  std::string bios_ = dir_ / "bios.c";
  std::string library_ = dir_ / "twice.lib";

  // The inputs at one fixed time, and no library index yet: the index made
  // from them is the same whichever second the test reaches this in.
  void SetUp() override {
    // Besides the test framework, the key test calls this before each case to put the files back
    // as they were.
    WriteBytes(dir_ / "Lib.dir", "twice.lib\n");
    WriteBytes(library_, kLibrary);
    WriteBytes(bios_, "void biosmain() {}\n");
    // The same offset from the file clock's epoch is used on every call, so rewritten files get
    // equal times.
    const auto fixed = std::filesystem::file_time_type(std::chrono::hours(24 * 365 * 50));
    for (const std::string& path : {dir_ / "Lib.dir", library_, bios_}) std::filesystem::last_write_time(path, fixed);
    // Index files left by an earlier key are removed, so that the next session makes them from the
    // restored library.
    std::remove((dir_ / "twice.MD1").c_str());
    std::remove((dir_ / "twice.HX1").c_str());
  }
};

TEST_F(BiosImageCacheTest, EveryInputChangesTheKey) {
  // This text differs from the file's by a single blank. The hooks hold a pointer to it, so it has
  // to outlive the cases.
  const std::string editor = "void biosmain() { }\n";
  struct Case {
    const char* input;
    std::function<void(BiosImageCacheTest&)> change;
  };
  const std::vector<Case> cases = {
      {"BIOS text", [](BiosImageCacheTest& t) { WriteBytes(t.bios_, "void biosmain() {;}\n"); }},
      {"BIOS text in an editor", [&editor](BiosImageCacheTest& t) { t.hooks_.editorText = &editor; }},
      {"library directory", [](BiosImageCacheTest& t) { WriteBytes(t.dir_ / "Lib.dir", "twice.lib\n\n"); }},
      {"library index",
       [](BiosImageCacheTest& t) {
         WriteBytes(t.library_, std::string(kLibrary) + "/*** BeginHeader thrice */\nint thrice(int x);\n"
                                                         "/*** EndHeader */\nint thrice(int x) { return 3 * x; }\n");
         // Within the same second the index files would still be taken as current.
         std::remove((t.dir_ / "twice.MD1").c_str());
         std::remove((t.dir_ / "twice.HX1").c_str());
       }},
      {"processor", [](BiosImageCacheTest&) { SetTargetCpu(CpuKind::Z180); }},
      {"parameter file value", [](BiosImageCacheTest&) { gCfgIndex = static_cast<i16>(gCfgIndex ^ 1); }},
      {"parameter file RAM start", [](BiosImageCacheTest&) { ++gCfgRams; }},
      {"build option", [](BiosImageCacheTest&) { gBuildOptions.rootCodeTop = 0x8000; }},
      {"time stamp option", [](BiosImageCacheTest&) { gBuildOptions.includeTimeStamp = false; }},
      {"BIOS in the image", [](BiosImageCacheTest&) { gIncludeBiosFlag = !gIncludeBiosFlag; }},
      {"in RAM", [](BiosImageCacheTest&) { gInRam = 1; }},
      {"breakpoints", [](BiosImageCacheTest&) { gEnableBreakpoints = static_cast<u8>(gEnableBreakpoints ^ 1); }},
      {"BIOS baud rate", [](BiosImageCacheTest&) { gBaudRates.bios = 57600; }},
      {"board RAM", [](BiosImageCacheTest&) { gTargetlessBoard.ramKBytes = 256; }},
      {"board crystal", [](BiosImageCacheTest&) { gTargetlessBoard.crystalHz = 22118400; }},
  };
  const std::string base = Key();
  ASSERT_FALSE(base.empty());
  std::set<std::string> keys = {base};
  // Each round restores files and globals, checks that the base key comes back, starts a new
  // session, makes one change and compares. The set holds the base and all earlier keys, so a
  // change must give a key that differs from every other one, not just from the base.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    SetUp();
    SetUpSession();
    // The hooks are a member of the fixture and not session state, so SetUpSession does not clear
    // the editor text.
    hooks_.editorText = nullptr;
    // Without this check, something left over from the case before could change the key and hide
    // an input that is not part of it.
    ASSERT_EQ(Key(), base) << "the inputs are back as they were";
    // A session reads the library directory once: the change comes before.
    SetUpSession();
    c.change(*this);
    const std::string changed = Key();
    EXPECT_FALSE(changed.empty());
    EXPECT_NE(changed, base);
    EXPECT_TRUE(keys.insert(changed).second) << "two inputs made the same key";
    // The entry's name has to change with the key too, or entries for different inputs would
    // replace each other.
    EXPECT_NE(BiosImageEntryName(changed), BiosImageEntryName(base));
  }
}

TEST_F(BiosImageCacheTest, AProjectKeysByItsFileAndOneNotLoadedByTheBuildIsNotKept) {
  const std::string path = dir_ / "p.vkp";
  WriteBytes(path, "[Compiler]\nWarnings=1\n");
  gProject = std::make_unique<TVKProject>(path);
  const std::string first = Key();
  ASSERT_FALSE(first.empty());
  // The loaded project object stays the same and only its file is rewritten, so a new key shows
  // that the key is made from the file's state.
  WriteBytes(path, "[Compiler]\nWarnings=2\n");
  EXPECT_NE(Key(), first);
  EXPECT_EQ(BiosImageKey(bios_, false), "") << "a project in force that this build did not read is unknown";
}

TEST_F(BiosImageCacheTest, NoKeyWithoutALibraryDirectory) {
  // No key was asked for before this, so the session has not yet read the directory and finds it
  // gone.
  std::remove((dir_ / "Lib.dir").c_str());
  EXPECT_EQ(Key(), "");
}

class BiosImageEntryTest : public BiosImageCacheTest {
 protected:
  // The fields get distinct values so that a field dropped or swapped in the encoding shows up;
  // idBlockPtr is negative to check its sign. The three blocks hold 7, 512 and 9 bytes, and their
  // data depends on the block's index, so mixed-up blocks differ.
  BiosImageEntryTest() {
    result_.built = 4;
    result_.board.type = 0x2100;
    result_.board.flashUnits = 8;
    result_.board.idBlock[5] = 0xA5;
    result_.board.idBlockPtr = -12;
    result_.exitRoutine = 0x1234;
    result_.biosReady = 1;
    result_.flashReload = 1;
    result_.inputFileName = "bios.c";
    result_.programFileFlag = 1;
    for (u16 i = 0; i < 3; ++i) {
      ListingBlock block;
      block.bank = i;
      block.logical = static_cast<u16>(0x100 * i);
      block.count = static_cast<u16>(i == 1 ? 512 : 7 + i);
      for (u16 k = 0; k < block.count; ++k) block.data[k] = static_cast<u8>(k * 3 + i);
      block.sum = static_cast<u16>(100 + i);
      result_.blocks.push_back(block);
    }
  }

  // An entry as a step that read the library would leave it.
  std::string Entry(const std::string& key) {
    std::vector<LibraryTextRead> reads;
    // While the log is set, a library read adds a record to reads; these records tie the entry to
    // the library's text. The log is taken away before reads goes out of scope.
    SetLibraryTextLog(&reads);
    LibraryText text;
    EXPECT_TRUE(ReadLibraryText(library_, &text));
    SetLibraryTextLog(nullptr);
    EXPECT_EQ(reads.size(), 1u);
    return EncodeBiosImageEntry(key, reads, result_);
  }

  static void ExpectSame(const BiosImageResult& a, const BiosImageResult& b) {
    EXPECT_EQ(a.built, b.built);
    EXPECT_EQ(a.board.type, b.board.type);
    EXPECT_EQ(a.board.flashUnits, b.board.flashUnits);
    EXPECT_EQ(a.board.idBlock, b.board.idBlock);
    EXPECT_EQ(a.board.idBlockPtr, b.board.idBlockPtr);
    EXPECT_EQ(a.exitRoutine, b.exitRoutine);
    EXPECT_EQ(a.biosReady, b.biosReady);
    EXPECT_EQ(a.flashReload, b.flashReload);
    EXPECT_EQ(a.inputFileName, b.inputFileName);
    EXPECT_EQ(a.programFileFlag, b.programFileFlag);
    // The counts are asserted because the loops below index both sides; a mismatch ends the
    // comparison here.
    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
      EXPECT_EQ(a.blocks[i].bank, b.blocks[i].bank);
      EXPECT_EQ(a.blocks[i].logical, b.blocks[i].logical);
      EXPECT_EQ(a.blocks[i].sum, b.blocks[i].sum);
      ASSERT_EQ(a.blocks[i].count, b.blocks[i].count);
      // Just the first count bytes of a block are compared; what lies beyond them in the buffer is
      // not part of the result.
      EXPECT_TRUE(std::equal(a.blocks[i].data, a.blocks[i].data + a.blocks[i].count, b.blocks[i].data));
    }
  }

  BiosImageResult result_;
};

TEST_F(BiosImageEntryTest, AnEntryGivesItsResultBackForItsKey) {
  const std::string key = Key();
  std::optional<BiosImageResult> back = DecodeBiosImageEntry(Entry(key), key);
  ASSERT_TRUE(back.has_value());
  ExpectSame(*back, result_);
}

// The first check changes the key and keeps the library, the second does the reverse, so each
// condition is shown to refuse the entry by itself.
TEST_F(BiosImageEntryTest, AnEntryIsRefusedForAnotherKeyOrChangedLibraryText) {
  const std::string key = Key();
  const std::string entry = Entry(key);
  EXPECT_FALSE(DecodeBiosImageEntry(entry, key + "x").has_value());
  WriteBytes(library_, std::string(kLibrary) + "// changed after the step read it\n");
  EXPECT_FALSE(DecodeBiosImageEntry(entry, key).has_value());
}

TEST_F(BiosImageEntryTest, ACutOrDamagedEntryIsRefused) {
  const std::string key = Key();
  const std::string entry = Entry(key);
  // Every shorter length is tried, the empty entry included.
  for (std::size_t length = 0; length < entry.size(); ++length)
    ASSERT_FALSE(DecodeBiosImageEntry(entry.substr(0, length), key).has_value()) << "cut to " << length;
  // One bit is flipped in every seventh byte across the whole entry, so damage in the key, the
  // library records or the result must all be noticed.
  for (std::size_t at = 0; at < entry.size(); at += 7) {
    std::string damaged = entry;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    ASSERT_FALSE(DecodeBiosImageEntry(damaged, key).has_value()) << "byte " << at;
  }
  // Added bytes are refused too: an entry must end exactly where its contents do.
  EXPECT_FALSE(DecodeBiosImageEntry(entry + "\n", key).has_value());
}

// Applying writes the result into the session and taking reads it back, so a field handled by just
// one of the two shows as a difference. The built value is handed in by the caller.
TEST_F(BiosImageEntryTest, ATakenResultIsTheOneApplied) {
  ApplyBiosImageResult(result_);
  ExpectSame(TakeBiosImageResult(result_.built), result_);
}

TEST(CacheFolderTest, EntriesAreWrittenWholeAndAFolderThatCannotBeMadeOnlyFails) {
  TempDir dir;
  const std::string folder = dir / "a/b";
  EXPECT_FALSE(ReadCacheEntry(folder, "e").has_value());
  // Neither a nor a/b exists yet, so the write has to make both folders.
  ASSERT_TRUE(WriteCacheEntry(folder, "e", "first"));
  // A second write under the same name replaces the first entry.
  ASSERT_TRUE(WriteCacheEntry(folder, "e", "second"));
  EXPECT_EQ(ReadCacheEntry(folder, "e"), "second");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file is left";

  WriteBytes(dir / "plain", "a file where the folder would be");
  // A path that cannot be a folder gives a plain false, so a build can go on without its cache.
  EXPECT_FALSE(WriteCacheEntry(dir / "plain", "e", "x"));
  EXPECT_FALSE(ReadCacheEntry(dir / "plain", "e").has_value());
  // An empty folder name is what UserCacheFolder gives when there is no cache, and nothing may be
  // written for it.
  EXPECT_FALSE(WriteCacheEntry("", "e", "x"));
}

TEST(CacheFolderTest, TheEnvironmentChoosesTheFolderOrTurnsItOff) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  // The values are copied because a later setenv may invalidate the pointer getenv gave. An unset
  // variable is kept apart from an empty one so that each comes back as it was.
  std::vector<Saved> saved;
  for (const char* name : {"XDG_CACHE_HOME", "HOME", kNoCacheVariable}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  struct Case {
    const char* xdg;
    const char* home;
    const char* off;
    const char* folder;
  };
  // A relative or empty XDG_CACHE_HOME is passed over in favour of HOME. The switch-off variable
  // does nothing when it is "0" but gives no folder when it is "1", and with neither directory set
  // there is no folder either.
  const Case cases[] = {
      {"/x", "/h", nullptr, "/x/vek"},      {nullptr, "/h", nullptr, "/h/.cache/vek"},
      {"rel", "/h", nullptr, "/h/.cache/vek"}, {"", "/h", "0", "/h/.cache/vek"},
      {"/x", "/h", "1", ""},                {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    for (auto [name, value] : {std::pair{"XDG_CACHE_HOME", c.xdg}, {"HOME", c.home}, {kNoCacheVariable, c.off}}) {
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
    // This is an EXPECT so that a failed case still reaches the loop that restores the variables;
    // later tests in the same process read them as well.
    EXPECT_EQ(UserCacheFolder(), c.folder) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-") << " "
                                           << (c.off ? c.off : "-");
  }
  for (const Saved& s : saved) {
    if (s.value)
      ::setenv(s.name, s.value->c_str(), 1);
    else
      ::unsetenv(s.name);
  }
}

}  // namespace
