// The watch window's text: the C type built from the result's type code and
// modifiers, the value by type, the escaped characters and strings, and the
// line's columns.
#include <gtest/gtest.h>

#include <cstring>

#include "compcore/symbols/tags.h"
#include "debug/target_memory.h"
#include "debug/watch_format.h"
#include "support/session_reset.h"

namespace {

// Target memory that gives the same text at whatever logical address is read and notes that
// address. The rest of the buffer is zero, so a text shorter than the read ends in a zero byte; a
// longer one is cut to the count and has no terminator.
class StringMemory : public TargetMemory {
 public:
  void ReadLogical(ADDR24 address, u8* out, int count) override {
    lastRead = address;
    std::memset(out, 0, static_cast<size_t>(count));
    std::memcpy(out, text.data(), std::min(text.size(), static_cast<size_t>(count)));
  }
  void ReadPhysical(u32, u8* out, int count) override { std::memset(out, 0, static_cast<size_t>(count)); }
  std::string text;
  ADDR24 lastRead = 0;
};

// Builds the 10-byte result by hand: byte 0 stays zero, byte 1 is the type, bytes 2 to 5 the
// modifiers and bytes 6 to 9 the value, both low byte first.
WatchResult Result(u8 type, u32 modifiers, u32 value) {
  WatchResult r{};
  r[1] = type;
  for (int i = 0; i < 4; ++i) {
    r[static_cast<size_t>(2 + i)] = static_cast<u8>(modifiers >> (8 * i));
    r[static_cast<size_t>(6 + i)] = static_cast<u8>(value >> (8 * i));
  }
  return r;
}

std::string TypeOf(u8 type, u32 modifiers) {
  u16 index = 0;
  return BuildWatchTypeText(Result(type, modifiers, 0), &index);
}

// The type text is built first because it yields the index that FormatWatchValue needs; the text
// itself is dropped here.
std::string ValueOf(u8 type, u32 modifiers, u32 value, StringMemory& memory) {
  const WatchResult r = Result(type, modifiers, value);
  u16 index = 0;
  BuildWatchTypeText(r, &index);
  return FormatWatchValue(index, r, memory);
}

// Each hex digit of the modifiers is one derivation, the lowest being the outermost: 1 is an
// array, 2 a pointer, 3 a function, and 4 adds const. So 0x32 is a pointer to a function, 0x21 an
// array of pointers, 0x42 a pointer to const char and 0x6 (2 + 4) a const pointer.
TEST(WatchFormat, TypeTextsFollowTheDeclarators) {
  struct Case {
    u8 type;
    u32 modifiers;
    const char* text;
  } cases[] = {
      {2, 0x0, "int"},
      {1, 0x2, "char *"},
      {2, 0x3, "int ()"},
      {2, 0x32, "int (*)()"},
      {2, 0x1, "int []"},
      {2, 0x12, "int (*)[]"},
      {2, 0x21, "int *[]"},
      {2, 0x112, "int (*)[][]"},
      {3, 0x22, "unsigned int **"},
      {1, 0x4, "const char"},
      {1, 0x42, "const char *"},
      {1, 0x6, "char * const "},
      {7, 0x0, "float"},
      {5, 0x0, "unsigned long"},
      {12, 0x2, "void *"},
      {9, 0x0, "type 9"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeOf(c.type, c.modifiers), c.text) << int(c.type) << " " << c.modifiers;
  u16 index = 0;
  BuildWatchTypeText(Result(40, 0, 0), &index);
  // A type code above 16 gives index 16 and not the code itself.
  EXPECT_EQ(index, 16);
}

// The two int types use only the low 16 bits of the value: 0x12345 is cut to 0x2345 = 9029. The
// sign comes from the type, so 0xFFFF is -1 as type 2 and 65535 as type 3.
TEST(WatchFormat, ValuesByType) {
  StringMemory memory;
  struct Case {
    u8 type;
    u32 modifiers;
    u32 value;
    const char* text;
  } cases[] = {
      {2, 0, 0xFFFF, "-1 (0xFFFF)"},
      {3, 0, 0xFFFF, "65535 (0xFFFF)"},
      {2, 0, 0x12345, "9029 (0x2345)"},
      {4, 0, 0xFFFE7960, "-100000 (0xFFFE7960)"},
      {5, 0, 3000000000u, "3000000000 (0xB2D05E00)"},
      {7, 0, 0x3FC00000, "1.5"},
      {1, 0, 0x41, "'A' (0x41)"},
      {1, 0, 0x0A, "'\\n' (0x0A)"},
      {1, 0, 0xC8, "'\\xC8' (0xC8)"},
      {1, 0, '\'', "'\\'' (0x27)"},
      {1, 4, 0x41, "'A' (0x41)"},          // const only
      {2, 0x2, 0xCB00, "0xCB00"},          // a pointer shows its address
      {2, 0x1, 0xCBE6, "0xCBE6"},          // an array too
      {16, 0x2, 0x1234, "0x1234"},         // a pointer to a struct
      {16, 0, 0, ""},                      // a struct has no value
      {12, 0, 0, ""},
      {11, 0, 5, "????"},                  // a label without modifiers
      {6, 0, 5, "????"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueOf(c.type, c.modifiers, c.value, memory), c.text) << c.text;
}

TEST(WatchFormat, CharPointersShowTheEscapedStringCut) {
  StringMemory memory;
  memory.text = "hi\t\"you\"";
  // The string field is padded to 20 characters: the escaped text with its quotes takes 13, and 7
  // blanks follow.
  EXPECT_EQ(ValueOf(1, 0x2, 0x01D7, memory), "(0x01D7) \"hi\\t\\\"you\\\"\"       ");
  EXPECT_EQ(memory.lastRead, MakeAddr24(0, 0x01D7));
  memory.text = std::string(50, 'x');
  // The escaped text stops once it is longer than 32 characters; the field shows 20.
  EXPECT_EQ(EscapeWatchCharText(0x100, true, memory), "\"" + std::string(32, 'x') + "\"");
  // Cut to 20 characters, the field holds the opening quote and 19 letters; the closing quote is
  // lost.
  EXPECT_EQ(ValueOf(1, 0x2, 0x100, memory), "(0x0100) \"" + std::string(19, 'x'));
}

TEST(WatchFormat, StructTypesNameTheirTag) {
  ResetCompileSession();
  AllocTagTables();
  const int code = DeclareTag(kTagStruct, "point");
  // The code must fit the result's single type byte, so the range is asserted before the casts
  // below could cut it.
  ASSERT_GE(code, 16);
  ASSERT_LE(code, 255);
  EXPECT_EQ(TypeOf(static_cast<u8>(code), 0), "struct point");
  EXPECT_EQ(TypeOf(static_cast<u8>(code), 0x2), "struct point *");
  FreeTagTables();
  ResetCompileSession();
}

TEST(WatchFormat, LineColumns) {
  const std::string line = FormatWatchLine(std::string(40, 'e'), "unsigned long int type", "value");
  // The columns are 30, 16 and 29 characters wide with a blank between them, 77 in all; longer
  // texts are cut and shorter ones padded.
  EXPECT_EQ(line, std::string(30, 'e') + " " + "unsigned long in" + " " + "value" + std::string(24, ' '));
  // With an empty type the value moves into the type's column, which starts at 31.
  EXPECT_EQ(FormatWatchLine("x", "", "????").substr(31, 4), "????");
  EXPECT_LE(FormatWatchLine(std::string(200, 'a'), std::string(200, 'b'), std::string(200, 'c')).size(), 80u);
}

}  // namespace
