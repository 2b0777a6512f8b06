// Library line sources: module ranges, library walks for #use, and automatic
// linking of the bodies that unresolved names need, for plain and encrypted
// libraries.
#include "compcore/libraries/lib_threads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "compcore/libraries/lib_directory.h"
#include "resources/message_names.h"
#include "tests/libraries/library_test_support.h"

namespace {

using namespace std::string_literals;

const u8 kKey[8] = {0x5E, 0xC2, 0x37, 0x01, 0xAA, 0x90, 0x4B, 0x6D};

// One GetLine call: its result, the line count after it and the text. Result 1 is a line of the
// current module, and 2 is the first line of a later module in a library walk.
struct Got {
  i16 result;
  u16 line;
  std::string text;
  bool operator==(const Got& o) const { return result == o.result && line == o.line && text == o.text; }
};

// Lets a failed comparison print the lines themselves instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Got& g) {
  return out << "{" << g.result << ", " << g.line << ", \"" << g.text << "\"}";
}

// Every line the source gives until it gives none.
std::vector<Got> ReadAll(LibraryInThread& source) {
  std::vector<Got> lines;
  std::string line;
  for (int guard = 0; guard < 1000; ++guard) {
    i16 result = source.GetLine(&line);
    if (result == kLineNone) break;
    lines.push_back({result, source.lineCount, line});
  }
  return lines;
}

// Walks a library as OneLbThread does, but over body ranges. ReadAll takes it as a
// LibraryInThread, so both bases have to lead to one shared object of that type, or the conversion
// would be ambiguous.
class OneLbBodyThread : public OneLbThread, public ModBodyThread {};

// The tests run on the plain library set and on the same set enciphered.
class LineSourceTest : public LibraryTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The libraries are replaced before the directory is read, because the index holds offsets
    // into the files as they stand, and those differ between the plain and the enciphered form.
    if (GetParam()) {
      for (const char* lib : {"mylib.lib", "mathx.lib", "sub/strings.lib"}) WriteFile(lib, Encrypted(lib));
    }
    ReadDirectory();
  }
  std::string Encrypted(const std::string& relative) { return EncryptText(Original(relative), "sealed library", kKey); }
  // Reads from the test data and not from the working directory, where the encrypted run has
  // already enciphered the copy. Taking that copy would encipher it twice. Binary mode keeps the
  // CR LF line ends that the offsets count.
  static std::string Original(const std::string& relative) {
    std::ifstream in(fs::path(VEK_TEST_DATA) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes a library (enciphered in the encrypted run) and reads the directory again.
  void UseLibrarySet(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& libraries) {
    WriteFile("lib.dir", dir);
    for (const auto& [name, text] : libraries) WriteFile(name, GetParam() ? EncryptText(text, "h", kKey) : text);
    // Cleared before ReadDirectory so that the new files are indexed even if they were written
    // right after the old ones. Entries have to be looked up again after this call, as the callers
    // do.
    gLibDirTime = 0;
    ReadDirectory();
  }
  // The index counts from 0 in file order. The library must be known and have that many modules,
  // as nothing is checked on the way.
  KModEntry* Module(const char* lib, int index) {
    auto* node = ModuleLibrary(lib)->modules.First();
    for (int i = 0; i < index; ++i) node = node->next;
    return node->element;
  }
  // The delivered lines of one source kind ("hdr", "body").
  static std::vector<std::string> Lines(const MiniCompile& compile, const std::string& tag) {
    std::vector<std::string> lines;
    for (const auto& line : compile.delivered)
      if (line.rfind(tag + "|", 0) == 0) lines.push_back(line);
    return lines;
  }
};

// The endheader line is not part of the range. The count starts from the header line of the entry,
// 1, and is raised for each line read, so the first line is 2. Module 1 has an empty range and
// gives no line.
TEST_P(LineSourceTest, AHeaderRangeGivesTheLinesBeforeTheEndheader) {
  ModHdrThread header;
  header.SetModule(Module("mylib", 0));
  EXPECT_EQ(ReadAll(header), (std::vector<Got>{{1, 2, "int foo();"}}));
  EXPECT_FALSE(header.HasMore());
  header.SetModule(Module("mylib", 1));
  EXPECT_TRUE(ReadAll(header).empty());
  header.Close();
}

// A body begins with its endheader line and takes in a description that stands in it. The body
// line of the entry is 3, so the first line read is 4. The next beginheader line, 11, belongs to
// neither module.
TEST_P(LineSourceTest, BodyRangesRunToTheNextModuleOrTheEnd) {
  ModBodyThread body;
  body.SetModule(Module("mylib", 0));
  EXPECT_EQ(ReadAll(body), (std::vector<Got>{{1, 4, "/*** endheader */"},
                                             {1, 5, "int foo() { return 1; }"},
                                             {1, 6, "/* START FUNCTION DESCRIPTION ****"},
                                             {1, 7, ""},
                                             {1, 8, "foo   <MYLIB.LIB>"},
                                             {1, 9, "SYNTAX: int foo();"},
                                             {1, 10, "END DESCRIPTION **/"}}));
  body.SetModule(Module("mylib", 1));
  EXPECT_EQ(ReadAll(body), (std::vector<Got>{{1, 12, "/*** endheader */"}, {1, 13, "int qux;"}}));
  // Module 0 again after reading elsewhere (the encrypted reader seeks back).
  body.SetModule(Module("mylib", 0));
  EXPECT_EQ(ReadAll(body).size(), 7u);
  body.Close();
}

// The restart of a statement reads a module again from a place told before,
// also after the end of the part has closed the file.
TEST_P(LineSourceTest, ReadingGoesBackToAToldPlaceOfTheSameModule) {
  ModBodyThread body;
  body.SetModule(Module("mylib", 0));
  std::string line;
  ASSERT_EQ(body.GetLine(&line), kLineRead);
  // Told after the first line, so the mark stands before the second. Of the seven body lines six
  // are left, and reading from the mark has to give them with the same line numbers.
  LibraryReadMark mark = body.TellRead();
  std::vector<Got> rest = ReadAll(body);
  ASSERT_EQ(rest.size(), 6u);
  EXPECT_FALSE(body.HasMore());
  ASSERT_TRUE(body.SeekRead(mark));
  EXPECT_EQ(ReadAll(body), rest);

  body.SetModule(Module("mylib", 1));
  EXPECT_FALSE(body.SeekRead(mark));  // another module
  ReadAll(body);
  // At the end of a module the mark has position -1. Going back to it succeeds and leaves the
  // source at its end instead of starting the module again.
  LibraryReadMark atEnd = body.TellRead();
  EXPECT_EQ(atEnd.position, -1);
  ASSERT_TRUE(body.SeekRead(atEnd));
  EXPECT_FALSE(body.HasMore());
  body.Close();
}

// Lines as the scanner counts them: of any length, NUL bytes kept, ended by
// LF, CR LF or a CR alone (the first such line of the file flagged). Header
// lines count from 0, body lines from 1. A body is read again from a told
// place after its first line.
TEST_P(LineSourceTest, LinesAreSplitAsTheScannerCountsThem) {
  const struct {
    std::string text;
    std::vector<std::string> header;
    std::vector<std::string> body;
  } cases[] = {
      {"/*** beginheader a */\rint a;\r/*** endheader */\rint a = 1;\r",
       {"1 int a; <CR>"},
       {"3 /*** endheader */", "4 int a = 1;"}},
      {"x\r\n/*** beginheader m */\ny\rw\n/*** endheader */\r\nz",
       {"2 y <CR>", "3 w"},
       {"5 /*** endheader */", "6 z"}},
      {"/*** beginheader l */\n" + std::string(70000, 'w') + "\n/*** endheader */\nint l;",
       {"1 " + std::string(70000, 'w')},
       {"3 /*** endheader */", "4 int l;"}},
      {"/*** beginheader n */\nint n;\0 int m;\n/*** endheader */\r\nint n\0;\n"s,
       {"1 int n;\0 int m;"s},
       {"3 /*** endheader */", "4 int n\0;"s}},
  };
  // Writes the count, the text and the flag as one string. EndedByLoneCr speaks of the line just
  // read, so it is asked before the next GetLine.
  auto lines = [](LibraryInThread& source) {
    std::vector<std::string> read;
    std::string line;
    while (source.GetLine(&line) != kLineNone)
      read.push_back(std::to_string(source.lineCount) + " " + line + (source.EndedByLoneCr() ? " <CR>" : ""));
    return read;
  };
  int index = 0;
  for (const auto& c : cases) {
    // A library of its own for each case: a CR alone is flagged once per file.
    std::string name = "split" + std::to_string(index++);
    UseLibrarySet(name + ".lib\n", {{name + ".lib", c.text}});
    ModHdrThread header;
    header.SetModule(Module(name.c_str(), 0));
    EXPECT_EQ(lines(header), c.header) << name;
    header.Close();
    ModBodyThread body;
    body.SetModule(Module(name.c_str(), 0));
    // The first line is read on its own to have a place to tell. What follows the mark is then
    // read twice and has to agree both times, text and count.
    std::string first;
    ASSERT_EQ(body.GetLine(&first), kLineRead) << name;
    std::vector<std::string> all = {std::to_string(body.lineCount) + " " + first};
    LibraryReadMark mark = body.TellRead();
    std::vector<std::string> rest = lines(body);
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_EQ(all, c.body) << name;
    ASSERT_TRUE(body.SeekRead(mark)) << name;
    EXPECT_EQ(lines(body), rest) << name;
    body.Close();
  }
}

TEST_P(LineSourceTest, TheHeadersOfALibraryComeOneModuleAfterAnother) {
  OneLbHdrThread headers;
  headers.SetLibrary(ModuleLibrary("mylib"));
  // The second module of this library has no header lines, so the walk gives a single line. In the
  // rewritten library it has one, which arrives with result 2.
  EXPECT_EQ(ReadAll(headers), (std::vector<Got>{{1, 2, "int foo();"}}));
  UseLibrarySet("mylib.lib\nstrings\n",
                {{"mylib.lib",
                  "/*** BeginHeader foo, bar,\r\n   baz */\r\nint foo();\r\n/*** endheader */\r\n"
                  "int foo() { return 1; }\r\n/*** beginheader qux */\r\nint qux;\r\n"
                  "/*** endheader */\r\nint qux;\r\n"},
                 {"strings.lib", Original("sub/strings.lib")}});
  headers.SetLibrary(ModuleLibrary("mylib"));
  EXPECT_EQ(ReadAll(headers), (std::vector<Got>{{1, 2, "int foo();"}, {2, 6, "int qux;"}}));
  headers.SetLibrary(ModuleLibrary("strings"));
  EXPECT_EQ(ReadAll(headers), (std::vector<Got>{{1, 1, "int str_len(char* s);"},
                                                {2, 6, "char* str_copy(char* d, char* s);"},
                                                {2, 11, "char str_first(char* s);"}}));
  headers.Close();
}

// A walk over the headers gives the lines each module gives on its own, the
// first line of each later module marked, also where modules without header
// lines stand before, between or after the others, and it ends on the last
// module's debug-point file.
TEST_P(LineSourceTest, AWalkPassesOverEmptyHeadersAndEndsOnTheLastModule) {
  // Each case lists the modules of a library, and each module its header lines. An empty list is a
  // module whose endheader line follows its beginheader line directly.
  const std::vector<std::vector<std::string>> cases[] = {
      {{}, {"int a;"}},
      {{"int a;"}, {}},
      {{}, {}, {}},
      {{"int a;"}, {}, {}, {"int b;", "int c;"}, {}},
      {{}, {"int a;"}, {}, {"int b;"}},
  };
  int index = 0;
  for (const auto& headers : cases) {
    const std::string name = "walk" + std::to_string(index++);
    std::string text;
    for (std::size_t m = 0; m < headers.size(); ++m) {
      text += "/*** beginheader " + name + "_" + std::to_string(m) + " */\n";
      for (const std::string& line : headers[m]) text += line + "\n";
      text += "/*** endheader */\nint " + name + "_" + std::to_string(m) + ";\n";
    }
    UseLibrarySet(name + ".lib\n", {{name + ".lib", text}});
    std::vector<Got> expected;
    for (std::size_t m = 0; m < headers.size(); ++m) {
      ModHdrThread one;
      one.SetModule(Module(name.c_str(), static_cast<int>(m)));
      std::vector<Got> lines = ReadAll(one);
      one.Close();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // The mark depends on the module's place and not on what was delivered before. In the
        // first case "int a;" is the first line of the whole walk and still has the mark, as
        // module 0 was passed over.
        if (i == 0 && m > 0) lines[i].result = kLineNextModule;
        expected.push_back(lines[i]);
      }
    }
    // The single reads above begin debug-point files too, so their events are removed before the
    // walk.
    hooks_.debugFiles.clear();
    OneLbHdrThread walk;
    walk.SetLibrary(ModuleLibrary(name));
    EXPECT_EQ(ReadAll(walk), expected) << name;
    std::string lastBegin;
    for (const std::string& event : hooks_.debugFiles)
      if (event != "end") lastBegin = event;
    const KModEntry* last = Module(name.c_str(), static_cast<int>(headers.size() - 1));
    EXPECT_EQ(lastBegin, "begin " + name + ".lib:" + std::to_string(last->headerLine)) << name;
    EXPECT_EQ(hooks_.debugFiles.back(), "end") << name;
  }
}

// Three modules with bodies of 3, 3 and 2 lines. Only the first line of the second and third has
// result 2, and no body is passed over since each has at least its endheader line.
TEST_P(LineSourceTest, AWalkOverBodiesMarksEachNewModule) {
  OneLbBodyThread bodies;
  bodies.SetLibrary(ModuleLibrary("strings"));
  std::vector<Got> lines = ReadAll(bodies);
  std::vector<i16> results;
  for (const Got& g : lines) results.push_back(g.result);
  EXPECT_EQ(results, (std::vector<i16>{1, 1, 1, 2, 1, 1, 2, 1}));
  EXPECT_EQ(lines[3], (Got{2, 8, "/*** endheader */"}));
  bodies.Close();
}

// The source is not closed before the file changes form, so SetModule must not go on with the
// reader opened for the old one. The module is looked up again because its offsets have changed as
// well.
TEST_P(LineSourceTest, ALibraryReplacedWhileTheSharedReaderIsOpenReadsAsItIsNow) {
  ModHdrThread header;
  header.SetModule(Module("mylib", 0));
  EXPECT_EQ(ReadAll(header).size(), 1u);
  // The other form of the library under the same name: plain for encrypted and back.
  std::string text = "/*** beginheader now */\nint now_here;\n/*** endheader */\n";
  WriteFile("mylib.lib", GetParam() ? text : EncryptText(text, "now sealed", kKey));
  gLibDirTime = 0;
  ReadDirectory();
  header.SetModule(Module("mylib", 0));
  EXPECT_EQ(ReadAll(header), (std::vector<Got>{{1, 1, "int now_here;"}}));
  header.Close();
}

TEST_P(LineSourceTest, AModuleThatCannotBeReadIsPassedOver) {
  UseLibrarySet("gone.lib\n", {{"gone.lib",
                                "/*** beginheader g1 */\nint g1;\n/*** endheader */\n"
                                "/*** beginheader g2 */\nint g2;\n/*** endheader */\n"}});
  KLibEntry* gone = ModuleLibrary("gone");
  // Removed after indexing and without reading the directory again, so the entry still lists two
  // modules whose text is gone. The walk tries both and ends without a line.
  fs::remove(Path("gone.lib"));
  OneLbHdrThread headers;
  headers.SetLibrary(gone);
  EXPECT_TRUE(ReadAll(headers).empty());
  EXPECT_FALSE(headers.HasMore());
}

TEST_P(LineSourceTest, UseDeliversTheHeadersAndLinkingTheNeededBodies) {
  MiniCompile compile(hooks_);
  compile.Run({"#use \"MYLIB.LIB\"", "#use mylib.lib", "int main() { return foo(); }"});
  // The second #use names the same library in another case and without quotes, and gives no
  // headers again. Bodies come after the last program line. Only the module declaring foo is
  // linked, and qux, which nothing calls, is left out.
  EXPECT_EQ(compile.delivered, (std::vector<std::string>{
                                   "prog|1|0|#use \"MYLIB.LIB\"",
                                   "hdr|1|2|int foo();",
                                   "prog|1|0|#use mylib.lib",
                                   "prog|1|0|int main() { return foo(); }",
                                   "body|1|4|/*** endheader */",
                                   "body|1|5|int foo() { return 1; }",
                                   "body|1|6|/* START FUNCTION DESCRIPTION ****",
                                   "body|1|7|",
                                   "body|1|8|foo   <MYLIB.LIB>",
                                   "body|1|9|SYNTAX: int foo();",
                                   "body|1|10|END DESCRIPTION **/",
                               }));
  auto linking = diag_.Of("status");
  int linked = 0;
  for (const auto& d : linking) {
    if (d.text.rfind("Linking ", 0) != 0) continue;
    ++linked;
    // For an encrypted library the name is left blank, so the message has two blanks between
    // "Linking" and "from".
    EXPECT_EQ(d.text, std::string("Linking ") + (GetParam() ? "" : "foo") + " from " + Path("mylib.lib").string());
  }
  EXPECT_EQ(linked, 1);
  EXPECT_EQ(diag_.errors, 0);
  EXPECT_TRUE(ModuleLibrary("mylib")->flags & kLibHeadersInUse);
}

// The body linked for foo also defines bar, so bar is no longer open when its turn comes. The
// three lines are the endheader line and the two functions.
TEST_P(LineSourceTest, TwoNamesOfOneModuleLinkItOnce) {
  UseLibrarySet("pair.lib\n", {{"pair.lib",
                                "/*** beginheader foo, bar */\nint foo();\nint bar();\n"
                                "/*** endheader */\nint foo() { return 1; }\nint bar() { return 2; }\n"}});
  MiniCompile compile(hooks_);
  compile.Run({"#use pair.lib", "int main() { foo(); bar(); }"});
  EXPECT_EQ(Lines(compile, "body").size(), 3u);
  int linking = 0;
  for (const auto& d : diag_.Of("status")) linking += d.text.rfind("Linking ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(linking, 1);
  EXPECT_EQ(diag_.Of("error").size(), 0u);
  EXPECT_TRUE(hooks_.unresolved.empty());
}

// The module declares foo, bar and baz, but its body defines only foo. The error names bar, and
// baz gets none of its own.
TEST_P(LineSourceTest, ANameTheLinkedBodyLeavesUndefinedIsError521Once) {
  MiniCompile compile(hooks_);
  compile.Run({"#use mylib.lib", "int main() { foo(); bar(); baz(); }"});
  auto errors = diag_.Of("error", kMsgLinkedButUndefined);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find("bar"), std::string::npos);
}

// The name the module was linked for, never listed again: its body
// neither defines nor uses it. The error names the module's library; what
// the program needs after it is not linked.
TEST_P(LineSourceTest, ANameOnlyTheHeaderDeclaresIsError521NamingTheModule) {
  UseLibrarySet("gone.lib\nmore.lib\n",
                {{"gone.lib", "/*** beginheader gone */\nint gone();\n/*** endheader */\nint other() { return 1; }\n"},
                 {"more.lib", "/*** beginheader later */\nint later();\n/*** endheader */\nint later() { return 2; }\n"}});
  MiniCompile compile(hooks_);
  compile.Run({"#use gone.lib", "#use more.lib", "int main() { gone(); later(); }"});
  auto errors = diag_.Of("error", kMsgLinkedButUndefined);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find("gone"), std::string::npos);
  EXPECT_NE(errors[0].text.find(Path("gone.lib").string()), std::string::npos);
  // Both lines come from gone.lib: the endheader line and the function other. Linking later as
  // well would give two more.
  EXPECT_EQ(Lines(compile, "body").size(), 2u);
}

TEST_P(LineSourceTest, NothingIsLinkedAfterAnError) {
  // Set before the run, so the count alone has to hold linking back although foo could be
  // resolved. The program line then stays the last one delivered.
  diag_.errors = 1;
  MiniCompile compile(hooks_);
  compile.Run({"#use mylib.lib", "int main() { foo(); }"});
  EXPECT_EQ(compile.delivered.back(), "prog|1|0|int main() { foo(); }");
  EXPECT_TRUE(diag_.Of("status").empty() || diag_.Of("status").back().text.rfind("Linking", 0) != 0);
}

TEST_P(LineSourceTest, NamesNoUsedLibraryDeclaresArePassedOverSilently) {
  MiniCompile compile(hooks_);
  // str_len is declared in strings.lib, which is indexed but not named in a #use, so it is treated
  // like nowhere, which no library has. Only twice is linked.
  compile.Run({"#use mathx", "int main() { nowhere(); str_len(0); twice(2); }"});
  EXPECT_EQ(Lines(compile, "body"),
            (std::vector<std::string>{"body|1|18|/*** endheader */", "body|1|19|int twice(int x) { return x + x; }",
                                      "body|1|20|",
                                      "body|1|21|/* START FUNCTION DESCRIPTION ********************************",
                                      "body|1|22|foo                      <MATHX.LIB>", "body|1|23|",
                                      "body|1|24|A second description of foo, so that the bare name is ambiguous.",
                                      "body|1|25|END DESCRIPTION **********************************************/"}));
  EXPECT_EQ(diag_.errors, 0);
}

// The call to second first appears in the body linked for first, so unresolved names have to be
// looked at again after a body has been read. Its first line has result 2, since linking moves on
// to another module.
TEST_P(LineSourceTest, ALinkedBodyMayNeedFurtherModules) {
  UseLibrarySet("chain.lib\n", {{"chain.lib",
                                 "/*** beginheader first */\nint first();\n/*** endheader */\n"
                                 "int first() { return second(); }\n"
                                 "/*** beginheader second */\nint second();\n/*** endheader */\n"
                                 "int second() { return 2; }\n"}});
  MiniCompile compile(hooks_);
  compile.Run({"#use chain.lib", "int main() { first(); }"});
  EXPECT_EQ(Lines(compile, "body"),
            (std::vector<std::string>{"body|1|3|/*** endheader */", "body|1|4|int first() { return second(); }",
                                      "body|2|7|/*** endheader */", "body|1|8|int second() { return 2; }"}));
  std::vector<std::string> begins;
  for (const auto& event : hooks_.debugFiles)
    if (event != "end") begins.push_back(event);
  // Headers (from #use) and bodies each begin a debug-point file.
  EXPECT_EQ(begins, (std::vector<std::string>{"begin chain.lib:0", "begin chain.lib:4", "begin chain.lib:2",
                                              "begin chain.lib:6"}));
  // Each begin needs an end, but further end events are allowed, so this is a lower bound.
  EXPECT_GE(hooks_.debugFiles.size(), 2 * begins.size());
  EXPECT_EQ(hooks_.debugFiles.back(), "end");
}

// Directories with either slash, the extension and the case are ignored, so the last two lines
// name one library and its headers come once. An unknown library is reported as it was written.
TEST_P(LineSourceTest, UseFindsALibraryByItsBaseNameWithoutRegardToCase) {
  MiniCompile compile(hooks_);
  compile.Run({"#use nosuch.lib", "#use SUB\\Strings.LIB", "#use ../elsewhere/strings"});
  EXPECT_EQ(compile.unknownLibraries, std::vector<std::string>{"nosuch.lib"});
  EXPECT_EQ(Lines(compile, "hdr").size(), 3u);  // the three headers of strings.lib, once
}

// Runs each test for false and true, and names the two runs by form so that a failure shows which
// one it was.
INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, LineSourceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
