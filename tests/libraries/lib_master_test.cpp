// The masters and the library directory file: which module declares a name,
// where a function is described, and what a reading of the directory changes.
#include "compcore/libraries/lib_master.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/library_file.h"
#include "image/map_file.h"
#include "resources/message_names.h"
#include "support/xerr.h"
#include "tests/libraries/library_test_support.h"

namespace {

// Follows libraries from the directory file into the module and description masters, and from
// there to the lookups a compile makes. ReadDirectory fills both masters with library entries;
// module names become findable only after RegisterModules, while descriptions can be searched
// straight after the reading. The masters are global and keep their entries between readings, so
// many tests read twice and check which entries, registrations and indexes survive. Failures are
// observed through the diagnostics that the fixture records, and a replaceable host supplies the
// program directory and editor state.
std::vector<std::string> LibraryFiles(KLibMaster* master) {
  std::vector<std::string> files;
  for (auto* node = master->libraries.First(); node != nullptr; node = node->next)
    files.push_back(fs::path(node->element->filePath).lexically_relative(fs::current_path()).string());
  return files;
}

// A null library in ModName means that the name may come from any registered library.
KModEntry* Declaring(const char* name) { return gModuleMaster->FindModule(ModName{KxString(name), nullptr}); }

// Gives the name at the head of the module's list, which must hold at least one.
std::string FirstName(const KModEntry* module) { return module->names.Peek()->c_str(); }

class MasterTest : public LibraryTest {};

TEST_F(MasterTest, TheDirectoryListsLibrariesInItsOrder) {
  ReadDirectory();
  const std::vector<std::string> expected = {"mylib.lib", "mathx.lib", "sub/strings.lib"};
  EXPECT_EQ(LibraryFiles(gModuleMaster), expected);
  EXPECT_EQ(LibraryFiles(gDescriptionMaster), expected);
  // The lookup takes a name without folder or extension and in either case. The entry keeps an
  // upper-case path beside filePath, which keeps the spelling on disk.
  KLibEntry* mylib = ModuleLibrary("MYLIB");
  ASSERT_NE(mylib, nullptr);
  EXPECT_STREQ(mylib->path.c_str(), UpperCasePath(Path("mylib.lib").string()).c_str());
  EXPECT_EQ(mylib->modules.Count(), 2);
  EXPECT_TRUE(diag_.Of("box").empty());
  // The name hashes are sized once for 1021 requested buckets.
  EXPECT_EQ(gModuleMaster->names.BucketCount(), 2039);
  EXPECT_EQ(gDescriptionMaster->names.BucketCount(), 2039);
}

TEST_F(MasterTest, ModuleNamesAreRegisteredOnlyForUsedLibraries) {
  ReadDirectory();
  // Reading the directory indexes the modules but registers none of their names.
  EXPECT_EQ(Declaring("foo"), nullptr);
  ModuleLibrary("mylib")->RegisterModules(*gModuleMaster, true);
  ModuleLibrary("mathx")->RegisterModules(*gModuleMaster, true);
  const struct {
    const char* name;
    const char* library;
    const char* firstName;
  } cases[] = {{"foo", "mylib.lib", "foo"},
               {"baz", "mylib.lib", "foo"},
               {"qux", "mylib.lib", "qux"},
               {"cube", "mathx.lib", "square"},
               {"twice", "mathx.lib", "twice"}};
  for (const auto& c : cases) {
    KModEntry* module = Declaring(c.name);
    ASSERT_NE(module, nullptr) << c.name;
    EXPECT_EQ(fs::path(module->owner->filePath).filename(), c.library) << c.name;
    EXPECT_EQ(FirstName(module), c.firstName) << c.name;
  }
  EXPECT_EQ(Declaring("FOO"), nullptr);  // names keep their case
  // strings.lib is listed in the directory but was not registered, so nothing of it may be found.
  EXPECT_EQ(Declaring("str_len"), nullptr);
  // Under a particular library only that library's registration matches.
  EXPECT_EQ(gModuleMaster->FindModule(ModName{KxString("foo"), ModuleLibrary("mathx")}), nullptr);
  EXPECT_NE(gModuleMaster->FindModule(ModName{KxString("foo"), ModuleLibrary("mylib")}), nullptr);
}

TEST_F(MasterTest, ClearLinkedFlagsKeepsTheRegistrations) {
  ReadDirectory();
  KLibEntry* mylib = ModuleLibrary("mylib");
  mylib->RegisterModules(*gModuleMaster, true);
  KModEntry* before = Declaring("bar");
  before->flags |= kModLinked;
  // One flag is set on the module and one on its library, since the clearing has to reach both
  // levels.
  mylib->flags |= kLibHeadersInUse;
  ClearLinkedFlags();
  // The same pointer shows that the entry was kept and not registered anew.
  EXPECT_EQ(Declaring("bar"), before);
  EXPECT_EQ(before->flags & kModLinked, 0);
  EXPECT_EQ(mylib->flags, 0);
}

TEST_F(MasterTest, ANameDeclaredTwiceIsFatal) {
  WriteFile("lib.dir", "dup.lib\n");
  WriteFile("dup.lib", "/*** beginheader foo */\n/*** endheader */\n/*** beginheader foo */\n/*** endheader */\n");
  ReadDirectory();
  // The fatal message is recorded and then leaves as an exception, so the registration does not
  // return to its caller.
  EXPECT_THROW(ModuleLibrary("dup")->RegisterModules(*gModuleMaster, true), xCCErrOvflo);
  auto fatal = diag_.Of("fatal", kMsgNameRegisteredTwice);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].line, 1);
  EXPECT_NE(fatal[0].text.find("foo"), std::string::npos);
}

TEST_F(MasterTest, ALibraryUsedAgainInTheNextCompileRegistersWithoutAClash) {
  ReadDirectory();
  KLibEntry* mylib = ModuleLibrary("mylib");
  mylib->RegisterModules(*gModuleMaster, true);
  KModEntry* before = Declaring("bar");
  ClearLinkedFlags();
  // The names still point to these very modules from the first round. That is no clash, unlike two
  // different modules that declare one name.
  EXPECT_NO_THROW(mylib->RegisterModules(*gModuleMaster, true));
  EXPECT_TRUE(diag_.Of("fatal", kMsgNameRegisteredTwice).empty());
  EXPECT_EQ(Declaring("bar"), before);
}

TEST_F(MasterTest, TwoUsedLibrariesDeclaringOneNameAreFatal) {
  WriteFile("lib.dir", "mylib.lib\nother.lib\n");
  WriteFile("other.lib", "/*** beginheader qux */\n/*** endheader */\n");
  ReadDirectory();
  ModuleLibrary("mylib")->RegisterModules(*gModuleMaster, true);
  // mylib already holds qux, so the second library fails although it is free of duplicates itself.
  EXPECT_THROW(ModuleLibrary("other")->RegisterModules(*gModuleMaster, true), xCCErrOvflo);
  EXPECT_EQ(diag_.Of("fatal", kMsgNameRegisteredTwice).size(), 1u);
}

TEST_F(MasterTest, FindDescription) {
  ReadDirectory();
  // One path is in capitals and the other as on disk; both must match, so the path behind " in "
  // is compared without regard to case.
  std::string mylib = UpperCasePath(Path("mylib.lib").string());
  std::string mathx = Path("mathx.lib").string();
  KModEntry* entry = nullptr;
  // A bare name succeeds only when exactly one library describes it. The addition " in path"
  // limits the search to one library, which settles foo but makes square in mylib fail.
  const struct {
    std::string text;
    bool found;
    const char* library;  // of the entry found
  } cases[] = {
      {"square", true, "mathx.lib"},
      {"foo", false, nullptr},  // described by two libraries
      {"foo in " + mylib, true, "mylib.lib"},
      {"foo in " + mathx, true, "mathx.lib"},
      {"square in " + mylib, false, nullptr},
      {"nothing", false, nullptr},
      {"", false, nullptr},
      {"   ", false, nullptr},
  };
  for (const auto& c : cases) {
    // An entry left from the case before could otherwise pass for the result of this one.
    entry = nullptr;
    EXPECT_EQ(FindDescription(c.text.c_str(), &entry, nullptr), c.found) << c.text;
    if (c.library != nullptr) {
      ASSERT_NE(entry, nullptr) << c.text;
      EXPECT_EQ(fs::path(entry->owner->filePath).filename(), c.library) << c.text;
      // Cutting at the first blank removes the " in path" part; a text without a blank is compared
      // whole.
      EXPECT_EQ(FirstName(entry), c.text.substr(0, c.text.find(' '))) << c.text;
    }
  }
  // The third argument narrows the search just as " in path" does within the text, so the
  // ambiguous foo is found.
  EXPECT_TRUE(FindDescription("foo", &entry, mylib.c_str()));
  EXPECT_FALSE(FindDescription(nullptr, &entry, nullptr));
}

class TextCollector : public DescriptionList {
 public:
  void AddText(const char* text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

TEST_F(MasterTest, TheMapShowsNamesOfEncryptedFilesThatHaveADescription) {
  ReadDirectory();
  // Every source file now counts as encrypted, so a name reaches the map only through its
  // description. FindDescription decides: one match shows the name, none or several give ####.
  gMapEncryptedFileHook = [](const std::string&) { return true; };
  for (const char* name : {"square", "foo", "nothing"}) AddMapSymbol(MapSymbol{0xC000, 2, name, "x.c", 1, "int"});
  const std::string map = MapFileText(MapSegments{});
  EXPECT_NE(map.find("   square "), std::string::npos);
  EXPECT_EQ(map.find("   foo "), std::string::npos);  // two descriptions: none is the one
  EXPECT_EQ(map.find("   nothing "), std::string::npos);
  EXPECT_NE(map.find("   #### "), std::string::npos);
}

TEST_F(MasterTest, EnumeratedDescriptionsAreFoundBack) {
  ReadDirectory();
  TextCollector list;
  EnumDescriptions(list);
  // Bare foo is refused in this directory because two libraries describe it, so the listed texts
  // must carry enough to tell them apart. Each has to lead back through FindDescription.
  ASSERT_EQ(list.texts.size(), 3u);  // foo twice, square
  for (const auto& text : list.texts) {
    KModEntry* entry = nullptr;
    EXPECT_TRUE(FindDescription(text.c_str(), &entry, nullptr)) << text;
  }
}

TEST_F(MasterTest, DirectoryEntries) {
  // Star lines and blank lines are skipped, the tab before the semicolon is dropped, a missing
  // extension becomes .lib and a backslash works as a folder separator.
  WriteFile("lib.dir", "* comment\n\r\n\nmylib\t; default extension\nsub\\strings.lib ;blank kept\nnone.lib\n" +
                           std::string(300, 'q') + "\n");
  ReadDirectory();
  EXPECT_EQ(LibraryFiles(gModuleMaster), (std::vector<std::string>{"mylib.lib", "sub/strings.lib"}));
  auto boxes = diag_.Of("box");
  ASSERT_EQ(boxes.size(), 3u);  // none.lib, and the long line in two pieces
  EXPECT_NE(boxes[0].text.find("none.lib"), std::string::npos);
  // A line is taken in pieces of at most 254 characters, so 300 letters give two names, of 254 and
  // 46, and each is reported as not found.
  EXPECT_NE(boxes[1].text.find(std::string(254, 'q')), std::string::npos);
  EXPECT_NE(boxes[2].text.find(std::string(46, 'q')), std::string::npos);
  EXPECT_EQ(boxes[2].text.find(std::string(47, 'q')), std::string::npos);
}

TEST_F(MasterTest, EntriesSpelledInAnotherCaseFindTheirFiles) {
  WriteFile("lib.dir", "MYLIB.LIB\nSUB\\STRINGS\n");
  ReadDirectory();
  EXPECT_EQ(LibraryFiles(gModuleMaster), (std::vector<std::string>{"mylib.lib", "sub/strings.lib"}));
  EXPECT_EQ(ModuleLibrary("mylib")->modules.Count(), 2);
  // The cache is written beside the library under the spelling found on disk, not the capitals of
  // the directory line.
  EXPECT_TRUE(fs::exists(Path("sub/strings.MD1")));
}

TEST_F(MasterTest, ABlankBeforeTheCommentStaysInTheNameLookedFor) {
  WriteFile("lib.dir", "spaced.lib ;x\n");
  WriteFile("spaced.lib ", "/*** beginheader withblank */\n/*** endheader */\n");
  WriteFile("spaced.lib", "/*** beginheader without */\n/*** endheader */\n");
  ReadDirectory();
  ASSERT_EQ(gModuleMaster->libraries.Count(), 1);
  // Both files exist, so the result shows that the name with its blank is tried first. The entry
  // in the test above falls back to the name without it.
  EXPECT_EQ(gModuleMaster->libraries.Peek()->filePath, Path("spaced.lib ").string());
}

TEST_F(MasterTest, HasFileChanged) {
  SetFileTime("mylib.lib", 5000);
  // A result of 1 means changed, and the time passed in is brought up to that of the file. A file
  // that cannot be found also counts as changed but leaves the time alone.
  const struct {
    std::string path;
    u32 before;
    int changed;
    u32 after;
  } cases[] = {
      {Path("mylib.lib").string(), 5000, 0, 5000},
      {Path("mylib.lib").string(), 4999, 1, 5000},
      {Path("mylib.lib").string(), 0, 1, 5000},
      {Path("missing.lib").string(), 1234, 1, 1234},
      {"", 1234, 1, 1234},
  };
  for (const auto& c : cases) {
    u32 time = c.before;
    EXPECT_EQ(HasFileChanged(c.path, &time), c.changed) << c.path << " " << c.before;
    EXPECT_EQ(time, c.after) << c.path << " " << c.before;
  }
}

TEST_F(MasterTest, OnlyCommentsGiveEmptyLists) {
  WriteFile("lib.dir", "* one\n\n*two\r\n\n");
  ReadDirectory();
  EXPECT_TRUE(gModuleMaster->libraries.IsEmpty());
  EXPECT_TRUE(gDescriptionMaster->libraries.IsEmpty());
}

// Readings in one build find the entries the file lists at each reading, and
// a later build looks again for what an earlier one did not find.
TEST_F(MasterTest, EveryReadingFindsTheEntriesListedThen) {
  // Counts messages about later.lib since the test began. The record is not cleared between
  // readings, so the number grows only when a reading misses the file again.
  auto notFound = [this] {
    int count = 0;
    for (const RecordedDiagnostic& d : diag_.Of("box")) count += d.text.find("later.lib") != std::string::npos;
    return count;
  };
  const std::string listed = ReadFile("lib.dir");
  {
    // Lookups are remembered while this object lives. The block ends before the library is
    // created, so the memory of the miss ends with it.
    LibraryLookupMemo build;
    ReadDirectory();
    EXPECT_EQ(notFound(), 0);
    WriteFile("lib.dir", "later.lib\n" + listed);
    ReadDirectory();
    EXPECT_EQ(notFound(), 1) << "an entry put in front of the ones found before";
  }
  WriteFile("later.lib", "");
  LibraryLookupMemo nextBuild;
  ReadDirectory();
  // Still 1: the third reading found the file and added no message.
  EXPECT_EQ(notFound(), 1) << "an entry made after the build that missed it";
}

// A library the directory lists again, by the same name or another spelling
// of its path, is the one listed first: indexed once however many times it is
// named (every copy's modules would share the name hash's chains, making the
// reading quadratic in the count), and a later reading of the unchanged
// directory walks the same libraries, a changed one indexed again once.
TEST_F(MasterTest, ALibraryListedManyTimesIsIndexedOnce) {
  std::string again;
  // Twenty more lines for each of two libraries; the counts must stay at the three distinct ones.
  for (int i = 0; i < 40; ++i) again += i % 2 == 0 ? "mylib.lib\n" : "mathx.lib\n";
  WriteFile("lib.dir", ReadFile("lib.dir") + again);
  ReadDirectory();
  EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
  EXPECT_EQ(gDescriptionMaster->libraries.Count(), 3);
  KLibEntry* mylib = ModuleLibrary("mylib");
  KLibEntry* mathx = ModuleLibrary("mathx");
  WriteFile("mylib.lib", "/*** beginheader fresh */\n/*** endheader */\n");
  SetFileTime("mylib.lib", FileTime("mylib.lib") + 100);
  // Clearing the record leaves only the messages of the second reading to be counted.
  diag_.all.clear();
  ReadDirectory();
  EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
  // The library entry itself is kept and only its module list is replaced, so pointers to the
  // entry outlast a change of the file.
  EXPECT_EQ(ModuleLibrary("mylib"), mylib);
  EXPECT_EQ(ModuleLibrary("mathx"), mathx);
  EXPECT_EQ(FirstName(mylib->modules.Peek()), "fresh");
  int reindexed = 0;
  for (const auto& d : diag_.Of("status")) reindexed += d.text.find("indexing it again") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reindexed, 1);
}

TEST_F(MasterTest, AMissingDirectoryFileChangesNothing) {
  ReadDirectory();
  ModuleLibrary("mylib")->RegisterModules(*gModuleMaster, true);
  host_.libDirFile = "absent.dir";
  // The result 1 reports that no directory file was read. The masters keep both their libraries
  // and the names registered before.
  EXPECT_EQ(ReadLibraryDirectory(root_.string()), 1);
  EXPECT_NE(Declaring("foo"), nullptr);
  EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
}

TEST_F(MasterTest, TheDirectoryFileIsFoundInTheProgramDirectory) {
  fs::create_directories(Path("elsewhere"));
  // The new working folder has no lib.dir, so the file and its libraries come from the program
  // directory, while gLibBaseDir still records the working folder.
  fs::current_path(Path("elsewhere"));
  ReadDirectory();
  EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
  EXPECT_EQ(gLibBaseDir, Path("elsewhere").string());
}

TEST_F(MasterTest, AnUnchangedDirectoryReindexesOnlyChangedLibraries) {
  ReadDirectory();
  KLibEntry* mylib = ModuleLibrary("mylib");
  KLibEntry* mathx = ModuleLibrary("mathx");
  KModEntry* mathxFirst = mathx->modules.Peek();
  mylib->RegisterModules(*gModuleMaster, true);
  // mylib changes: its first module gains a name.
  WriteFile("mylib.lib", "/*** beginheader fresh */\n/*** endheader */\n");
  // Moving the time on by 100 seconds makes the change visible even if the rewrite falls within
  // the same second as the first reading.
  SetFileTime("mylib.lib", FileTime("mylib.lib") + 100);
  diag_.all.clear();
  ReadDirectory();
  EXPECT_EQ(ModuleLibrary("mylib"), mylib);
  EXPECT_EQ(ModuleLibrary("mathx"), mathx);
  // The same first module shows that mathx kept its index; mylib keeps only its library entry and
  // gets new modules.
  EXPECT_EQ(mathx->modules.Peek(), mathxFirst);  // not indexed again
  EXPECT_EQ(FirstName(mylib->modules.Peek()), "fresh");
  auto changed = diag_.Of("status");
  int reindexed = 0;
  for (const auto& d : changed) reindexed += d.text.find("indexing it again") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reindexed, 1);
  EXPECT_EQ(Declaring("foo"), nullptr);  // unregistered by the reading
}

TEST_F(MasterTest, ABiosCompileReindexesEverything) {
  // Counts the messages that begin with "Indexing " and then empties the record, so each step is
  // judged by its own reading.
  auto indexings = [this] {
    int count = 0;
    for (const auto& d : diag_.Of("status")) count += d.text.rfind("Indexing ", 0) == 0 ? 1 : 0;
    diag_.all.clear();
    return count;
  };
  // A BIOS compile indexes all three libraries again even though nothing changed, unless
  // compileBiosFirst is also set. The last step shows that returning to an ordinary compile costs
  // nothing.
  const struct {
    bool compilingBios, biosFirst;
    int indexed;
  } steps[] = {{false, false, 3}, {false, false, 0}, {true, false, 3}, {true, true, 0}, {false, false, 0}};
  for (const auto& step : steps) {
    host_.compilingBios = step.compilingBios;
    host_.compileBiosFirst = step.biosFirst;
    ReadDirectory();
    EXPECT_EQ(indexings(), step.indexed) << step.compilingBios << step.biosFirst;
    EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
  }
}

// The host throws an unexpected exception while the libraries are indexed.
class ThrowingHost : public DefaultLibraryHost {
 public:
  // The host is asked about each library while it is indexed. mathx is second in the directory, so
  // the failure comes when mylib is complete and strings.lib has not been reached.
  bool EditorHasUnsavedChanges(const std::string& path) const override {
    if (path.find("mathx") != std::string::npos) throw std::runtime_error("unexpected");
    return false;
  }
};

TEST_F(MasterTest, AnUnexpectedFailureLeavesTheMastersWholeAndIsReported) {
  ThrowingHost throwing;
  throwing.programDir = host_.programDir;
  throwing.libDirFile = host_.libDirFile;
  SetLibraryHost(&throwing);
  // The runtime_error does not pass through as it is: the reading turns it into xInternal for its
  // caller.
  EXPECT_THROW(ReadLibraryDirectory(root_.string()), xInternal);
  // The zero time keeps the broken reading from counting as done, so the next one does not take
  // the single library for the full list.
  EXPECT_EQ(gLibDirTime, 0u);
  EXPECT_EQ(gModuleMaster->libraries.Count(), 1);  // mylib, whole
  EXPECT_EQ(ModuleLibrary("mylib")->modules.Count(), 2);
  // The next reading indexes everything again.
  SetLibraryHost(&host_);
  ReadDirectory();
  EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
  EXPECT_EQ(gDescriptionMaster->libraries.Count(), 3);
}

TEST_F(MasterTest, AnEditorWithUnsavedChangesIsMentioned) {
  class EditingHost : public DefaultLibraryHost {
   public:
    bool EditorHasUnsavedChanges(const std::string& path) const override {
      return path.find("strings") != std::string::npos;
    }
  } editing;
  editing.programDir = host_.programDir;
  editing.libDirFile = host_.libDirFile;
  // The local host must not stay installed beyond this test, so host_ is put back right after the
  // reading.
  SetLibraryHost(&editing);
  ReadDirectory();
  SetLibraryHost(&host_);
  auto boxes = diag_.Of("box");
  ASSERT_FALSE(boxes.empty());
  // Unsaved changes bring a message but do not stop the work: the library is indexed from its file
  // and all three are present.
  EXPECT_NE(boxes[0].text.find("strings.lib"), std::string::npos);
  EXPECT_EQ(gModuleMaster->libraries.Count(), 3);
}

}  // namespace
