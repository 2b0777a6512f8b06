/*
 * Checks the settings for the connection and for the board that is used when no target is
 * attached. The board tests call the text parser and the crystal formatter directly, while the
 * link tests go through TVKProject and compare the file with the live settings in ProjectTestEnv.
 * They fix which values a load may overwrite: a port chosen earlier and the handshake lines
 * survive it, and missing keys take their read defaults.
 */
#include <gtest/gtest.h>

#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "platform/ini_file.h"
#include "tests/project/project_test_env.h"

namespace {

IniFile ReadIni(const std::string& path) {
  IniFile ini;
  ini.Load(path);
  return ini;
}

TEST(TargetlessBoardTest, ParsesBoardParameterTexts) {
  // Fields are board type, CPU id, crystal, RAM and flash, separated by colons, blanks or commas.
  // The type is hexadecimal with or without 0x, the rest are decimal. The crystal is given in
  // megahertz and stored in hertz, so 29.4912 becomes 29491200. Values too large for 32 bits are
  // clamped: 99999 MHz would be 99999000000 Hz and ends as INT32_MAX.
  struct Case {
    const char* text;
    bool ok;
    TargetlessBoard board;  // description unused
    const char* printed;
  } cases[] = {
      {"0x0101:2000:29.4912:128:256", true, {0x101, 2000, 29491200, 128, 256}, ""},
      {"0x101 2000 29.4912 128 256", true, {0x101, 2000, 29491200, 128, 256}, ""},
      {"101:2000:18.432:512:1024", true, {0x101, 2000, 18432000, 512, 1024}, ""},
      {"0x0000:0000:0.0000:0:0", true, {0, 0, 0, 0, 0}, ""},
      {"ff,-1,+1.5e1,3,4", true, {0xff, -1, 15000000, 3, 4}, ""},
      {"0x10:20:99999:1:2", true, {0x10, 20, INT32_MAX, 1, 2}, ""},
      {"1:2:1e400:3:4", true, {1, 2, INT32_MAX, 3, 4}, ""},
      {"1:2:-1e400:3:4", true, {1, 2, INT32_MIN, 3, 4}, ""},
      {"1:2:1e-400:3:4", true, {1, 2, 0, 3, 4}, ""},
      {"zz:2000:1:1:1", false, {-9, -9, -9, -9, -9}, "RTI PARAMETERS ERROR: boardType\n"},
      {"0x12::1:1:1", false, {0x12, -9, -9, -9, -9}, "RTI PARAMETERS ERROR: cpuId\n"},
      {"1:2:.:1:1", false, {1, 2, -9, -9, -9}, "RTI PARAMETERS ERROR: crystalSpeed\n"},
      {"1:2:3:x:1", false, {1, 2, 3000000, -9, -9}, "RTI PARAMETERS ERROR: ramSize\n"},
      {"1:2:3:4", false, {1, 2, 3000000, 4, -9}, "RTI PARAMETERS ERROR: flashSize\n"},
      {"1:2:3:4:", false, {1, 2, 3000000, 4, -9}, "RTI PARAMETERS ERROR: flashSize\n"},
  };
  for (const Case& c : cases) {
    // The -9 marks a field the parser has not touched. Parsing stores field by field and stops at
    // the first bad one, so "1:2:3:x:1" leaves 1, 2 and 3000000 in place and -9 in the last two.
    // The description is never part of the text and must survive.
    TargetlessBoard board{-9, -9, -9, -9, -9, "kept"};
    // The parser reports a bad field on standard output, so the output is captured for each case
    // and compared as well.
    testing::internal::CaptureStdout();
    bool ok = parseTargetlessBoard(c.text, board);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(printed, c.printed) << c.text;
    EXPECT_EQ(board.boardType, c.board.boardType) << c.text;
    EXPECT_EQ(board.cpuId, c.board.cpuId) << c.text;
    EXPECT_EQ(board.crystalHz, c.board.crystalHz) << c.text;
    EXPECT_EQ(board.ramKBytes, c.board.ramKBytes) << c.text;
    EXPECT_EQ(board.flashKBytes, c.board.flashKBytes) << c.text;
    EXPECT_STREQ(board.description, "kept");
  }
}

TEST(TargetlessBoardTest, FormatsTheCrystalInMegahertz) {
  // Four decimals are always printed, so 18432000 gives "18.4320". A single hertz is too small to
  // show and gives "0.0000".
  struct Case {
    i32 hz;
    const char* text;
  } cases[] = {{29491200, "29.4912"}, {18432000, "18.4320"}, {0, "0.0000"}, {1, "0.0000"}, {-1500000, "-1.5000"}};
  for (const Case& c : cases) {
    char text[32];
    FormatCrystalMHz(c.hz, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(ProjectLinkTest, WritesTheLiveLinkSettingsAndTheBoard) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string path = env.Path("link.vkp");
  env.link.comm.debugTagOffset = 4098;
  // A switch with any nonzero value is written as 1. The baud rates 1, 2 and 3 are no real speeds;
  // they only show which rate goes to which key.
  env.link.comm.useTcp = 5;
  env.link.comm.baudRate = 1234;  // the current rate is not a project setting
  env.link.rates = {1, 2, 3};
  gTargetlessBoard = {0x101, 2000, 18432000, 128, 256, "desc"};
  TVKProject project(path);
  project.WriteComm();
  project.WriteTargetlessCompile();
  IniFile ini = ReadIni(path);
  EXPECT_EQ(ini.Find("COMM", "Debug Tag RAM Offset"), "0x1002");
  EXPECT_EQ(ini.Find("COMM", "use TCP"), "1");
  EXPECT_EQ(ini.Find("COMM", "bios baud"), "3");
  // The board type is padded to four hexadecimal digits, so 0x101 is written as 0x0101.
  EXPECT_EQ(ini.Find("Targetless Compile", "Board ID"), "0x0101");
  EXPECT_EQ(ini.Find("Targetless Compile", "Crystal Speed MHz"), "18.4320");
  EXPECT_EQ(ini.Find("Targetless Compile", "Description"), "desc");
  // The keys go in the order the writers use.
  EXPECT_EQ(ReadBytes(path).rfind("[COMM]\nport=0\ncoldload baud=1\npilot baud=2\nbios baud=3\nstop bits=0\n", 0),
            0u);
}

TEST(ProjectLinkTest, APortInTheSettingsStoreOrAnEarlierLoadWins) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string a = env.Path("a.vkp");
  std::string b = env.Path("b.vkp");
  WriteBytes(a, "[COMM]\nport=3\n");
  WriteBytes(b, "[COMM]\nport=6\n");

  // With -1 in the staging record no port is settled, so the first load takes port 3 from the file
  // into both the record and the live settings.
  gProjectSettings.comm.port = -1;
  TVKProject first(a);
  ASSERT_TRUE(first.Load());
  EXPECT_EQ(env.link.comm.port, 3);

  // The user picks port 2 in the communication options; a later project keeps it.
  env.link.comm.port = 2;
  // The record still holds 3 from the first load, which marks the port as settled. The 6 in this
  // file is therefore ignored, and the live 2 is not replaced by the recorded 3 either.
  TVKProject second(b);
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(gProjectSettings.comm.port, 3);
  EXPECT_EQ(env.link.comm.port, 2);
}

TEST(ProjectLinkTest, AProjectWithOnlyCommLoadsEverythingElseAtItsReadDefault) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  WriteBytes(env.Path("a.vkp"), "[COMM]\nbios baud=9600\n");
  gProjectSettings.comm.port = -1;
  TVKProject project(env.Path("a.vkp"));
  ASSERT_TRUE(project.Load());
  EXPECT_EQ(env.link.comm.port, 1);
  // The current rate follows the BIOS rate, the only key in the file, while the cold loader rate
  // falls back to its own default of 2400.
  EXPECT_EQ(env.link.comm.baudRate, 9600);
  EXPECT_EQ(env.link.rates.bios, 9600);
  EXPECT_EQ(env.link.rates.coldLoader, 2400);
  EXPECT_EQ(gIncludeBios, 0);
  EXPECT_EQ(gIncludeRst28, 1);
  EXPECT_EQ(env.compiler.options.indexCheck, 1);
  EXPECT_EQ(env.compiler.maxErrors, 10);
  EXPECT_EQ(gTargetlessBoard.boardType, 0);
  EXPECT_EQ(gTargetlessBoard.crystalHz, 0);
  EXPECT_STREQ(gTargetlessBoard.description, "");
  EXPECT_TRUE(env.shell.opened.empty());
}

TEST(ProjectLinkTest, LoadingKeepsTheHandshakeLines) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  WriteBytes(env.Path("a.vkp"), "[COMM]\nstop bits=2\n");
  // These two have no part in the project file, so a load that replaced the whole communication
  // record would lose them. The stop bits change shows that the load did apply its settings.
  env.link.comm.handshake1 = 1;
  env.link.comm.handshake2 = 2;
  TVKProject project(env.Path("a.vkp"));
  ASSERT_TRUE(project.Load());
  EXPECT_EQ(env.link.comm.handshake1, 1);
  EXPECT_EQ(env.link.comm.handshake2, 2);
  EXPECT_EQ(env.link.comm.stopBits, 2);
}

}  // namespace
