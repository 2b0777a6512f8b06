// Description blocks as read from library files: the lines shown and the text
// parsed, whatever the line ends; and every block of the target libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "compcore/funcdesc/description_block.h"
#include "compcore/funcdesc/description_index.h"
#include "compcore/funcdesc/func_description.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/platform/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks the path from a library file's description comment to the parsed result:
// SplitDescriptionBlock turns raw bytes into lines to show and a text to parse, and
// FuncDescription reads that text. The first tests use small literal blocks with different line
// ends. The others index a copy of the target libraries and go through the real descriptions, so
// they also check the libraries themselves: a function added there without a complete description
// makes them fail.
TEST(DescriptionBlockText, LineEndsOfEveryKind) {
  // LF, CR LF and a last line without an end: no character of a line is lost.
  const struct {
    const char* what;
    const char* bytes;
  } kCases[] = {
      {"LF", "\n\nf\nSYNTAX: int f(int a);\nEND */\n"},
      {"CR LF", "\r\n\r\nf\r\nSYNTAX: int f(int a);\r\nEND */\r\n"},
      {"no end on the last", "f\nSYNTAX: int f(int a);\nEND */"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DescriptionBlock block = SplitDescriptionBlock(c.bytes);
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_EQ(block.lines[0], "f");
    EXPECT_EQ(block.lines[1], "SYNTAX: int f(int a);");
    // Each line is followed by two line feeds in the parsed text, whatever ended it in the file.
    // The blank lines at the start and the closing line with the comment's end are left out.
    EXPECT_EQ(block.text, "f\n\nSYNTAX: int f(int a);\n\n");
    FuncDescription d(block.text);
    EXPECT_EQ(d.syntax, "int f(int a);");
  }
}

TEST(DescriptionBlockText, OneLineIsShownButNotParsed) {
  DescriptionBlock block = SplitDescriptionBlock("f */\n");
  ASSERT_EQ(block.lines.size(), 1u);
  // With a single line the comment's end stays in the line shown, whereas in longer blocks the
  // closing line is dropped.
  EXPECT_EQ(block.lines[0], "f */");
  EXPECT_EQ(block.text, "");
  EXPECT_TRUE(SplitDescriptionBlock("").lines.empty());
}

TEST(DescriptionBlockText, NoEntryIsAFileError) {
  try {
    LoadDescriptionBlock(nullptr);
    // Reached only if nothing was thrown. An exception of another type passes the handler below
    // and fails the test as well.
    FAIL() << "no error";
  } catch (const xFileOpen& e) {
    EXPECT_EQ(e.fileName(), "");
  }
}

// The target libraries indexed from a copy of target/, as a program finds them.
class TargetDescriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(VEK_SOURCE_DIR) / "target", scratch_.path(), fs::copy_options::recursive);
    // Saved before the change of directory below, because TearDown has to go back there.
    previous_ = fs::current_path();
    fs::current_path(scratch_.path());
    host_.programDir = scratch_.path();
    host_.libDirFile = "Lib.dir";
    // Clears what an earlier test may have left before the new host is set and the index is built.
    ResetCompileSession();
    SetLibraryHost(&host_);
    ASSERT_TRUE(EnsureDescriptionIndex());
  }
  void TearDown() override {
    // The session is reset while the host is still set, and the host is withdrawn before the
    // fixture that owns it is destroyed. Leaving the scratch directory comes before its removal,
    // since some systems refuse to remove a current directory.
    ResetCompileSession();
    SetLibraryHost(nullptr);
    fs::current_path(previous_);
  }

  TempDir scratch_;
  fs::path previous_;
  DefaultLibraryHost host_;
};

TEST_F(TargetDescriptions, EveryBlockParsesWhole) {
  std::vector<DescribedFunction> all = ListDescriptions();
  // Without a lower bound an empty index would pass, because the loop would check nothing.
  ASSERT_GT(all.size(), 50u);
  for (const DescribedFunction& f : all) {
    SCOPED_TRACE(f.text);
    KModEntry* entry = FindDescriptionEntry(f.text);
    ASSERT_NE(entry, nullptr);
    DescriptionBlock block = LoadDescriptionBlock(entry);
    FuncDescription d(block.text);
    EXPECT_EQ(d.abandonedPrototypes, 0u);
    EXPECT_EQ(d.droppedParameterSections, 0u);
    EXPECT_EQ(d.name, f.name);
    EXPECT_TRUE(d.returnType.has_value());
    EXPECT_TRUE(d.description.has_value() && !d.description->empty());
    // Only a void function may leave out its return value section.
    EXPECT_TRUE(d.returnValue.has_value() || d.returnType == "void");
    // Every named parameter is described.
    for (const Parameter& p : d.parameters()) {
      // Parameters without a name, such as an ellipsis, need no description.
      if (!p.name().empty()) {
        EXPECT_FALSE(p.description().empty()) << p.name();
      }
    }
    // The lines shown start with the name and end before the comment's end.
    ASSERT_FALSE(block.lines.empty());
    // A reverse search limited to position 0 finds the name only at the very start of the line, so
    // 0 means that the line begins with it.
    EXPECT_EQ(block.lines.front().rfind(f.name, 0), 0u);
    EXPECT_EQ(block.lines.back().find("*/"), std::string::npos);
  }
}

TEST_F(TargetDescriptions, EveryPublicFunctionIsDescribed) {
  // The libraries a program uses; a name ending in '_' is a helper of its library.
  const std::set<std::string> kPublic = {"string.lib", "ctype.lib", "stdlib.lib", "stdio.lib",
                                         "math.lib",   "timing.lib", "xmem.lib"};
  int checked = 0;
  for (auto* lib = gModuleMaster->libraries.First(); lib != nullptr; lib = lib->next) {
    const KLibEntry& library = *lib->element;
    if (kPublic.count(fs::path(library.filePath).filename().string()) == 0) continue;
    for (auto* node = library.modules.First(); node != nullptr; node = node->next) {
      node->element->names.ForEach([&](KxString* name) {
        std::string n = name->c_str();
        // Leaves the lambda for this name only; the walk goes on with the next one.
        if (n.empty() || n.back() == '_') return;
        ++checked;
        KModEntry* entry = FindDescriptionEntry(n);
        EXPECT_NE(entry, nullptr) << n << " has no description";
        if (entry != nullptr) {
          // The lookup uses the bare name, so it could find a function of the same name in another
          // library; the owner must be the library being walked.
          EXPECT_EQ(entry->owner->filePath, library.filePath) << n;
        }
      });
    }
  }
  EXPECT_GT(checked, 50);
}

TEST_F(TargetDescriptions, ListOfOneLibrary) {
  // The library is given without its extension and in capitals, and still selects string.lib.
  std::vector<DescribedFunction> strings = ListDescriptions("STRING");
  ASSERT_FALSE(strings.empty());
  std::set<std::string> names;
  for (const DescribedFunction& f : strings) {
    EXPECT_TRUE(LibraryNameMatches(f.library, "string.lib"));
    EXPECT_EQ(f.text, f.name + " in " + f.library);
    names.insert(f.name);
  }
  EXPECT_EQ(names.count("strcpy"), 1u);
  EXPECT_EQ(names.count("printf"), 0u);
  // A name cut off inside the extension matches nothing, so the filter does not work by prefix.
  EXPECT_EQ(ListDescriptions("string.l").size(), 0u);
}

}  // namespace
