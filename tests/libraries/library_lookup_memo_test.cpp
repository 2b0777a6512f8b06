// The lookups of library files remembered while a build runs: answers equal
// to the file system's, held for the build, and never stale for a file the
// build writes itself or after the build or a session reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "compcore/libraries/library_file.h"
#include "compcore/libraries/library_text.h"
#include "support/session_reset.h"
#include "tests/platform/temp_dir.h"

namespace {

class LibraryLookupMemoTest : public testing::Test {
 protected:
  LibraryLookupMemoTest() {
    ResetCompileSession();
    std::filesystem::create_directories(dir_ / "lib");
    WriteBytes(dir_ / "lib/rt_int.lib", "int\n");
    WriteBytes(dir_ / "Lib.dir", "lib/rt_int.lib\n");
  }
  ~LibraryLookupMemoTest() override { ResetCompileSession(); }

  std::string At(const std::string& relative) const { return dir_ / relative; }
  std::optional<u32> Length(const std::string& relative) const {
    u32 length = 0;
    if (!LibraryFileStatus(At(relative), nullptr, &length)) return std::nullopt;
    return length;
  }
  // Writes through the library side's own door, as the index files are.
  void WriteThroughLibrary(const std::string& relative, const std::string& bytes) const {
    std::FILE* file = OpenLibraryFile(At(relative), "wb");
    ASSERT_NE(file, nullptr) << relative;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  TempDir dir_;
};

// Every spelling is answered within a build as without one, asked once or twice.
TEST_F(LibraryLookupMemoTest, AnswersEqualTheFileSystems) {
  struct Case {
    const char* spelled;
    const char* found;  // relative to the folder; null when none
  };
  const Case cases[] = {
      {"lib/rt_int.lib", "lib/rt_int.lib"},  {"LIB/RT_INT.LIB", "lib/rt_int.lib"},
      {"lib\\rt_int.lib", "lib/rt_int.lib"}, {"lib/rt_int.lib  ", "lib/rt_int.lib"},
      {"lib.DIR", "Lib.dir"},                {"lib/rt_long.lib", nullptr},
      {"nolib/rt_int.lib", nullptr},         {"nolib/deeper/rt_int.lib", nullptr},
      {"lib", "lib"},                        {"Lib.dir/rt_int.lib", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelled);
    const std::string expected = c.found == nullptr ? std::string() : At(c.found);
    EXPECT_EQ(ResolveLibraryPath(At(c.spelled)), expected) << "without a memo";
    LibraryLookupMemo memo;
    EXPECT_EQ(ResolveLibraryPath(At(c.spelled)), expected) << "first ask";
    EXPECT_EQ(ResolveLibraryPath(At(c.spelled)), expected) << "second ask";
    EXPECT_EQ(LibraryFileExists(At(c.spelled)), c.found != nullptr);
  }
}

// Within a build an answer is the file system's at its first ask; outside
// one every ask goes to the file system.
TEST_F(LibraryLookupMemoTest, AnswersHoldForTheBuildOnly) {
  {
    LibraryLookupMemo memo;
    EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
    EXPECT_FALSE(LibraryFileExists(At("nolib/a.lib")));
    EXPECT_FALSE(LibraryFileExists(At("nolib/b.lib")));  // the folder is known to be missing
    EXPECT_EQ(Length("lib/rt_int.lib"), 4u);
    WriteBytes(At("lib/rt_long.lib"), "long\n");
    std::filesystem::create_directories(At("nolib"));
    WriteBytes(At("nolib/b.lib"), "b\n");
    WriteBytes(At("lib/rt_int.lib"), "int int\n");
    EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
    EXPECT_FALSE(LibraryFileExists(At("nolib/b.lib")));
    EXPECT_EQ(Length("lib/rt_int.lib"), 4u);
  }
  EXPECT_TRUE(LibraryFileExists(At("lib/rt_long.lib")));
  EXPECT_TRUE(LibraryFileExists(At("nolib/b.lib")));
  EXPECT_EQ(Length("lib/rt_int.lib"), 8u);
  WriteBytes(At("lib/rt_int.lib"), "int\n");
  EXPECT_EQ(Length("lib/rt_int.lib"), 4u);
}

// An index file the build writes is seen at once, and so is every later
// write of it; what else was remembered is asked again.
TEST_F(LibraryLookupMemoTest, FileWrittenDuringTheBuildIsSeen) {
  LibraryLookupMemo memo;
  EXPECT_FALSE(LibraryFileExists(At("lib/rt_int.MD1")));
  EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
  WriteBytes(At("lib/rt_long.lib"), "long\n");
  WriteThroughLibrary("lib/rt_int.MD1", "index");
  EXPECT_TRUE(LibraryFileExists(At("lib/rt_int.MD1")));
  EXPECT_TRUE(LibraryFileExists(At("LIB/RT_INT.md1")));
  EXPECT_EQ(Length("lib/rt_int.MD1"), 5u);
  EXPECT_TRUE(LibraryFileExists(At("lib/rt_long.lib")));
  WriteThroughLibrary("lib/rt_int.MD1", "longer index");
  EXPECT_EQ(Length("lib/rt_int.MD1"), 12u);
  std::string bytes;
  EXPECT_EQ(ReadLibraryFile(At("LIB/rt_int.md1"), &bytes), FileReadStatus::kRead);
  EXPECT_EQ(bytes, "longer index");
  WriteThroughLibrary("lib/rt_int.MD1", "third");
  EXPECT_EQ(ReadLibraryFile(At("LIB/rt_int.md1"), &bytes), FileReadStatus::kRead);
  EXPECT_EQ(bytes, "third");
}

// The session reset forgets the answers, and a closed build's answers are
// not seen by the next build.
TEST_F(LibraryLookupMemoTest, ResetAndNextBuildAskAgain) {
  struct Case {
    const char* name;
    void (*between)(std::unique_ptr<LibraryLookupMemo>&);
  };
  const Case cases[] = {
      {"session reset", [](std::unique_ptr<LibraryLookupMemo>&) { ResetCompileSession(); }},
      {"next build",
       [](std::unique_ptr<LibraryLookupMemo>& memo) {
         memo.reset();
         memo = std::make_unique<LibraryLookupMemo>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(At("lib/rt_long.lib"));
    auto memo = std::make_unique<LibraryLookupMemo>();
    EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
    EXPECT_EQ(Length("lib/rt_int.lib"), 4u);
    WriteBytes(At("lib/rt_long.lib"), "long\n");
    WriteBytes(At("lib/rt_int.lib"), "int int\n");
    c.between(memo);
    EXPECT_TRUE(LibraryFileExists(At("lib/rt_long.lib")));
    EXPECT_EQ(Length("lib/rt_int.lib"), 8u);
    WriteBytes(At("lib/rt_int.lib"), "int\n");
  }
}

// The BIOS step and the program of one build share the answers: the resets
// between their compiles keep them.
TEST_F(LibraryLookupMemoTest, AnswersHoldAcrossTheStepsOfABuild) {
  for (StateLife life : {StateLife::kCompile, StateLife::kBuild}) {
    SCOPED_TRACE(static_cast<int>(life));
    std::filesystem::remove(At("lib/rt_long.lib"));
    WriteBytes(At("lib/rt_int.lib"), "int\n");
    LibraryLookupMemo memo;
    EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
    EXPECT_EQ(Length("lib/rt_int.lib"), 4u);
    WriteBytes(At("lib/rt_long.lib"), "long\n");
    WriteBytes(At("lib/rt_int.lib"), "int int\n");
    ResetCompileSession(life);
    EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
    EXPECT_EQ(Length("lib/rt_int.lib"), 4u);
  }
}

// A whole-file read within a build finds what the lookups find, as spelled or
// without regard to case, and remembers where the file is.
TEST_F(LibraryLookupMemoTest, WholeFileReadsFindWhatLookupsFind) {
  struct Case {
    const char* spelled;
    const char* bytes;  // null when nothing is found
  };
  const Case cases[] = {
      {"lib/rt_int.lib", "int\n"},
      {"LIB/RT_INT.LIB", "int\n"},
      {"lib\\rt_int.lib", "int\n"},
      {"lib/rt_long.lib", nullptr},
      {"nolib/rt_int.lib", nullptr},
  };
  for (bool inBuild : {false, true}) {
    std::unique_ptr<LibraryLookupMemo> memo = inBuild ? std::make_unique<LibraryLookupMemo>() : nullptr;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.spelled) + (inBuild ? " in a build" : ""));
      std::string bytes = "left over";
      FileReadStatus read = ReadLibraryFile(At(c.spelled), &bytes);
      EXPECT_EQ(read, c.bytes != nullptr ? FileReadStatus::kRead : FileReadStatus::kMissing);
      EXPECT_EQ(bytes, c.bytes != nullptr ? c.bytes : "");
      EXPECT_EQ(LibraryFileExists(At(c.spelled)), c.bytes != nullptr);
    }
  }
}

// Memos nest: the answers are held until the outermost one closes.
TEST_F(LibraryLookupMemoTest, NestedMemosEndWithTheOutermost) {
  auto outer = std::make_unique<LibraryLookupMemo>();
  {
    LibraryLookupMemo inner;
    EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
  }
  WriteBytes(At("lib/rt_long.lib"), "long\n");
  EXPECT_FALSE(LibraryFileExists(At("lib/rt_long.lib")));
  outer.reset();
  EXPECT_TRUE(LibraryFileExists(At("lib/rt_long.lib")));
}

// A library's text read within a build is read again after it when the file changed.
TEST_F(LibraryLookupMemoTest, SharedTextIsReadAgainAfterTheBuild) {
  {
    LibraryLookupMemo memo;
    std::shared_ptr<const LibraryText> text = SharedLibraryText(At("lib/rt_int.lib"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->plain, "int\n");
  }
  WriteBytes(At("lib/rt_int.lib"), "int int\n");
  std::shared_ptr<const LibraryText> text = SharedLibraryText(At("lib/rt_int.lib"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->plain, "int int\n");
}

// A library's text shared in a build is read again, under each spelling, once
// the build writes the file through the library side, and in the next build
// when the file changed between the two.
TEST_F(LibraryLookupMemoTest, SharedTextIsReadAgainWhenTheBuildCannotHaveSeenTheChange) {
  struct Case {
    const char* name;
    void (*change)(const std::string& file, std::unique_ptr<LibraryLookupMemo>&);
  };
  const Case cases[] = {
      {"written within the build",
       [](const std::string& file, std::unique_ptr<LibraryLookupMemo>&) {
         std::FILE* out = OpenLibraryFile(file, "wb");
         ASSERT_NE(out, nullptr);
         std::fputs("int int\n", out);
         std::fclose(out);
       }},
      {"changed between builds",
       [](const std::string& file, std::unique_ptr<LibraryLookupMemo>& memo) {
         memo.reset();
         WriteBytes(file, "int int\n");
         memo = std::make_unique<LibraryLookupMemo>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCompileSession();
    WriteBytes(At("lib/rt_int.lib"), "int\n");
    auto memo = std::make_unique<LibraryLookupMemo>();
    std::shared_ptr<const LibraryText> first = SharedLibraryText(At("lib/rt_int.lib"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SharedLibraryText(At("LIB/RT_INT.LIB")), first);
    EXPECT_EQ(SharedLibraryText(At("lib/rt_int.lib")), first);
    c.change(At("lib/rt_int.lib"), memo);
    for (const char* spelled : {"lib/rt_int.lib", "LIB/RT_INT.LIB"}) {
      std::shared_ptr<const LibraryText> again = SharedLibraryText(At(spelled));
      ASSERT_NE(again, nullptr) << spelled;
      EXPECT_EQ(again->plain, "int int\n") << spelled;
    }
  }
}

// The texts of several files are shared while each file stays as it was; a
// changed or removed file is read again, and a new session reads every file again.
TEST_F(LibraryLookupMemoTest, SharedTextsOfSeveralFilesLastUntilTheirFileChanges) {
  WriteBytes(At("lib/rt_long.lib"), "long\n");
  std::shared_ptr<const LibraryText> first = SharedLibraryText(At("lib/rt_int.lib"));
  std::shared_ptr<const LibraryText> other = SharedLibraryText(At("lib/rt_long.lib"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(SharedLibraryText(At("lib/rt_int.lib")), first);
  EXPECT_EQ(SharedLibraryText(At("lib/rt_long.lib")), other);

  WriteBytes(At("lib/rt_long.lib"), "long long\n");
  std::shared_ptr<const LibraryText> changed = SharedLibraryText(At("lib/rt_long.lib"));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->plain, "long long\n");
  EXPECT_EQ(other->plain, "long\n");  // a holder keeps the text it was given
  EXPECT_EQ(SharedLibraryText(At("lib/rt_int.lib")), first);

  std::filesystem::remove(At("lib/rt_long.lib"));
  EXPECT_EQ(SharedLibraryText(At("lib/rt_long.lib")), nullptr);
  EXPECT_EQ(SharedLibraryText(At("lib/rt_int.lib")), first);

  ResetCompileSession();
  std::shared_ptr<const LibraryText> again = SharedLibraryText(At("lib/rt_int.lib"));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->plain, "int\n");
}

}  // namespace
