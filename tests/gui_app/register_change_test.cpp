/*
 * Follows a register edit from the window to the record: a line and a column give a register name,
 * the name gives the prompt, and the name with the typed hex text changes a RegisterRecord or
 * returns a refusal. The name's case carries the register set through all these steps, lower case
 * standing for the alternate registers that the window marks with an apostrophe. A refusal is then
 * turned into its message text through the installed resource module.
 */
#include "gui/app/register_change.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "resources/message_names.h"
#include "tests/common/test_catalogue.h"

namespace {

// Places in the register window's lines and the register each names.
TEST(RegisterChange, ThePlaceNamesTheRegister) {
  struct Case {
    const char* line;
    int column;
    const char* name;  // null: none
  };
  // A register answers for its value as well as its name: column 15 of the first line lies in the
  // digits after AF', so it gives "af". Column 2 of the IX line is the gap between name and value
  // and gives nothing.
  const Case cases[] = {
      {"A   00    AF' 0000", 0, "A"},      {"A   00    AF' 0000", 4, "A"},
      {"A   00    AF' 0000", 10, "af"},    {"A   00    AF' 0000", 15, "af"},
      {"BC  0000  BC' 0000", 0, "BC"},     {"BC  0000  BC' 0000", 5, "BC"},
      {"BC  0000  BC' 0000", 14, "bc"},    {"HL  0725  HL' DFFA", 16, "hl"},
      {"IX  0000  IY  0336", 2, nullptr},  {"IX  0000  IY  0336", 1, "IX"},
      {"IX  0000  IY  0336", 15, "IY"},    {"PC  0337  SP  DFFA", 0, nullptr},
      {"   H   C  XPC 00", 3, nullptr},   {"Line 18, column 4", 0, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> name = RegisterAt(c.line, c.column);
    if (c.name == nullptr) {
      EXPECT_FALSE(name.has_value()) << c.line << " @" << c.column << " gave " << name.value_or("");
    } else {
      // The fallback text makes a missing name fail the comparison readably, without reading an
      // empty optional.
      EXPECT_EQ(name.value_or("(none)"), c.name) << c.line << " @" << c.column;
    }
  }
  EXPECT_EQ(RegisterPrompt("HL"), "Enter new hex value for HL");
  EXPECT_EQ(RegisterPrompt("af"), "Enter new hex value for AF'");
}

// The value's checks, and the register it lands in.
TEST(RegisterChange, TheValueIsCheckedAndSet) {
  RegisterRecord regs;
  // A is the high byte of af, so entering 7e replaces 0x12 and must leave the low byte 0xF3 alone.
  regs.af = 0x12F3;
  EXPECT_EQ(ApplyRegisterChange("A", "  7e", regs), RegisterChangeResult::kDone);
  EXPECT_EQ(regs.af, 0x7EF3);  // the flags stay
  // The limit depends on the name: hex 100 is one past what the eight bits of A hold, though it
  // would fit a pair.
  EXPECT_EQ(ApplyRegisterChange("A", "100", regs), RegisterChangeResult::kTooLarge);
  EXPECT_EQ(regs.af, 0x7EF3);
  EXPECT_EQ(ApplyRegisterChange("HL", "10000", regs), RegisterChangeResult::kTooLarge);
  // Nine digits are too large too, not wrapped round to 0.
  EXPECT_EQ(ApplyRegisterChange("HL", "100000000", regs), RegisterChangeResult::kTooLarge);
  EXPECT_EQ(ApplyRegisterChange("HL", "fffffffff", regs), RegisterChangeResult::kTooLarge);
  EXPECT_EQ(ApplyRegisterChange("HL", "12g4", regs), RegisterChangeResult::kNotHex);
  EXPECT_EQ(ApplyRegisterChange("HL", "   ", regs), RegisterChangeResult::kNotHex);
  EXPECT_EQ(ApplyRegisterChange("PC", "1234", regs), RegisterChangeResult::kUnknownName);
  // Only the first nine characters count.
  EXPECT_EQ(ApplyRegisterChange("BC", "000000012zzz", regs), RegisterChangeResult::kDone);
  // The nine characters read are "000000012", which is 0x12; reading on to the z's would have
  // given kNotHex.
  EXPECT_EQ(regs.bc, 0x12);
  struct Target {
    const char* name;
    u16 RegisterRecord::*field;
  };
  const Target targets[] = {{"DE", &RegisterRecord::de},    {"IX", &RegisterRecord::ix},
                            {"IY", &RegisterRecord::iy},    {"af", &RegisterRecord::afAlt},
                            {"hl", &RegisterRecord::hlAlt}, {"de", &RegisterRecord::deAlt}};
  // Each target gets its own value, 0x1111, 0x2222 and so on up to 0x6666, so a value left by an
  // earlier round cannot pass for the new one.
  u16 value = 0x1111;
  for (const Target& t : targets) {
    RegisterRecord before = regs;
    char text[8];
    std::snprintf(text, sizeof text, "%x", value);
    ASSERT_EQ(ApplyRegisterChange(t.name, text, regs), RegisterChangeResult::kDone) << t.name;
    EXPECT_EQ(regs.*t.field, value) << t.name;
    // With the expected field patched into the earlier copy, the two records must match byte for
    // byte, which exposes a write to a neighbouring field.
    before.*t.field = value;
    EXPECT_EQ(std::memcmp(&before, &regs, sizeof regs), 0) << t.name << ": another register changed";
    value = static_cast<u16>(value + 0x1111);
  }
}

// The boxes' texts of bad digits, a value too large and an unknown name are
// the language module's.
TEST(RegisterChange, RefusalsAreSaidInTheModulesTexts) {
  ScopedResourceModule texts(std::map<int, std::string>{{kMsgRegisterValueTooLarge, "too large"},
                                                        {kMsgRegisterUnknown, "unknown"},
                                                        {kMsgRegisterValueNotHex, "not hex"}});
  const std::pair<RegisterChangeResult, std::string> cases[] = {
      {RegisterChangeResult::kTooLarge, "too large"},
      {RegisterChangeResult::kUnknownName, "unknown"},
      {RegisterChangeResult::kNotHex, "not hex"},
      {RegisterChangeResult::kDone, ""},
  };
  for (const auto& [result, text] : cases) EXPECT_EQ(RegisterChangeError(result), text) << text;
}

}  // namespace
