#include "gui/shellmodels/dasm_dialog.h"

#include <gtest/gtest.h>

#include "gui/settings/settings_records.h"

namespace {

// The address forms the disassemble-at dialog takes.
TEST(DasmDialog, AddressForms) {
  struct Case {
    const char* text;
    std::optional<ADDR24> address;
  };
  const Case cases[] = {
      {"1234", MakeAddr24(0, 0x1234)},
      {"  1a2b", MakeAddr24(0, 0x1A2B)},
      {"DEEF", MakeAddr24(0, 0xDEEF)},      // the last root address as it is
      {"DEF0", MakeAddr24(0, 0xDEF0)},
      {"E000", MakeAddr24(0, 0xDEF0)},      // past DEEF: from DEF0, bank 0
      {"ffff", MakeAddr24(0, 0xDEF0)},
      {"7f:E000", MakeAddr24(0x7F, 0xE000)},  // with a bank: no clamp
      {"7F:*E123", MakeAddr24(0x7F, 0xE123)},
      {"3:10", MakeAddr24(3, 0x10)},
      {"1234  ", MakeAddr24(0, 0x1234)},     // blanks after it
      {"7f:E000 ", MakeAddr24(0x7F, 0xE000)},
      // Anything more or else than LLLL or XX:LLLL names no address.
      {"12345", std::nullopt},
      {"12:", std::nullopt},
      {"0x100", std::nullopt},
      {"1:2:3", std::nullopt},
      {"FFFF:FFFFFF", std::nullopt},
      {"7f:E0001", std::nullopt},
      {"123:45", std::nullopt},
      {"12 34", std::nullopt},
      {"12g", std::nullopt},
      {"", std::nullopt},
      {"xyz", std::nullopt},
      {":1234", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDasmAddress(c.text), c.address) << c.text;
}

// OK keeps the text (nine characters) for the next dialog and in the
// history, newest first, each once; a bad text joins the history too.
TEST(DasmDialog, TextKeptAndRemembered) {
  gEnvironmentSettings.dasmHistory.Clear();
  DasmDialogModel first;
  first.text = "7F:E000";
  EXPECT_EQ(first.Accept(), MakeAddr24(0x7F, 0xE000));
  DasmDialogModel second;
  EXPECT_EQ(second.text, "7F:E000");
  second.text = "nothing here";
  EXPECT_EQ(second.Accept(), std::nullopt);
  DasmDialogModel third;
  EXPECT_EQ(third.text, "nothing h");
  third.text = "7F:E000";
  third.Accept();
  EXPECT_EQ(third.history(), (std::vector<std::string>{"nothing h", "7F:E000"}));
  gEnvironmentSettings.dasmHistory.Clear();
}

}  // namespace
