// Writers of the project file. None of them writes into the factory project
// but WriteFactoryDefaults, which makes it.
#include "compcore/project/project_file_session.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"
#include "compcore/project/targetless_board.h"
#include "support/bounded_format.h"

namespace {

// The placement values of a recent-file or open-file entry, in writing order.
struct PlacementValues {
  // Top row comes before maximised here, unlike in the reader's PlacementKeys; the values are
  // given by position, so keep to this order.
  i32 x, y, w, h, topRow, maximised, cursorRow, cursorCol;
};

// The width or height between two edges; wraps around like the edges may have.
i32 Extent(i32 from, i32 to) { return static_cast<i32>(static_cast<u32>(to) - static_cast<u32>(from)); }

}  // namespace

void TVKProject::WriteDefines() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.Put(kSecDefines, kKeyDefines, definesText_);
}

// Saves the limits the compiler has in force, not the texts kept by ReadMessageLimits.
void TVKProject::WriteMessageLimits() {
  if (IsFactoryProject()) return;
  ProjectCompilerOptions& compiler = ProjectCompiler();
  i16 first = 0, second = 0;
  compiler.GetMaxWarningsShown(first, second);
  FileSession file(*this);
  file.PutInt(kSecCompilerOptions, kKeyMaxErrors, compiler.GetMaxErrorsShown());
  // The limit is the sum of both halves. The addition is done in int, so 20000 + 20000 gives 40000
  // without 16-bit overflow.
  file.PutInt(kSecCompilerOptions, kKeyMaxWarnings, first + second);
}

// Saves the live option; the staged gProjectSettings.inRam is not consulted.
void TVKProject::WriteInRam() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecCompilerOptions, kKeyInRam, gInRam);
}

void TVKProject::WriteRestrictWatch() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecCompilerOptions, kKeyRestrictWatch, gRestrictWatch);
}

// The RTI path comes from the staging record, as the live options have no buffer for it; the other
// four are the live paths. An empty cold loader or pilot BIOS path is written empty, and ReadFiles
// turns it into the default path.
void TVKProject::WriteFiles() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecFiles, kKeyUseLibFile, gUseLibFile);
  file.PutFlag(kSecFiles, kKeyUseBiosFile, gUseBiosFile);
  file.Put(kSecFiles, kKeyLibFile, gLibFilePath);
  file.Put(kSecFiles, kKeyBiosFile, gBiosFilePath);
  file.Put(kSecFiles, kKeyRtiFile, gProjectSettings.rtiFile);
  file.Put(kSecFiles, kKeyColdLoaderFile, gColdLoaderPath);
  file.Put(kSecFiles, kKeyPilotBiosFile, gPilotBiosPath);
}

// Saves more than its own keys: it ends by calling the writers for the message limits, In RAM, the
// watch restriction and the files. Those open their own FileSession while this one is still open,
// so sessions on one project must be able to nest.
void TVKProject::WriteCompilerOptions() {
  if (IsFactoryProject()) return;
  CompileOptionValues options = ProjectCompiler().GetCompilerOptions();
  static constexpr char kLetters[] = {'N', 'S', 'A'};
  // Levels 0, 1 and 2 become 'N', 'S' and 'A'. Any other level keeps the letter already in the
  // staging record, which also guards the array index.
  if (options.warningLevel >= 0 && options.warningLevel <= 2) {
    gProjectSettings.warningLetter = kLetters[options.warningLevel];
  }
  FileSession file(*this);
  char letter[2] = {gProjectSettings.warningLetter, '\0'};
  file.Put(kSecCompilerOptions, kKeyAllSeriousNone, letter);
  file.PutFlag(kSecCompilerOptions, kKeyRtcIndices, options.indexCheck);
  file.PutFlag(kSecCompilerOptions, kKeyRtcPointers, options.pointerCheck);
  file.PutFlag(kSecCompilerOptions, kKeyOptimizeForSize, options.sizeOptimisation);
  file.PutFlag(kSecCompilerOptions, kKeyPrototypes, options.prototypeCheck);
  file.PutFlag(kSecCompilerOptions, kKeyDemotion, options.demotionWarning);
  file.PutFlag(kSecCompilerOptions, kKeyPointers, options.pointerWarning);
  WriteMessageLimits();
  WriteInRam();
  WriteRestrictWatch();
  WriteFiles();
}

// Saves the same globals that ReadDebugOptions sets, so these options make the round trip without
// a staging step.
void TVKProject::WriteDebugOptions() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecDebugOptions, kKeyEnableBreakpoints, gEnableBreakpoints);
  file.PutFlag(kSecDebugOptions, kKeyEnableAsmSingleStep, gEnableAsmSingleStep);
  file.PutFlag(kSecDebugOptions, kKeyEnableWatch, gEnableWatchExpressions);
  file.PutInt(kSecDebugOptions, kKeyMaxBreakpoints, gMaxBreakpoints);
  file.PutInt(kSecDebugOptions, kKeyMaxWatch, gMaxWatchExpressions);
}

void TVKProject::WriteIncludeRst() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecIncludeRst, kKeyIncludeRst, gIncludeRst28);
}

// Saves the live gIncludeBios, whereas ReadIncludeBios fills the staging record.
void TVKProject::WriteIncludeBios() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecIncludeBios, kKeyIncludeBios, gIncludeBios);
}

// Writes all four keys, even an empty log name; ReadOutputFile takes an empty name as a sign to
// keep the one in force.
void TVKProject::WriteOutputFile() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.PutFlag(kSecOutputFile, kKeyAutoOpenStdio, gAutoOpenStdio);
  file.PutFlag(kSecOutputFile, kKeyLogStdio, gLogStdio);
  file.PutFlag(kSecOutputFile, kKeyAppend, gAppendStdioLog);
  file.Put(kSecOutputFile, kKeyOutputFileName, gStdioLogName);
}

// Saves two lists that ReadOpenFiles restores. Recent files go into sections numbered by their
// slot, so the letters in the order still match after a reload. Open files are numbered from 1 in
// the order the shell lists its frames.
void TVKProject::WriteOpenFiles() {
  if (IsFactoryProject()) return;
  FileSession file(*this);
  file.Put(kSecRecentList, kKeyFileList, gRecentFileOrder);

  // Pairs keys[i] with the i-th value, so both key arrays below must follow the order of
  // PlacementValues. A swap of two keys would still compile and would store the numbers under the
  // wrong names.
  auto putPlacement = [&](const std::string& section, const std::string (&keys)[8], const PlacementValues& v) {
    const i32 values[8] = {v.x, v.y, v.w, v.h, v.topRow, v.maximised, v.cursorRow, v.cursorCol};
    for (int i = 0; i < 8; ++i) file.PutInt(section, keys[i], values[i]);
  };

  int count = GetRecentFileCount();
  for (int place = 0; place < count; ++place) {
    // The digit follows the slot, not the place: with the order "CAB", place 0 is written to
    // section '3', which the reader loads into slot 2 again.
    char digit = static_cast<char>(gRecentFileOrder[place] - 16);  // 'A' gives '1'
    const RecentFileRecord& r = GetRecentFileRecord(place);
    std::string section = RecentFileSection(digit);
    file.Put(section, RecentFileName(kTplRecentPath, digit), r.fileName);
    const std::string keys[8] = {
        RecentFileName(kTplRecentX, digit),         RecentFileName(kTplRecentY, digit),
        RecentFileName(kTplRecentW, digit),         RecentFileName(kTplRecentH, digit),
        RecentFileName(kTplRecentTopRow, digit),    RecentFileName(kTplRecentMaximized, digit),
        RecentFileName(kTplRecentCursorRow, digit), RecentFileName(kTplRecentCursorCol, digit)};
    putPlacement(section, keys, {r.x, r.y, r.width, r.height, r.topRow, r.maximised, r.caretRow, r.caretColumn});
  }

  int openCount = 0;
  for (const EditorFrameState& frame : ProjectShellSeam().EditorFrames()) {
    // Untitled frames are passed over before the count goes up, so the section numbers have no
    // gaps. ReadOpenFiles depends on that, since it stops at the first entry without a path.
    if (frame.untitled || frame.fileName.empty()) continue;
    // The same limit that ReadOpenFiles applies to the stored count; frames beyond it are not
    // saved.
    if (openCount == kMaxOpenFileSections) break;
    ++openCount;
    std::string section = OpenFileName(kTplOpenSection, openCount);
    file.Put(section, OpenFileName(kTplOpenPath, openCount), frame.fileName);
    const std::string keys[8] = {
        OpenFileName(kTplOpenX, openCount),         OpenFileName(kTplOpenY, openCount),
        OpenFileName(kTplOpenW, openCount),         OpenFileName(kTplOpenH, openCount),
        OpenFileName(kTplOpenTopRow, openCount),    OpenFileName(kTplOpenMaximized, openCount),
        OpenFileName(kTplOpenCursorRow, openCount), OpenFileName(kTplOpenCursorCol, openCount)};
    // Frames give edges, while the file holds a size: left 100 and right 740 are stored as x 100
    // and width 640. The caret is split into its halves, so 0x00050003 gives row 5 and column 3.
    putPlacement(section, keys,
                 {frame.left, frame.top, Extent(frame.left, frame.right), Extent(frame.top, frame.bottom),
                  frame.topRow, frame.maximised ? 1 : 0, static_cast<i16>(frame.caret >> 16),
                  static_cast<i16>(frame.caret & 0xFFFFu)});
  }
  // Written last, when the number of saved frames is known. Sections from a longer earlier list
  // are not erased here, but this count keeps ReadOpenFiles from reaching them.
  file.PutInt(kSecOpenFiles, kKeyNumberOpen, openCount);
}

// Writes fixed texts and reads no live option, so the result does not depend on the settings in
// force. It has no factory check, as the factory project itself is made through it. Keys outside
// the table are left as they are; the RTI path, the recent list and the open files are among
// these, and their readers take a missing key as empty or 0.
void TVKProject::WriteFactoryDefaults() {
  FileSession file(*this);
  struct Entry {
    ProjectKey section, key;
    const char* value;
  };
  // The breakpoint and watch entries repeat the kDefault constants of the live options as text; a
  // change to those constants needs the same change here.
  static const Entry kFactory[] = {
      {kSecComm, kKeyPort, "1"},
      {kSecComm, kKeyColdloadBaud, "2400"},
      {kSecComm, kKeyPilotBaud, "57600"},
      {kSecComm, kKeyBiosBaud, "115200"},
      {kSecComm, kKeyStopBits, "2"},
      {kSecComm, kKeyUseTcp, "0"},
      {kSecComm, kKeyTcpPort, "4244"},
      {kSecComm, kKeyTcpName, ""},
      {kSecComm, kKeyNetAddress, ""},
      {kSecComm, kKeySerialTimeout, "100"},
      {kSecComm, kKeyEthernetTimeout, "8000"},
      {kSecComm, kKeySerialRetries, "10"},
      {kSecComm, kKeyEthernetRetries, "0"},
      {kSecComm, kKeySerialPoll, "3000"},
      {kSecComm, kKeyEthernetPoll, "30000"},
      {kSecComm, kKeyVerifyDsr, "1"},
      {kSecComm, kKeyUsbSerial, "0"},
      {kSecComm, kKeyUsbSerialDelay, "2000"},
      {kSecComm, kKeyDebugTagOffset, "0x1002"},
      {kSecCompilerOptions, kKeyMaxErrors, "10"},
      {kSecCompilerOptions, kKeyMaxWarnings, "10"},
      {kSecCompilerOptions, kKeyAllSeriousNone, "A"},
      {kSecCompilerOptions, kKeyRtcIndices, "1"},
      {kSecCompilerOptions, kKeyRtcPointers, "1"},
      {kSecCompilerOptions, kKeyOptimizeForSize, "0"},
      {kSecCompilerOptions, kKeyPrototypes, "1"},
      {kSecCompilerOptions, kKeyDemotion, "1"},
      {kSecCompilerOptions, kKeyPointers, "1"},
      {kSecCompilerOptions, kKeyInRam, "0"},
      {kSecCompilerOptions, kKeyRestrictWatch, "0"},
      {kSecDebugOptions, kKeyEnableBreakpoints, "1"},
      {kSecDebugOptions, kKeyEnableAsmSingleStep, "1"},
      {kSecDebugOptions, kKeyEnableWatch, "1"},
      {kSecDebugOptions, kKeyMaxBreakpoints, "32"},
      {kSecDebugOptions, kKeyMaxWatch, "8"},
      {kSecIncludeRst, kKeyIncludeRst, "1"},
      {kSecIncludeBios, kKeyIncludeBios, "1"},
      {kSecTargetless, kKeyBoardId, "0x0101"},
      {kSecTargetless, kKeyCpuId, "2000"},
      {kSecTargetless, kKeyCrystal, "29.4912"},
      {kSecTargetless, kKeyRamSize, "128"},
      {kSecTargetless, kKeyFlashSize, "256"},
      {kSecTargetless, kKeyDescription, "29MHz Brevik, 128k SRAM, 256k Flash"},
      {kSecOutputFile, kKeyAutoOpenStdio, "1"},
      {kSecOutputFile, kKeyAppend, "0"},
      {kSecOutputFile, kKeyLogStdio, "0"},
      {kSecOutputFile, kKeyOutputFileName, "VK.OUT"},
      {kSecFiles, kKeyUseLibFile, "0"},
      {kSecFiles, kKeyUseBiosFile, "0"},
      {kSecFiles, kKeyLibFile, ""},
      {kSecFiles, kKeyBiosFile, ""},
      {kSecDefines, kKeyDefines, ""},
      {kSecFiles, kKeyColdLoaderFile, "bios\\coldload.bin"},
      {kSecFiles, kKeyPilotBiosFile, "bios\\pilot.bin"},
  };
  for (const Entry& e : kFactory) file.Put(e.section, e.key, e.value);
}
