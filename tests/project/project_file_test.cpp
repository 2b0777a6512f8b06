/*
 * Checks the project file as a whole: what a save puts on disk and what a load brings back into
 * the live options. The live state is spread over globals and the link, compiler and shell objects
 * in ProjectTestEnv, and gProjectSettings is the staging record between them and the file. The
 * tests set live values, let a TVKProject write, then either read the keys with IniFile or load
 * the file into a fresh environment. Others start from hand-made files to pin down defaults,
 * preserved content and the rules for numbered sections.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "platform/ini_file.h"
#include "tests/project/project_test_env.h"

namespace {

// Parses the file again from disk, so the checks see what was really written and not what a
// project object still holds.
IniFile ReadIni(const std::string& path) {
  IniFile ini;
  ini.Load(path);
  return ini;
}

// Live values that differ from every default.
void SetEveryOption(ProjectTestEnv& env) {
  CommSettings& c = env.link.comm;
  c.port = 4, c.baudRate = 9600, c.stopBits = 0, c.useTcp = 1, c.tcpPort = 5000;
  c.serialTimeout = 111, c.ethernetTimeout = 222, c.serialRetries = 3, c.ethernetRetries = 4;
  c.serialPoll = 555, c.ethernetPoll = 666, c.verifyDsr = 0, c.debugTagOffset = 0x2004;
  std::strcpy(c.tcpName, "board.local");
  std::strcpy(c.netAddress, "10.1.2.3");
  // In the order cold loader, pilot BIOS, BIOS. These three differ from each other and from the
  // current baudRate above, so a mix-up between the keys would show.
  env.link.rates = {4800, 19200, 38400};
  env.link.usbSerial = true;
  env.link.pauseMs = 750;
  CompileOptionValues& o = env.compiler.options;
  o.warningLevel = 1, o.indexCheck = 0, o.pointerCheck = 0, o.sizeOptimisation = 1;
  o.prototypeCheck = 0, o.demotionWarning = 0, o.pointerWarning = 0;
  env.compiler.maxErrors = 25;
  // Only the sum of the two halves goes to the file. Here 4 + 5 is saved as 9, and loading splits
  // it into 4 and 5 again, so the values must be a pair that such a split can produce.
  env.compiler.warnings[0] = 4, env.compiler.warnings[1] = 5;
  gInRam = 1, gRestrictWatch = 1, gUseLibFile = 1, gUseBiosFile = 1;
  CopyToPathBuffer(gLibFilePath, "lib\\my.dir");
  CopyToPathBuffer(gBiosFilePath, "bios\\my.c");
  CopyToPathBuffer(gColdLoaderPath, "cold.bin");
  CopyToPathBuffer(gPilotBiosPath, "pilot2.bin");
  gProjectSettings.rtiFile = "board.rti";
  gEnableBreakpoints = 0, gEnableAsmSingleStep = 0, gEnableWatchExpressions = 0;
  gMaxBreakpoints = 12, gMaxWatchExpressions = 3;
  gIncludeRst28 = 0, gIncludeBios = 0;
  gAutoOpenStdio = 0, gLogStdio = 1, gAppendStdioLog = 1;
  CopyToPathBuffer(gStdioLogName, "out.log");
  gTargetlessBoard = {0x1234, 3000, 18432000, 512, 1024, "my board"};
  // Each letter names a slot of gRecentFiles: A is slot 0 and B is slot 1, so b.c is listed first.
  std::strcpy(gRecentFileOrder, "BA");
  // The numbers are x, y, width, height, maximised, top row, caret row and caret column.
  gRecentFiles[0] = {"a.c", 1, 2, 3, 4, 0, 5, 6, 7};
  gRecentFiles[1] = {"b.c", 10, 20, 30, 40, 1, 50, 60, 70};
  // Frames hold edges rather than sizes, and the caret is packed with the row in the upper 16
  // bits. The first frame, from 10,20 to 110,220, is saved as 100 wide and 200 high, with caret
  // row 9 and column 4. The second is untitled and gets no section.
  env.shell.frames = {{"one.c", false, 10, 20, 110, 220, true, 7, (9u << 16) | 4u},
                      {"", true, 0, 0, 0, 0, false, 0, 0},
                      {"two.c", false, 1, 2, 3, 4, false, 0, 0}};
}

TEST(ProjectFileTest, RoundTripsEveryKey) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  SetEveryOption(env);
  std::string path = env.Path("full.vkp");
  {
    // The project starts under another path and is then pointed at the real one. Save is never
    // called here, so the complete file must come from the calls in this block or from the project
    // going out of scope.
    TVKProject project(env.Path("other.vkp"));
    project.SetProjectFile(path);
    project.ParseDefines("A=1;B=x\\;y");
    project.SetDefines("A=1;B=x\\;y");
  }
  EXPECT_EQ(ReadIni(path).Find("Output File", "Output File Name"), "out.log");

  // Everything back to its program-start value, then load.
  ProjectTestEnv fresh;
  // The checks from here on use fresh, whose link, compiler and shell have not seen the values set
  // above. The first environment stays in scope because the project path was made through it.
  fresh.SetSpecialPaths();
  // A port of -1 in the staging record means none has been chosen yet. With any port already
  // there, the one in the file would not reach the live settings.
  gProjectSettings.comm.port = -1;
  TVKProject project(path);
  ASSERT_TRUE(project.Load());

  const CommSettings& c = fresh.link.comm;
  EXPECT_EQ(c.port, 4);
  // The saved current rate was 9600. Loading sets the current rate from the BIOS rate instead,
  // which is 38400 here.
  EXPECT_EQ(c.baudRate, 38400);
  EXPECT_EQ(c.stopBits, 0);
  EXPECT_EQ(c.useTcp, 1);
  EXPECT_EQ(c.tcpPort, 5000);
  EXPECT_EQ(c.serialTimeout, 111);
  EXPECT_EQ(c.ethernetTimeout, 222);
  EXPECT_EQ(c.serialRetries, 3);
  EXPECT_EQ(c.ethernetRetries, 4);
  EXPECT_EQ(c.serialPoll, 555);
  EXPECT_EQ(c.ethernetPoll, 666);
  EXPECT_EQ(c.verifyDsr, 0);
  EXPECT_EQ(c.debugTagOffset, 0x2004);
  EXPECT_STREQ(c.tcpName, "board.local");
  EXPECT_STREQ(c.netAddress, "10.1.2.3");
  EXPECT_EQ(fresh.link.rates.coldLoader, 4800);
  EXPECT_EQ(fresh.link.rates.pilotBios, 19200);
  EXPECT_EQ(fresh.link.rates.bios, 38400);
  EXPECT_TRUE(fresh.link.usbSerial);
  EXPECT_EQ(fresh.link.pauseMs, 750);

  const CompileOptionValues& o = fresh.compiler.options;
  EXPECT_EQ(o.warningLevel, 1);
  EXPECT_EQ(o.indexCheck, 0);
  EXPECT_EQ(o.pointerCheck, 0);
  EXPECT_EQ(o.sizeOptimisation, 1);
  EXPECT_EQ(o.prototypeCheck, 0);
  EXPECT_EQ(o.demotionWarning, 0);
  EXPECT_EQ(o.pointerWarning, 0);
  EXPECT_EQ(fresh.compiler.maxErrors, 25);
  EXPECT_EQ(fresh.compiler.warnings[0], 4);
  EXPECT_EQ(fresh.compiler.warnings[1], 5);

  EXPECT_EQ(gInRam, 1);
  EXPECT_EQ(gRestrictWatch, 1);
  EXPECT_EQ(gUseLibFile, 1);
  EXPECT_EQ(gUseBiosFile, 1);
  EXPECT_STREQ(gLibFilePath, "lib\\my.dir");
  EXPECT_STREQ(gBiosFilePath, "bios\\my.c");
  EXPECT_STREQ(gColdLoaderPath, "cold.bin");
  EXPECT_STREQ(gPilotBiosPath, "pilot2.bin");
  EXPECT_EQ(gProjectSettings.rtiFile, "board.rti");
  EXPECT_EQ(gEnableBreakpoints, 0);
  EXPECT_EQ(gEnableAsmSingleStep, 0);
  EXPECT_EQ(gEnableWatchExpressions, 0);
  EXPECT_EQ(gMaxBreakpoints, 12);
  EXPECT_EQ(gMaxWatchExpressions, 3);
  EXPECT_EQ(gIncludeRst28, 0);
  EXPECT_EQ(gIncludeBios, 0);

  EXPECT_EQ(gTargetlessBoard.boardType, 0x1234);
  EXPECT_EQ(gTargetlessBoard.cpuId, 3000);
  EXPECT_EQ(gTargetlessBoard.crystalHz, 18432000);
  EXPECT_EQ(gTargetlessBoard.ramKBytes, 512);
  EXPECT_EQ(gTargetlessBoard.flashKBytes, 1024);
  EXPECT_STREQ(gTargetlessBoard.description, "my board");

  EXPECT_EQ(project.definesText(), "A=1;B=x\\;y");
  // The text keeps its escaped semicolon, while the committed value has it resolved.
  EXPECT_EQ(project.committedDefines(), (std::vector<std::string>{"A", "1", "B", "x;y"}));

  EXPECT_STREQ(gRecentFileOrder, "BA");
  EXPECT_STREQ(gRecentFiles[0].fileName, "a.c");
  EXPECT_EQ(gRecentFiles[0].caretColumn, 7);
  EXPECT_STREQ(gRecentFiles[1].fileName, "b.c");
  EXPECT_EQ(gRecentFiles[1].x, 10);
  EXPECT_EQ(gRecentFiles[1].height, 40);
  EXPECT_EQ(gRecentFiles[1].maximised, 1);
  EXPECT_EQ(gRecentFiles[1].topRow, 50);
  EXPECT_EQ(gRecentFiles[1].caretRow, 60);
  EXPECT_EQ(gRecentFiles[1].caretColumn, 70);

  // Three frames were open, but the untitled one was not saved, so two files are opened again.
  ASSERT_EQ(fresh.shell.opened.size(), 2u);
  const RecentFileRecord& one = fresh.shell.opened[0];
  EXPECT_STREQ(one.fileName, "one.c");
  EXPECT_EQ(one.x, 10);
  EXPECT_EQ(one.y, 20);
  EXPECT_EQ(one.width, 100);
  EXPECT_EQ(one.height, 200);
  EXPECT_EQ(one.maximised, 1);
  EXPECT_EQ(one.topRow, 7);
  EXPECT_EQ(one.caretRow, 9);
  EXPECT_EQ(one.caretColumn, 4);
  EXPECT_STREQ(fresh.shell.opened[1].fileName, "two.c");

  // The stdio log options come back as saved.
  EXPECT_EQ(gAutoOpenStdio, 0);
  EXPECT_EQ(gLogStdio, 1);
  EXPECT_EQ(gAppendStdioLog, 1);
  EXPECT_STREQ(gStdioLogName, "out.log");
}

TEST(ProjectFileTest, HandWrittenFileLoadsWithDefaultsAndKeepsWhatItDoesNotKnow) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  gProjectSettings.comm.port = -1;
  // These log options are set before the load to show that a key which is missing, or a log name
  // which is empty, leaves the current value alone.
  gLogStdio = 1;
  CopyToPathBuffer(gStdioLogName, "mine.log");
  std::string path = env.Path("hand.vkp");
  // Section and key names are matched without regard to case or to surrounding blanks. The text
  // mixes known keys, an unknown key, an unknown section, a comment and a blank line, so that the
  // save below can be checked for what it must leave in place.
  const std::string text =
      "; written by hand\r\n"
      "[ comm ]\r\n"
      "   PORT   =   2   \r\n"
      "Debug tag ram offset = 4098\r\n"
      "Stop Bits=1\r\n"
      "my own key = stays\r\n"
      "\r\n"
      "[compiler OPTIONS]\r\n"
      "all serious none = s\r\n"
      "max warnings shown=  7\r\n"
      "In RAM=5\r\n"
      "[Quillon Files]\r\n"
      "Cold Loader File=\r\n"
      "[Output File]\r\n"
      "Append=1\r\n"
      "Output File Name=\r\n"
      "[Unknown Section]\r\n"
      "x=y\r\n";
  WriteBytes(path, text);
  TVKProject project(path);
  ASSERT_TRUE(project.Load());

  EXPECT_EQ(env.link.comm.port, 2);
  // The offset was written in decimal: 4098 is 0x1002. The save further down turns it into
  // hexadecimal text.
  EXPECT_EQ(env.link.comm.debugTagOffset, 0x1002);
  EXPECT_EQ(env.link.comm.stopBits, 0);  // anything but 2 is one stop bit
  EXPECT_EQ(env.link.comm.baudRate, 115200);
  EXPECT_EQ(env.link.comm.serialRetries, 10);
  EXPECT_EQ(env.link.comm.verifyDsr, 1);
  EXPECT_EQ(env.link.rates.pilotBios, 57600);
  EXPECT_EQ(env.link.pauseMs, 2000);
  EXPECT_EQ(env.compiler.options.warningLevel, 1);
  EXPECT_EQ(env.compiler.options.indexCheck, 1);
  EXPECT_EQ(env.compiler.maxErrors, 10);
  // An odd limit gives its extra one to the second half: 7 is split into 3 and 4.
  EXPECT_EQ(env.compiler.warnings[0], 3);
  EXPECT_EQ(env.compiler.warnings[1], 4);
  // Any nonzero number counts as on, so the 5 in the file becomes 1.
  EXPECT_EQ(gInRam, 1);
  EXPECT_EQ(gIncludeBios, 0);  // the read default, although the factory has it on
  EXPECT_EQ(gIncludeRst28, 1);
  EXPECT_EQ(gEnableBreakpoints, 1);
  EXPECT_EQ(gMaxWatchExpressions, 8);
  // An empty path is treated like a missing key and falls back to the default, unlike the empty
  // log name below, which keeps the value in force.
  EXPECT_STREQ(gColdLoaderPath, "bios\\coldload.bin");
  EXPECT_STREQ(gPilotBiosPath, "bios\\pilot.bin");
  EXPECT_EQ(gTargetlessBoard.boardType, 0);
  // The stdio log options it names; the others and an empty name stay in force.
  EXPECT_EQ(gAppendStdioLog, 1);
  EXPECT_EQ(gLogStdio, 1);
  EXPECT_STREQ(gStdioLogName, "mine.log");

  project.Save();
  std::string saved = ReadBytes(path);
  IniFile ini = IniFile::Parse(saved);
  EXPECT_EQ(ini.Find("COMM", "my own key"), "stays");
  EXPECT_EQ(ini.Find("Unknown Section", "x"), "y");
  EXPECT_EQ(ini.Find("COMM", "Debug Tag RAM Offset"), "0x1002");
  EXPECT_EQ(ini.Find("COMM", "stop bits"), "0");
  EXPECT_EQ(ini.Find("Compiler Options", "Max Warnings Shown"), "7");
  // The file had a small s. Saving derives the letter from the live warning level, 1, and so
  // writes a capital S.
  EXPECT_EQ(ini.Find("Compiler Options", "All Serious None"), "S");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. A
  // rewritten line keeps its place and the spelling of its key but loses the blanks around key and
  // value.
  EXPECT_EQ(saved.rfind("; written by hand\r\n[ comm ]\r\nPORT=2\r\n", 0), 0u);
  EXPECT_EQ(saved.find("\r\n\r\n") != std::string::npos, true);
  EXPECT_EQ(saved.find('\n') , saved.find("\r\n") + 1);  // still CR LF
  EXPECT_EQ(ini.Find("Quillon Files", "RTI File"), "");  // written from the staging record
  EXPECT_FALSE(ini.HasSection("DEFINES"));                // written only when the defines change
}

TEST(ProjectFileTest, KeepsTheRtiFileAndOldSectionsOverASave) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string path = env.Path("rti.vkp");
  WriteBytes(path,
             "[Quillon Files]\nRTI File=boards\\x.rti\n[Open Files]\nNumber Open=3\n"
             "[OpenFile 3]\nOpenFile 3=old.c\n");
  TVKProject project(path);
  // The load is needed before the save: it brings the RTI file name into the staging record, from
  // which the save writes it back.
  ASSERT_TRUE(project.Load());
  env.shell.frames = {{"new.c", false, 0, 0, 10, 10, false, 0, 0}};
  project.Save();
  IniFile ini = ReadIni(path);
  EXPECT_EQ(ini.Find("Quillon Files", "RTI File"), "boards\\x.rti");
  // The count and the first section now describe the single open frame. Sections from an earlier,
  // longer list are not removed, so OpenFile 3 still names old.c.
  EXPECT_EQ(ini.Find("Open Files", "Number Open"), "1");
  EXPECT_EQ(ini.Find("OpenFile 1", "OpenFile 1"), "new.c");
  EXPECT_EQ(ini.Find("OpenFile 3", "OpenFile 3"), "old.c");

  // A project made from the factory defaults has no RTI File key.
  TVKProject made(env.Path("made.vkp"));
  made.WriteFactoryDefaults();
  EXPECT_FALSE(ReadIni(env.Path("made.vkp")).Find("Quillon Files", "RTI File"));
}

TEST(ProjectFileTest, NamesOpenFileSectionsWithTwoCharactersAndStopsAtNinetyNine) {
  // Section numbers are padded with a blank to two characters: "OpenFile 3" but "OpenFile12". Two
  // characters leave room for 99 files, so with 101 named frames the count stops at 99.
  struct Case {
    int named;
    const char* numberOpen;
  } cases[] = {{3, "3"}, {12, "12"}, {101, "99"}};
  for (const Case& c : cases) {
    ProjectTestEnv env;
    env.SetSpecialPaths();
    for (int i = 1; i <= c.named; ++i) {
      env.shell.frames.push_back({"f" + std::to_string(i) + ".c", false, 0, 0, 0, 0, false, 0, 0});
      // The untitled frame sits between f2.c and f3.c and must not use up a number, which is why
      // f3.c is still expected in section 3.
      if (i == 2) env.shell.frames.push_back({"", true, 0, 0, 0, 0, false, 0, 0});  // untitled: no section
    }
    std::string path = env.Path("many.vkp");
    TVKProject project(path);
    project.WriteOpenFiles();
    IniFile ini = ReadIni(path);
    EXPECT_EQ(ini.Find("Open Files", "Number Open"), c.numberOpen);
    EXPECT_EQ(ini.Find("OpenFile 1", "OpenFile 1"), "f1.c");
    EXPECT_EQ(ini.Find("OpenFile 3", "OpenFile 3"), "f3.c");
    EXPECT_EQ(ini.Find("OpenFile 3", "OpenFile 3 Cursor Col"), "0");
    EXPECT_FALSE(ini.Find("OpenFile 3", "OpenFile3"));
    EXPECT_EQ(ini.HasSection("OpenFile10"), c.named >= 10);
    // The dash stands for a missing key, which lets one comparison cover both the cases that reach
    // this number and those that do not.
    EXPECT_EQ(ini.Find("OpenFile12", "OpenFile12").value_or("-"), c.named >= 12 ? "f12.c" : "-");
    EXPECT_EQ(ini.Find("OpenFile99", "OpenFile99").value_or("-"), c.named >= 99 ? "f99.c" : "-");
  }
}

TEST(ProjectFileTest, ReadsListsUntilTheFirstEmptyPath) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  std::string path = env.Path("lists.vkp");
  // Both lists have a gap. MRU 1 is absent although MRU 2 has a path, and OpenFile 2 is empty
  // although OpenFile 3 names z.c. Reading stops at the gap, so neither b.c nor z.c is reached,
  // even with a count of 3.
  WriteBytes(path,
             "[MRU File List]\nFileList=AB\n[MRU 2]\nMRU 2 Path=b.c\n"
             "[Open Files]\nNumber Open=3\n[OpenFile 1]\nOpenFile 1=x.c\nOpenFile 1 X=5\n"
             "[OpenFile 2]\nOpenFile 2=\n[OpenFile 3]\nOpenFile 3=z.c\n");
  TVKProject project(path);
  ASSERT_TRUE(project.Load());
  EXPECT_STREQ(gRecentFileOrder, "AB");
  EXPECT_STREQ(gRecentFiles[1].fileName, "");  // MRU 1 has no path: nothing is read
  ASSERT_EQ(env.shell.opened.size(), 1u);
  EXPECT_STREQ(env.shell.opened[0].fileName, "x.c");
  EXPECT_EQ(env.shell.opened[0].x, 5);
}

TEST(ProjectFileTest, WritesRecentFilesUnderTheDigitsOfTheirSlots) {
  ProjectTestEnv env;
  env.SetSpecialPaths();
  // The section digit is the character '1' advanced by the distance of the letter from A. B is one
  // step on and gives "MRU 2"; Z is 25 steps on and gives "MRU J", since '1' is 49 and 49 + 25 is
  // 74, the code of J.
  std::strcpy(gRecentFileOrder, "BZ");  // Z names no slot: slot 0 stands in
  gRecentFiles[0] = {"zero.c"};
  gRecentFiles[1] = {"one.c", 1, 2, 3, 4, 1, 5, 6, 7};
  std::string path = env.Path("mru.vkp");
  TVKProject project(path);
  project.WriteOpenFiles();
  IniFile ini = ReadIni(path);
  EXPECT_EQ(ini.Find("MRU File List", "FileList"), "BZ");
  EXPECT_EQ(ini.Find("MRU 2", "MRU 2 Path"), "one.c");
  EXPECT_EQ(ini.Find("MRU 2", "MRU 2 Top Row"), "5");
  EXPECT_EQ(ini.Find("MRU 2", "MRU 2 Maximized"), "1");
  EXPECT_EQ(ini.Find("MRU 2", "MRU 2 Cursor Col"), "7");
  EXPECT_EQ(ini.Find("MRU J", "MRU J Path"), "zero.c");
}

}  // namespace
