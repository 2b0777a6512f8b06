// Run-time error reports: the code's message, the statement found before the
// fault in the same function, or the address; and the status bar's IP value.
#include <gtest/gtest.h>

#include "compcore/symbols/function_records.h"
#include "debug/run_control.h"
#include "debug/runtime_errors.h"
#include "image/debug_points.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

class RuntimeErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCompileSession();
    InitFunctionRecordPool();
    AddFunctionRecord(1, 1, 0, MakeAddr24(5, 0xE000), MakeAddr24(5, 0xE0FF), nullptr, "first");
    AddFunctionRecord(9, 1, 0, MakeAddr24(5, 0xE100), MakeAddr24(5, 0xE1FF), nullptr, "second");
    BeginDebugPointFile("dir/file.c", 1, 1, MakeAddr24(5, 0xE000));
    RegisterDebugPoint("dir/file.c", 4, 5, MakeAddr24(5, 0xE0FC));
    RegisterDebugPoint("dir/file.c", 10, 5, MakeAddr24(5, 0xE110));
    EndDebugPointFile(20, 1, MakeAddr24(5, 0xE200));
    SaveDebugPointState();
  }
  void TearDown() override { ResetCompileSession(); }
  ScopedResourceModule english_{OpenEnglishModule()};
};

// Codes 227 and 254 lie just outside the table on either side and give 0, which the report turns
// into its unknown-code text. Within the range each number must also have a text in the English
// catalogue, which the loop checks.
TEST_F(RuntimeErrorTest, MessageTable) {
  EXPECT_EQ(RuntimeErrorMessage(227), 0);
  EXPECT_EQ(RuntimeErrorMessage(254), 0);
  EXPECT_EQ(RuntimeErrorMessage(228), 788);
  EXPECT_EQ(RuntimeErrorMessage(229), 2093);
  EXPECT_EQ(RuntimeErrorMessage(230), 789);
  EXPECT_EQ(RuntimeErrorMessage(249), 820);
  EXPECT_EQ(RuntimeErrorMessage(250), 822);
  EXPECT_EQ(RuntimeErrorMessage(253), 825);
  for (int code = kFirstRuntimeErrorCode; code <= kLastRuntimeErrorCode; ++code) {
    EXPECT_NE(std::string(LoadResString(RuntimeErrorMessage(code))), "") << code;
  }
}

TEST_F(RuntimeErrorTest, StatementPositionOrAddress) {
  struct Row {
    // The low byte is the error code and the high byte the bank of the fault: 0x05E4 is code 0xE4
    // = 228 in bank 05.
    u16 hl;
    // The logical address of the fault; the bank from hl is shown with it only in the xmem window,
    // so 0x1234 is reported as 00:1234.
    u16 hlAlt;
    const char* text;
  };
  const Row rows[] = {
      {0x05E4, 0xE110, "Run-time error: array index out of bounds in file.c, line 10."},
      {0x05E4, 0xE119, "Run-time error: array index out of bounds in file.c, line 10."},
      // Beyond the search's 10 bytes: the statement that holds the fault.
      {0x05E4, 0xE11A, "Run-time error: array index out of bounds in file.c, line 10."},
      {0x05E4, 0xE1FF, "Run-time error: array index out of bounds in file.c, line 10."},
      // The nearest statement before lies in the previous function.
      {0x05E5, 0xE102, "Run-time error: pointer store out of bounds at address 05:E102."},
      {0x05E3, 0xE110, "Run-time error: unknown error code 227."},
      {0x05FE, 0xE110, "Run-time error: unknown error code 254."},
      // Below the xmem window the address is a root one.
      {0x05E6, 0x1234, "Run-time error: stack overflow at address 00:1234."},
  };
  for (const Row& r : rows) EXPECT_EQ(RuntimeErrorText(r.hl, r.hlAlt), r.text) << std::hex << r.hlAlt;
}

TEST_F(RuntimeErrorTest, FunctionIndexByStartAddresses) {
  EXPECT_EQ(FindFunctionIndex(MakeAddr24(5, 0xE000)), 0);
  EXPECT_EQ(FindFunctionIndex(MakeAddr24(5, 0xE0FF)), 0);
  EXPECT_EQ(FindFunctionIndex(MakeAddr24(5, 0xE100)), 1);
  // A miss gives the same index as a hit in the last function, so the index alone does not tell a
  // caller that the address was found.
  EXPECT_EQ(FindFunctionIndex(MakeAddr24(0, 0x1000)), 1) << "none holds it: the last";
}

// If either of the two low bits is set, both are cleared; if both are clear, both are set. The
// other bits stay: 0x86 has bit 1 set and becomes 0x84.
TEST(IpDisplay, LowBitsToggled) {
  EXPECT_EQ(ToggleIpDisplay(0), 3);
  EXPECT_EQ(ToggleIpDisplay(1), 0);
  EXPECT_EQ(ToggleIpDisplay(2), 0);
  EXPECT_EQ(ToggleIpDisplay(3), 0);
  EXPECT_EQ(ToggleIpDisplay(0x86), 0x84);
}

}  // namespace
