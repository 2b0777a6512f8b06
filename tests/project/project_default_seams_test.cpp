// A project loaded, applied and saved through the default seams: the compiler
// parameters and message limits, the live link settings and the editor record.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compile_entry.h"
#include "driver/compiler_config.h"
#include "driver/project_default_seams.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/report_counts.h"
#include "compcore/project/comm_settings.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "platform/ini_file.h"
#include "tests/project/project_test_env.h"

namespace {

// Every key in the form the writers give it, none at its default, and a
// section the project does not know.
const char kProjectText[] =
    "; board 7\n"
    "[Targetless Compile]\n"
    "Board ID=0x1234\n"
    "CPU ID=3000\n"
    "Crystal Speed MHz=18.4320\n"
    "RAM Size KBytes=512\n"
    "Flash Size KBytes=1024\n"
    "Description=my board\n"
    "[COMM]\n"
    "port=4\n"
    "coldload baud=4800\n"
    "pilot baud=19200\n"
    "bios baud=38400\n"
    "stop bits=0\n"
    "use TCP=1\n"
    "TCP Port=5000\n"
    "Serial Response Timeout=111\n"
    "Ethernet Response Timeout=222\n"
    "Serial Retry Count=3\n"
    "Ethernet Retry Count=4\n"
    "TCP Name=board.local\n"
    "Net Address=10.1.2.3\n"
    "Serial Poll Interval=555\n"
    "Ethernet Poll Interval=666\n"
    "Verify DSR=0\n"
    "Use USB to Serial Converter=1\n"
    "USB to Serial Delay=750\n"
    "Debug Tag RAM Offset=0x2004\n"
    "[Compiler Options]\n"
    "All Serious None=S\n"
    "RTC Indices=0\n"
    "RTC Pointers=1\n"
    "Optimize For Size=1\n"
    "Prototypes=0\n"
    "Demotion=1\n"
    "Pointers=0\n"
    "Max Errors Shown=25\n"
    "Max Warnings Shown=9\n"
    "In RAM=1\n"
    "Restrict Watch Expressions=1\n"
    "[Quillon Files]\n"
    "Use Lib File=1\n"
    "Use BIOS File=1\n"
    "LIB File=lib\\my.dir\n"
    "BIOS File=bios\\my.c\n"
    "RTI File=board.rti\n"
    "Cold Loader File=cold.bin\n"
    "Pilot BIOS File=pilot2.bin\n"
    "[Debug Options]\n"
    "Enable Breakpoints=0\n"
    "Enable Instruction Level Single Step=1\n"
    "Enable Watch Expressions=0\n"
    "Max Breakpoints=12\n"
    "Max Watch Expressions=3\n"
    "[Include BIOS]\n"
    "Include BIOS=1\n"
    "[Output File]\n"  // a load keeps the stdio options in force: these are the ones at start
    "Auto open STDIO=1\n"
    "Log STDIO=0\n"
    "Append=0\n"
    "Output File Name=VK.OUT\n"
    "[MRU File List]\n"
    "FileList=BA\n"
    "[MRU 1]\n"
    "MRU 1 Path=a.c\n"
    "MRU 1 X=1\n"
    "MRU 1 Y=2\n"
    "MRU 1 W=3\n"
    "MRU 1 H=4\n"
    "MRU 1 Top Row=5\n"
    "MRU 1 Maximized=0\n"
    "MRU 1 Cursor Row=6\n"
    "MRU 1 Cursor Col=7\n"
    "[MRU 2]\n"
    "MRU 2 Path=b.c\n"
    "MRU 2 X=10\n"
    "MRU 2 Y=20\n"
    "MRU 2 W=30\n"
    "MRU 2 H=40\n"
    "MRU 2 Top Row=50\n"
    "MRU 2 Maximized=1\n"
    "MRU 2 Cursor Row=60\n"
    "MRU 2 Cursor Col=70\n"
    "[OpenFile 1]\n"
    "OpenFile 1=one.c\n"
    "OpenFile 1 X=10\n"
    "OpenFile 1 Y=20\n"
    "OpenFile 1 W=100\n"
    "OpenFile 1 H=200\n"
    "OpenFile 1 Top Row=7\n"
    "OpenFile 1 Maximized=1\n"
    "OpenFile 1 Cursor Row=9\n"
    "OpenFile 1 Cursor Col=4\n"
    "[OpenFile 2]\n"
    "OpenFile 2=two.c\n"
    "OpenFile 2 X=-5\n"
    "OpenFile 2 Y=2147483647\n"
    "OpenFile 2 W=30\n"
    "OpenFile 2 H=40\n"
    "OpenFile 2 Top Row=0\n"
    "OpenFile 2 Maximized=0\n"
    "OpenFile 2 Cursor Row=-1\n"
    "OpenFile 2 Cursor Col=32767\n"
    "[Open Files]\n"
    "Number Open=2\n"
    "[Include RST 28]\n"
    "Include RST=0\n"
    "[DEFINES]\n"
    "Defines=A=1;B=x\\;y\n"
    "[Board Notes]\n"
    "kept=as it is\n";

// The state behind the default seams, at its start values before and after.
class DefaultSeamsTest : public ::testing::Test {
 protected:
  DefaultSeamsTest() {
    Reset();
    SetProjectSeams({&env_.macros, nullptr, nullptr, nullptr});
    env_.SetSpecialPaths();
  }
  ~DefaultSeamsTest() override { Reset(); }

  static void Reset() {
    ReadCompilerConfig("/nonexistent/vek.cfg");  // every parameter at its default
    ResetReportSettings();
    ResetCompileJob();
    ResetFunctionFlags();
    ResetLinkSettings();
  }

  ProjectTestEnv env_;
};

TEST_F(DefaultSeamsTest, LoadsAppliesAndSavesAProjectWithoutLoss) {
  // Options a project does not hold are kept; the ROM option is cleared.
  gCfgLit = 1234, gCfgMac = 5, gCfgSym = 999, gCfgCchexf = 1, gCfgStack = 1, gCfgRomc = 1;
  gCommSettings.handshake1 = 7, gCommSettings.handshake2 = 8;
  gProjectSettings.comm.port = -1;  // no port kept in the settings store
  std::string path = env_.Path("board.vkp");
  WriteBytes(path, kProjectText);
  TVKProject project(path);
  ASSERT_TRUE(project.Load());

  struct Param {
    const char* name;
    i16 value, expected;
  } params[] = {
      {"warn", gCfgWarn, 1},   {"index", gCfgIndex, 0}, {"ptr", gCfgPtr, 1},       {"stack", gCfgStack, 0},
      {"size", gCfgSize, 1},   {"tcprot", gCfgTcprot, 0}, {"tcptr", gCfgTcptr, 0}, {"tcdmtn", gCfgTcdmtn, 1},
      {"lit", gCfgLit, 1234},  {"mac", gCfgMac, 5},     {"sym", gCfgSym, 999},     {"cchexf", gCfgCchexf, 1},
      {"romc", gCfgRomc, 0},
  };
  for (const Param& p : params) EXPECT_EQ(p.value, p.expected) << p.name;
  EXPECT_EQ(gMaxErrorsShown, 25);
  EXPECT_EQ(gMaxWarningsShown[0], 4);
  EXPECT_EQ(gMaxWarningsShown[1], 5);

  const CommSettings& c = gCommSettings;
  EXPECT_EQ(c.port, 4);
  EXPECT_EQ(c.baudRate, 38400);
  EXPECT_EQ(c.stopBits, 0);
  EXPECT_EQ(c.useTcp, 1);
  EXPECT_EQ(c.tcpPort, 5000);
  EXPECT_EQ(c.serialTimeout, 111);
  EXPECT_EQ(c.ethernetRetries, 4);
  EXPECT_EQ(c.ethernetPoll, 666);
  EXPECT_EQ(c.verifyDsr, 0);
  EXPECT_EQ(c.debugTagOffset, 0x2004);
  EXPECT_STREQ(c.tcpName, "board.local");
  EXPECT_STREQ(c.netAddress, "10.1.2.3");
  EXPECT_EQ(c.handshake1, 7);  // not project settings: the live ones stay
  EXPECT_EQ(c.handshake2, 8);
  EXPECT_EQ(gBaudRates.coldLoader, 4800);
  EXPECT_EQ(gBaudRates.pilotBios, 19200);
  EXPECT_EQ(gBaudRates.bios, 38400);
  EXPECT_TRUE(gLoaderTiming.usbSerial);
  EXPECT_EQ(gLoaderTiming.pauseMs, 750);

  std::vector<EditorFrameState> frames = DefaultProjectShell().EditorFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].fileName, "one.c");
  EXPECT_EQ(frames[0].left, 10);
  EXPECT_EQ(frames[0].bottom, 220);
  EXPECT_TRUE(frames[0].maximised);
  EXPECT_EQ(frames[0].topRow, 7);
  EXPECT_EQ(frames[0].caret, (9u << 16) | 4u);
  EXPECT_EQ(frames[1].fileName, "two.c");
  EXPECT_EQ(frames[1].caret, 0xFFFF7FFFu);

  project.Save();
  EXPECT_EQ(ReadBytes(path), kProjectText);
  EXPECT_TRUE(env_.ui.boxes.empty());
}

// A project file that holds none of the keys, loaded at the start of a run
// (no port kept in the settings store) and saved: every key is written with
// the value a missing key reads as, the factory project's (Include BIOS is 0
// when the file leaves it out), never as 0 for want of a value. The board of
// a targetless compile reads as no board when missing, and no defines write
// no Defines key: those two sections are left out here.
TEST_F(DefaultSeamsTest, AProjectWithoutKeysIsSavedWithTheirDefaults) {
  const std::string path = env_.Path("bare.vkp");
  WriteBytes(path, "[Board Notes]\nkept=as it is\n");
  TVKProject project(path);
  ASSERT_TRUE(project.Load());
  project.Save();
  const IniFile saved = IniFile::Parse(ReadBytes(path));
  std::istringstream factory(kFactoryProjectText);
  std::string section;
  int keys = 0;
  for (std::string line; std::getline(factory, line);) {
    if (line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    if (section == "Targetless Compile" || section == "DEFINES") continue;
    const std::string key = line.substr(0, line.find('='));
    const std::string value = key == "Include BIOS" ? "0" : line.substr(line.find('=') + 1);
    EXPECT_EQ(saved.Find(section, key), value) << section << "/" << key;
    ++keys;
  }
  EXPECT_GT(keys, 40);
}

TEST_F(DefaultSeamsTest, SavesTheOptionsInForce) {
  std::string path = env_.Path("board.vkp");
  WriteBytes(path, kProjectText);
  gProjectSettings.comm.port = -1;
  TVKProject project(path);
  ASSERT_TRUE(project.Load());

  // As the option dialogs change them.
  i16 hexFile = 0;
  TypeCheckOptions checks{1, 1, 0};
  SetCompilerOptions(0, 1, 0, 0, 0, gCfgLit, gCfgMac, gCfgSym, &hexFile, &checks);
  gMaxErrorsShown = 30;
  gMaxWarningsShown[0] = 20, gMaxWarningsShown[1] = 1;
  gCommSettings.port = 6;
  gBaudRates.pilotBios = 9600;
  gLoaderTiming = {false, 100};
  DefaultProjectShell().Clear();
  project.Save();

  IniFile ini = IniFile::Parse(ReadBytes(path));
  struct Key {
    const char* section;
    const char* key;
    const char* value;
  } keys[] = {
      {"Compiler Options", "All Serious None", "N"}, {"Compiler Options", "RTC Indices", "1"},
      {"Compiler Options", "RTC Pointers", "0"},     {"Compiler Options", "Prototypes", "1"},
      {"Compiler Options", "Pointers", "1"},         {"Compiler Options", "Demotion", "0"},
      {"Compiler Options", "Max Errors Shown", "30"}, {"Compiler Options", "Max Warnings Shown", "21"},
      {"COMM", "port", "6"},                         {"COMM", "pilot baud", "9600"},
      {"COMM", "Use USB to Serial Converter", "0"},  {"COMM", "USB to Serial Delay", "100"},
      {"Open Files", "Number Open", "0"},            {"Board Notes", "kept", "as it is"},
  };
  for (const Key& k : keys) EXPECT_EQ(ini.Find(k.section, k.key), k.value) << k.section << "/" << k.key;
}

}  // namespace
