// The module scanner: positions and names of modules and descriptions, and
// the markers it refuses.
#include "compcore/libraries/lib_scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "compcore/libraries/library_diagnostics.h"
#include "resources/message_names.h"
#include "support/xerr.h"
#include "tests/libraries/library_test_support.h"

namespace {

using namespace std::string_literals;

// A copy of the fields the scanner sets in a KModEntry, held by value so that it stays usable
// after DropModules. The tests fill it in field order: header start, end and line, then body
// start, end and line, then names. Offsets are bytes in the file with the end exclusive, and lines
// count from 0.
struct Position {
  i32 headerStart, headerEnd;
  i16 headerLine;
  i32 bodyStart, bodyEnd;
  i16 bodyLine;
  std::vector<std::string> names;
};

Position PositionOf(const KModEntry& m) {
  Position p{m.headerStart, m.headerEnd, m.headerLine, m.bodyStart, m.bodyEnd, m.bodyLine, {}};
  m.names.ForEach([&](const KxString* name) { p.names.emplace_back(name->c_str()); });
  return p;
}

std::vector<Position> Positions(const KLibEntry& library) {
  std::vector<Position> all;
  for (auto* node = library.modules.First(); node != nullptr; node = node->next)
    all.push_back(PositionOf(*node->element));
  return all;
}

// Compares field by field, so that a failure names the entry and the offset that differ. A wrong
// count returns before the loop, since indexing would run past the shorter list. That return
// leaves only this helper, and the calling test goes on.
void ExpectPositions(const std::vector<Position>& actual, const std::vector<Position>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const Position& a = actual[i];
    const Position& e = expected[i];
    EXPECT_EQ(a.headerStart, e.headerStart) << "entry " << i;
    EXPECT_EQ(a.headerEnd, e.headerEnd) << "entry " << i;
    EXPECT_EQ(a.headerLine, e.headerLine) << "entry " << i;
    EXPECT_EQ(a.bodyStart, e.bodyStart) << "entry " << i;
    EXPECT_EQ(a.bodyEnd, e.bodyEnd) << "entry " << i;
    EXPECT_EQ(a.bodyLine, e.bodyLine) << "entry " << i;
    EXPECT_EQ(a.names, e.names) << "entry " << i;
  }
}

// Each test gets two entries of its own, owned through raw pointers and deleted in the destructor.
// One scan fills both lists. A test that scans several texts empties the lists it checks between
// them, or entries of an earlier text would be compared too.
class ScannerTest : public LibraryTest {
 protected:
  ScannerTest()
      : modules_(new KLibEntry(Path("x.lib").string())), descriptions_(new KLibEntry(Path("x.lib").string())) {}
  ~ScannerTest() override {
    delete modules_;
    delete descriptions_;
  }
  void Scan(const std::string& relative) { scanLibraryFile(Path(relative).string(), modules_, descriptions_); }
  // Overwrites the same scan.lib at each call, so only the last text exists on disk.
  void ScanText(const std::string& text) {
    WriteFile("scan.lib", text);
    Scan("scan.lib");
  }

  KLibEntry* modules_;
  KLibEntry* descriptions_;
};

// Header text starts after the beginheader comment and ends where the endheader line begins, which
// is also where the body starts: 39 to 51 are the 12 bytes of "int foo();" with CR LF. The second
// module has no header lines, so its start and end are both 218.
TEST_F(ScannerTest, TheWorkedLibraryGivesItsListedOffsets) {
  Scan("mylib.lib");
  ExpectPositions(Positions(*modules_),
                  {{39, 51, 1, 51, 193, 3, {"foo", "bar", "baz"}}, {218, 218, 10, 218, 247, 11, {"qux"}}});
  // A description uses only the body fields and one name. It starts on the line after its marker,
  // at 131, and lies inside the body of the first module, which also ends at 193.
  ExpectPositions(Positions(*descriptions_), {{0, 0, 0, 131, 193, 0, {"foo"}}});
  EXPECT_EQ(modules_->modificationTime, static_cast<u32>(FileTime("mylib.lib")));
  EXPECT_EQ(descriptions_->modificationTime, modules_->modificationTime);
}

TEST_F(ScannerTest, AnEncryptedLibraryGivesOffsetsInTheEncryptedFile) {
  const u8 key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  WriteFile("enc.lib", EncryptText(ReadFile("mylib.lib"), "enc", key));
  Scan("enc.lib");
  // The enciphered file places the text 20 bytes further on, so 39 becomes 59. Line numbers do not
  // move.
  const i32 shift = 4 + 16;
  ExpectPositions(Positions(*modules_), {{39 + shift, 51 + shift, 1, 51 + shift, 193 + shift, 3, {"foo", "bar", "baz"}},
                                         {218 + shift, 218 + shift, 10, 218 + shift, 247 + shift, 11, {"qux"}}});
  ExpectPositions(Positions(*descriptions_), {{0, 0, 0, 131 + shift, 193 + shift, 0, {"foo"}}});
}

// Commas, blanks, tabs and a lone asterisk separate names, and a name is cut to 32 characters.
// After "n1(int)" the rest of that line is dropped, n2 and the closing mark included, so the list
// goes on and takes n3 and n4 from the next line.
TEST_F(ScannerTest, HeaderNames) {
  const struct {
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"/*** beginheader a, b */\n/*** endheader */\n", {"a", "b"}},
      {"/*** BEGINHEADER up */\n/*** ENDHEADER */\n", {"up"}},
      {"/*** beginheader n1(int) , n2 */\nn3, n4 */\n/*** endheader */\n", {"n1", "n3", "n4"}},
      {"/*** beginheader p * q */\n/*** endheader */\n", {"p", "q"}},
      {"/*** beginheader dotted.name, _under9 */\n/*** endheader */\n", {"dotted.name", "_under9"}},
      {"/*** beginheader " + std::string(40, 'l') + " */\n/*** endheader */\n", {std::string(32, 'l')}},
      {"/*** beginheader\tt1,\tt2\t*/\n/*** endheader */\n", {"t1", "t2"}},
  };
  for (const auto& c : cases) {
    modules_->DropModules(*gModuleMaster);
    diag_.all.clear();
    // A fatal end of the scan is let pass because only the names are judged here. If no module was
    // kept, the names stay empty and the comparison fails.
    try {
      ScanText(c.text);
    } catch (const xCCErrOvflo&) {
    }
    auto positions = Positions(*modules_);
    std::vector<std::string> names;
    if (!positions.empty()) names = positions[0].names;
    EXPECT_EQ(names, c.names) << c.text;
  }
}

TEST_F(ScannerTest, ANameListOverTwoLines) {
  ScanText("// lead\n/*** beginheader one, two,\n three */\nint one;\n/*** endheader */\nbody\n");
  ExpectPositions(Positions(*modules_), {{45, 54, 2, 54, 77, 4, {"one", "two", "three"}}});
}

// The first body ends at 47, on the first byte of the next beginheader line. The second ends at
// 90, the size of the file, although its last line has no line end.
TEST_F(ScannerTest, ModulesMeetExactlyAndTheLastRunsToTheEnd) {
  std::string first = "/*** beginheader m1 */\nh1\n/*** endheader */\nb1\n";
  std::string second = "/*** beginheader m2 */\n/*** endheader */\nb2";
  ScanText(first + second);
  auto positions = Positions(*modules_);
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0].bodyEnd, static_cast<i32>(first.size()));
  EXPECT_EQ(positions[1].bodyEnd, static_cast<i32>((first + second).size()));
}

TEST_F(ScannerTest, NotMarkers) {
  // Each line just misses being a marker: a blank before it, two asterisks in place of three, and
  // a last word cut short.
  ScanText(" /*** beginheader no */\n/** beginheader no */\nint x;\n/* START FUNCTION DESCRIPTIO\n");
  EXPECT_TRUE(modules_->modules.IsEmpty());
  EXPECT_TRUE(descriptions_->modules.IsEmpty());
}

// One empty line between marker and name is passed over, but a blank before the name gives an
// empty name, and the entry is still made. The end takes in the closing line with its line end: 31
// + 2 + 9 + 4 = 46 in the first case.
TEST_F(ScannerTest, Descriptions) {
  const struct {
    const char* label;
    std::string text;
    std::string name;
    i32 end;  // -1: the end of the text
  } cases[] = {
      {"after an empty CR LF line", "/* START FUNCTION DESCRIPTION\r\n\r\nfn1 <L>\r\n*/\r\nafter\r\n", "fn1", 46},
      {"after an empty LF line", "/* START FUNCTION DESCRIPTION\n\nfn2 <L>\n**/\nafter\n", "fn2", 43},
      {"name cut to 51", "/* start function description\n" + std::string(60, 'd') + " */\n", std::string(51, 'd'), -1},
      {"blank before the name", "/* START FUNCTION DESCRIPTION\n  spaced\n*/\n", "", -1},
      {"comment never closes", "/* START FUNCTION DESCRIPTION\nopen\nmore\n", "open", -1},
      {"marker at the end", "/* START FUNCTION DESCRIPTION\n", "", -1},
  };
  for (const auto& c : cases) {
    descriptions_->DropModules(*gDescriptionMaster);
    ScanText(c.text);
    auto positions = Positions(*descriptions_);
    ASSERT_EQ(positions.size(), 1u) << c.label;
    EXPECT_EQ(positions[0].names, std::vector<std::string>{c.name}) << c.label;
    EXPECT_EQ(positions[0].bodyStart, static_cast<i32>(c.text.find('\n') + 1)) << c.label;
    EXPECT_EQ(positions[0].bodyEnd, c.end < 0 ? static_cast<i32>(c.text.size()) : c.end) << c.label;
  }
}

TEST_F(ScannerTest, TheLineCounterCountsEveryLineHelpersRead) {
  // A description (with an empty line) and a two-line endheader comment
  // before the module: its lines are counted.
  ScanText("/* START FUNCTION DESCRIPTION\n\nfn\n*/\n/*** beginheader m */\n/*** endheader\n*/\nbody\n");
  ExpectPositions(Positions(*modules_), {{59, 59, 4, 59, 82, 5, {"m"}}});
}

// These lines count from 1, unlike those in the entries. An unclosed header is reported at the
// last line of its beginheader comment, here 4, and not at the end of the file. Its module is not
// kept, while one completed before it is.
TEST_F(ScannerTest, MisplacedMarkersAreFatalAtTheirLine) {
  const struct {
    const char* text;
    int msgNo;
    int line;
    std::size_t modulesKept;
  } cases[] = {
      {"/*** beginheader a */\nx\n/*** beginheader b */\n", kMsgBeginHeaderInHeader, 3, 0},
      {"int x;\n/*** endheader */\n", kMsgEndHeaderOutsideHeader, 2, 0},
      {"/*** beginheader a */\n/*** endheader */\n/*** beginheader b,\nc */\nint b;\n", kMsgEndOfFileInHeader, 4, 1},
  };
  for (const auto& c : cases) {
    modules_->DropModules(*gModuleMaster);
    diag_.all.clear();
    EXPECT_THROW(ScanText(c.text), xCCErrOvflo) << c.text;
    auto fatal = diag_.Of("fatal");
    ASSERT_EQ(fatal.size(), 1u) << c.text;
    EXPECT_EQ(fatal[0].msgNo, c.msgNo) << c.text;
    EXPECT_EQ(fatal[0].line, c.line) << c.text;
    EXPECT_EQ(diag_.diagnosticFile, Path("scan.lib").string());
    EXPECT_EQ(modules_->modules.Count(), c.modulesKept) << c.text;
  }
}

TEST_F(ScannerTest, AFileThatCannotBeReadIsReportedAndGivesNoEntries) {
  // Neither a directory nor a FIFO is read (as empty, or without end).
  fs::create_directories(Path("dir.lib"));
  ASSERT_EQ(mkfifo(Path("fifo.lib").c_str(), 0600), 0);
  for (const char* name : {"missing.lib", "dir.lib", "fifo.lib"}) {
    diag_.all.clear();
    // A value no scan would leave by chance: finding it again shows that a failed scan does not
    // touch the time.
    modules_->modificationTime = 77;
    Scan(name);
    auto boxes = diag_.Of("box");
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].text, LibText(kMsgCannotOpenLibrary, Path(name).c_str())) << name;
    EXPECT_TRUE(modules_->modules.IsEmpty()) << name;
    EXPECT_TRUE(descriptions_->modules.IsEmpty()) << name;
    EXPECT_EQ(modules_->modificationTime, 77u) << name;
  }
}

// A library that cannot be read keeps its entry, with no modules, and does not stop the indexing
// of those listed after it.
TEST_F(ScannerTest, ADirectoryListedAsALibraryIsReportedWhenIndexed) {
  fs::create_directories(Path("folder.lib"));
  WriteFile("lib.dir", "folder.lib\nmylib.lib\n");
  ReadDirectory();
  auto boxes = diag_.Of("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, LibText(kMsgCannotOpenLibrary, Path("folder.lib").c_str()));
  ASSERT_NE(ModuleLibrary("folder"), nullptr);
  EXPECT_TRUE(ModuleLibrary("folder")->modules.IsEmpty());
  EXPECT_EQ(ModuleLibrary("mylib")->modules.Count(), 2u);
}

// Lines end with LF, CR LF or a CR alone and are of any length, as the line
// sources read them; a NUL byte is a blank. Plain and encrypted alike.
TEST_F(ScannerTest, LinesAreCountedAsTheLineSourcesSplitThem) {
  const struct {
    const char* label;
    std::string text;
    std::vector<Position> modules;
  } cases[] = {
      {"a long line", std::string(70000, 'z') + "\n/*** beginheader after */\n/*** endheader */\n",
       {{70027, 70027, 1, 70027, 70045, 2, {"after"}}}},
      {"CR alone", "/*** beginheader a */\rint a;\r/*** endheader */\rint a = 1;\r", {{22, 29, 0, 29, 58, 2, {"a"}}}},
      {"mixed", "x\r\n/*** beginheader m */\ry\n/*** endheader */\r\nz", {{25, 27, 1, 27, 47, 3, {"m"}}}},
      {"CR alone after a description and over an endheader comment",
       "/* START FUNCTION DESCRIPTION\r\rfn\r*/\r/*** beginheader m */\r/*** endheader\r*/\rbody\r",
       {{59, 59, 4, 59, 82, 5, {"m"}}}},
      {"a NUL in a name list", "/*** beginheader p,\0q */\nint p;\n/*** endheader */\n"s,
       {{25, 32, 0, 32, 50, 2, {"p", "q"}}}},
  };
  const u8 key[8] = {8, 6, 4, 2, 1, 3, 5, 7};
  for (bool encrypted : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (encrypted ? " (encrypted)" : ""));
      modules_->DropModules(*gModuleMaster);
      descriptions_->DropModules(*gDescriptionMaster);
      ScanText(encrypted ? EncryptText(c.text, "enc", key) : c.text);
      // Shifted on a copy, because the same cases serve both the plain and the encrypted pass.
      std::vector<Position> expected = c.modules;
      const i32 shift = encrypted ? 4 + 16 : 0;
      for (Position& p : expected) {
        for (i32* offset : {&p.headerStart, &p.headerEnd, &p.bodyStart, &p.bodyEnd}) *offset += shift;
      }
      ExpectPositions(Positions(*modules_), expected);
    }
  }
}

}  // namespace
