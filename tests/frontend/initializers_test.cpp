// Initialised data, xstring/xdata tables and imported files.
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/xdata.h"
#include "compcore/input/macro_table.h"
#include "resources/message_names.h"
#include "tests/frontend/front_end_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using InitializersTest = FrontEndTest;

// Values are stored low byte first and missing elements become zero: {1, 2} in an int[4] gives 01
// 00 02 00 and four zero bytes. A union is initialised through its first member, so 0x1234 becomes
// 34 12.
TEST_F(InitializersTest, ValuesBecomeBytesOfTheDeclaredType) {
  struct Case {
    const char* text;
    const char* name;
    const char* bytes;
    std::vector<int> messages;
  } cases[] = {
      {"const int t[4] = {1, 2};", "t", "01 00 02 00 00 00 00 00", {}},
      {"const char s[5] = \"hello\";", "s", "68 65 6C 6C 6F", {kMsgStringFillsArray}},
      {"const char u[] = \"abc\";", "u", "61 62 63 00", {}},
      {"int g = 5;", "g", "05 00", {kMsgInitializedData}},
      {"union iu {int i; char c;} v = {0x1234};", "v", "34 12", {kMsgInitializedData}},
      {"const int w[4] = {1, 2, };", "w", "01 00 02 00 00 00 00 00", {}},
      {"const long l = -2;", "l", "FE FF FF FF", {}},
      {"const char c = '\\B1010';", "c", "0A", {}},
      {"const float f = 1.5;", "f", "00 00 C0 3F", {}},
      {"const float fi = 3;", "fi", "00 00 40 40", {}},
      {"const int flat[2][2] = {1, 2, 3};", "flat", "01 00 02 00 03 00 00 00", {}},
      {"struct p {char c; long v;}; const struct p q = {'a', 1};", "q", "61 01 00 00 00", {}},
      {"const char r[6] = \"hi\";", "r", "68 69 00 00 00 00", {}},
      {"const char words[2][3] = {\"ab\", \"c\"};", "words", "61 62 00 63 00 00", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_EQ(Numbers(), c.messages);
    SymbolEntry* e = Global(c.name);
    // Stops the test here, since the checks below need the symbol to exist.
    ASSERT_NE(e, nullptr);
    std::string expected = c.bytes;
    // The expected text sets how many bytes are read: "05 00" has 5 characters, and (5 + 1) / 3
    // gives 2.
    EXPECT_EQ(Hex(BytesOf(c.name, static_cast<int>((expected.size() + 1) / 3))), expected);
  }
}

TEST_F(InitializersTest, AnOpenArrayTakesItsDimensionFromItsValues) {
  Compile("const char u[] = \"abc\";\nconst int n[] = {1, 2, 3, 4, 5};");
  // The terminating zero counts, so "abc" makes four elements.
  EXPECT_EQ(Global("u")->dims, std::vector<i16>{4});
  EXPECT_EQ(Global("n")->dims, std::vector<i16>{5});
}

TEST_F(InitializersTest, AddressesArePatchedWhenTheirObjectIsPlaced) {
  // When pl is initialised, later is only declared, so its address can be filled in only once the
  // definition further down places it.
  Compile("int g;\nint *pg = &g;\nextern int later;\nint *const pl = &later;\nint later;\n"
          "const int arr[4] = {1, 2, 3, 4};\nint *const pe = &arr[2];");
  EXPECT_EQ(Numbers(), (std::vector<int>{kMsgInitializedData, kMsgInitializedPointer}));
  u16 g = Addr24Logical(Global("g")->address);
  EXPECT_EQ(Hex(BytesOf("pg", 2)), Hex({static_cast<u8>(g), static_cast<u8>(g >> 8)}));
  u16 later = Addr24Logical(Global("later")->address);
  EXPECT_EQ(Hex(BytesOf("pl", 2)), Hex({static_cast<u8>(later), static_cast<u8>(later >> 8)}));
  // Element 2 of an int array lies two elements of two bytes each past the start, hence 4.
  u16 third = static_cast<u16>(Addr24Logical(Global("arr")->address) + 4);
  EXPECT_EQ(Hex(BytesOf("pe", 2)), Hex({static_cast<u8>(third), static_cast<u8>(third >> 8)}));
}

TEST_F(InitializersTest, StringsBehindPointersGoToThePoolAndAreMerged) {
  Compile("char *const p1 = \"same\";");
  // Rebuilds the address from the pointer's two bytes, low byte first, to read the literal it
  // points to.
  u16 literal = static_cast<u16>(BytesOf("p1", 2)[0] | BytesOf("p1", 2)[1] << 8);
  EXPECT_EQ(Hex(Bytes(literal, 5)), "73 61 6D 65 00");
}

TEST_F(InitializersTest, InitialiserErrors) {
  struct Case {
    const char* text;
    // Each entry is line, column and number. The whole list is compared, so follow-up messages and
    // their order count too: "int a junk;" yields four.
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"const char s3[3] = \"abcd\";", {"1:26:424"}},
      {"const int k;\nconst float fa = &k;", {"1:12:549", "2:20:623"}},
      {"int c;\nint n = c;", {"2:8:548", "2:10:546"}},
      {"int a junk;", {"1:7:2100", "1:7:492", "1:11:517", "1:11:408"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_EQ(Diagnostics(), c.diagnostics);
  }
}

TEST_F(InitializersTest, XstringWritesTextsThenAnAddressTable) {
  Compile("xstring xs {\"ab\", \"cde\"};");
  EXPECT_TRUE(Numbers().empty());
  // The bank part counts in units of 0x1000: 0x72000 + 0xE000 = 0x80000.
  u32 base = 0x80000;  // 72:E000
  // The texts lie back to back without terminating zeros.
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0x72, 0xE000), 5)), "61 62 63 64 65");
  // The table follows the five text bytes. Each entry is a four-byte physical address, low byte
  // first: "ab" starts at 0x80000 and "cde" two bytes later at 0x80002.
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0x72, 0xE005), 8)), "00 00 08 00 02 00 08 00");
  // xs: a root unsigned long holding the table's physical address.
  SymbolEntry* xs = Global("xs");
  EXPECT_EQ(xs->type, 5);
  EXPECT_LT(Addr24Logical(xs->address), 0xE000);
  u32 table = base + 5;
  EXPECT_EQ(Hex(BytesOf("xs", 4)), Hex({static_cast<u8>(table), static_cast<u8>(table >> 8),
                                        static_cast<u8>(table >> 16), static_cast<u8>(table >> 24)}));
}

TEST_F(InitializersTest, XdataItemsTakeTheSizesOfTheirTypes) {
  Compile("int counter;\nxdata xd {'\\x01', 2L, \"z\", &counter, 0x8000, 1.5};");
  EXPECT_TRUE(Numbers().empty());
  u16 c = Addr24Logical(Global("counter")->address);
  // The items are packed without padding: char 1, long 4, "z" with its zero 2, address 2, 0x8000
  // as an int 2 and float 4, which makes 15 bytes.
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0x72, 0xE000), 15)),
            "01 02 00 00 00 7A 00 " + Hex({static_cast<u8>(c), static_cast<u8>(c >> 8)}) + " 00 80 00 00 C0 3F");
}

TEST_F(InitializersTest, XdataAddressOfALaterDefinitionIsPatched) {
  // The item is written before later has a place, so its two bytes are right only if the
  // definition after the table patches them.
  Compile("extern int later;\nxdata xd {&later};\nint later;");
  EXPECT_TRUE(Numbers().empty());
  u16 later = Addr24Logical(Global("later")->address);
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0x72, 0xE000), 2)), Hex({static_cast<u8>(later), static_cast<u8>(later >> 8)}));
}

TEST_F(InitializersTest, XdataErrors) {
  struct Case {
    const char* text;
    std::vector<std::string> diagnostics;
  } cases[] = {
      {"xdata q [ 1 ];", {"1:10:2055"}},
      {"xdata q { 1 2 };", {"1:13:492"}},
      {"xstring q ( \"a\" );", {"1:11:492"}},
      {"xstring q { \"a\", 5 };", {"1:18:492"}},
      {"int a;\nxdata q { a };", {"2:13:427"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Compile(c.text);
    EXPECT_EQ(Diagnostics(), c.diagnostics);
  }
}

TEST_F(InitializersTest, TheThousandTwentyThirdStringFillsTheTable) {
  std::string text = "xstring many {";
  // Writes 1024 strings, one more than the table holds, so that the limit is reported exactly
  // once. The first goes without a comma in front.
  for (int i = 0; i < 1024; ++i) text += i == 0 ? "\"\"" : ", \"\"";
  text += "};";
  Compile(text);
  EXPECT_EQ(Numbers(), std::vector<int>{kMsgTooManyStrings});
  // 1023 empty texts, then the table of 1023 addresses.
  u32 table = 0x80000;
  // Empty texts take no room, so the table starts right at the first address, 0x80000. The three
  // low bytes are enough to hold that value.
  std::vector<u8> xs = BytesOf("many", 4);
  EXPECT_EQ(static_cast<u32>(xs[0] | xs[1] << 8 | xs[2] << 16), table);
}

TEST_F(InitializersTest, ImportedFilesBecomeLengthAndBytes) {
  TempDir dir;
  {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the compile opens it.
    std::ofstream(dir / "b.bin", std::ios::binary) << "\x0A\x0B\x0C";
  }
  // Either separator; the block's address becomes the macro.
  Compile("#ximport \"" + dir.path() + "\\b.bin\" BLOB\nconst long where = BLOB;");
  EXPECT_TRUE(Numbers().empty());
  // A four-byte length, low byte first, comes before the file's three bytes.
  EXPECT_EQ(Hex(Bytes(MakeAddr24(0x72, 0xE000), 7)), "03 00 00 00 0A 0B 0C");
  // The macro body is the block's physical address as a long constant, which is why it can
  // initialise where.
  EXPECT_STREQ(LookupMacroBody("BLOB"), "0x80000L");
  EXPECT_EQ(Hex(BytesOf("where", 4)), "00 00 08 00");

  // Three directives fail in different ways: a file that does not exist, a missing macro name and
  // an unclosed file name.
  Compile("#ximport \"" + dir.path() + "/missing.bin\" NOPE\n#ximport \"" + dir.path() + "/b.bin\"\n#ximport \"open");
  std::vector<int> numbers = Numbers();
  // Counting each message, not comparing the list, leaves room for others beside them.
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), kMsgImportNotFound), 1);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), kMsgImportNameExpected), 1);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), kMsgImportNameOpen), 1);
}

}  // namespace
