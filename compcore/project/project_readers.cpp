// Readers of the project file: each section into the staging record, the
// live options or the project's own texts.
#include <cstdint>
#include <cstring>

#include "compcore/project/project_file_session.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"

namespace {
constexpr int kLimitTextSize = 16;
constexpr int kLetterSize = 2;
constexpr int kPathTextSize = kPathBufferSize;
constexpr int kDefinesTextSize = 4096;
// Must stay within the 10 bytes of gRecentFileOrder (nine letters and a NUL), because
// ReadOpenFiles copies as many characters as the text holds.
constexpr int kFileListSize = 10;
}  // namespace

// Keeps the text as it stands in the file; no macro is defined here, and WriteDefines puts the
// same text back.
void TVKProject::ReadDefines() {
  FileSession file(*this);
  definesText_ = file.Text(kSecDefines, kKeyDefines, "", kDefinesTextSize);
}

// Reads Max Errors twice: once as plain text to tell an empty value apart, then, when there is
// one, as a number text held to 1 to 32767. The results are kept both in the project and in the
// staging record.
void TVKProject::ReadMessageLimits() {
  FileSession file(*this);
  // An empty text leaves the limit in force (the settings' Max Errors), as an
  // empty Max Warnings Shown does.
  const std::string errors = file.Text(kSecCompilerOptions, kKeyMaxErrors, "10", kLimitTextSize);
  maxErrorsText_ = errors.empty() ? errors
                                  : file.NumberTextInRange(kSecCompilerOptions, kKeyMaxErrors, "10", kLimitTextSize, 1,
                                                           INT16_MAX);
  // Taken as it stands, without the range check that the error limit gets.
  maxWarningsText_ = file.Text(kSecCompilerOptions, kKeyMaxWarnings, "10", kLimitTextSize);
  gProjectSettings.maxErrorsText = maxErrorsText_;
  gProjectSettings.maxWarningsText = maxWarningsText_;
}

// Fills the staging record and leaves the compiler untouched. WriteCompilerOptions saves what
// ProjectCompiler() reports, so the staged values must be applied there before a save can keep
// them.
void TVKProject::ReadCompilerOptions() {
  FileSession file(*this);
  ProjectSettings& s = gProjectSettings;
  std::string letter = file.Text(kSecCompilerOptions, kKeyAllSeriousNone, "A", kLetterSize);
  // An empty text has no first letter and is staged as '\0'; WriteCompilerOptions turns that back
  // into an empty text.
  s.warningLetter = letter.empty() ? '\0' : letter[0];
  s.rtcIndices = file.Flag(kSecCompilerOptions, kKeyRtcIndices, 1);
  s.rtcPointers = file.Flag(kSecCompilerOptions, kKeyRtcPointers, 1);
  s.optimizeForSize = file.Flag(kSecCompilerOptions, kKeyOptimizeForSize, 0);
  s.prototypes = file.Flag(kSecCompilerOptions, kKeyPrototypes, 1);
  s.demotion = file.Flag(kSecCompilerOptions, kKeyDemotion, 1);
  s.pointers = file.Flag(kSecCompilerOptions, kKeyPointers, 1);
}

// Sets the live debugger options directly, with no staging step, so they change as soon as the
// section is read. A missing key gives the same default that ApplyDefaultDebugOptions uses.
void TVKProject::ReadDebugOptions() {
  FileSession file(*this);
  gEnableBreakpoints = file.Flag(kSecDebugOptions, kKeyEnableBreakpoints, kDefaultDebugFlag);
  gEnableAsmSingleStep = file.Flag(kSecDebugOptions, kKeyEnableAsmSingleStep, kDefaultDebugFlag);
  gEnableWatchExpressions = file.Flag(kSecDebugOptions, kKeyEnableWatch, kDefaultDebugFlag);
  gMaxBreakpoints = static_cast<u16>(file.Int(kSecDebugOptions, kKeyMaxBreakpoints, kDefaultMaxBreakpoints));
  gMaxWatchExpressions = static_cast<u16>(file.Int(kSecDebugOptions, kKeyMaxWatch, kDefaultMaxWatchExpressions));
}

// Stages the option; the live gInRam, which WriteInRam saves, is not changed here.
void TVKProject::ReadInRam() {
  FileSession file(*this);
  gProjectSettings.inRam = file.Flag(kSecCompilerOptions, kKeyInRam, 0);
}

// Staged like In RAM, but on when the key is missing. WriteIncludeRst saves the live gIncludeRst28
// instead.
void TVKProject::ReadIncludeRst() {
  FileSession file(*this);
  gProjectSettings.includeRst28 = file.Flag(kSecIncludeRst, kKeyIncludeRst, 1);
}

void TVKProject::ReadIncludeBios() {
  FileSession file(*this);
  gProjectSettings.includeBios = file.Flag(kSecIncludeBios, kKeyIncludeBios, 0);
}

// Staged as well; WriteRestrictWatch saves the live gRestrictWatch.
void TVKProject::ReadRestrictWatch() {
  FileSession file(*this);
  gProjectSettings.restrictWatch = file.Flag(kSecCompilerOptions, kKeyRestrictWatch, 0);
}

// The stdio log options the project was saved with; a key it lacks (a file
// written before, or by hand) keeps the option in force, as does an empty name.
void TVKProject::ReadOutputFile() {
  FileSession file(*this);
  // The option in force is passed as the default, which is how a missing key keeps it; the result
  // is then brought to 0 or 1.
  gAutoOpenStdio = file.Flag(kSecOutputFile, kKeyAutoOpenStdio, gAutoOpenStdio) ? 1 : 0;
  gLogStdio = file.Flag(kSecOutputFile, kKeyLogStdio, gLogStdio) ? 1 : 0;
  gAppendStdioLog = file.Flag(kSecOutputFile, kKeyAppend, gAppendStdioLog) ? 1 : 0;
  const std::string name = file.Text(kSecOutputFile, kKeyOutputFileName, gStdioLogName, kPathTextSize);
  if (!name.empty()) CopyToPathBuffer(gStdioLogName, name.c_str());
}

// Keeps the five paths both in the project and in the staging record. The live path buffers are
// not filled here, while the two use flags do go straight to their live globals.
void TVKProject::ReadFiles() {
  FileSession file(*this);
  ProjectSettings& s = gProjectSettings;
  libFile_ = file.Text(kSecFiles, kKeyLibFile, "", kPathTextSize);
  biosFile_ = file.Text(kSecFiles, kKeyBiosFile, "", kPathTextSize);
  rtiFile_ = file.Text(kSecFiles, kKeyRtiFile, "", kPathTextSize);
  coldLoaderFile_ = file.Text(kSecFiles, kKeyColdLoaderFile, "", kPathTextSize);
  // Tests the text and not the key's presence, so a key stored empty gets the default path too.
  // The library, BIOS and RTI paths have no such default and stay empty.
  if (coldLoaderFile_.empty()) coldLoaderFile_ = kProjectKeyNames[kKeyColdLoaderDefault];
  pilotBiosFile_ = file.Text(kSecFiles, kKeyPilotBiosFile, "", kPathTextSize);
  if (pilotBiosFile_.empty()) pilotBiosFile_ = kProjectKeyNames[kKeyPilotBiosDefault];
  s.libFile = libFile_;
  s.biosFile = biosFile_;
  s.rtiFile = rtiFile_;
  s.coldLoaderFile = coldLoaderFile_;
  s.pilotBiosFile = pilotBiosFile_;
  gUseLibFile = file.Flag(kSecFiles, kKeyUseLibFile, 0);
  gUseBiosFile = file.Flag(kSecFiles, kKeyUseBiosFile, 0);
}

namespace {

// The placement keys shared by recent-file and open-file entries, in the
// order X, Y, W, H, Maximized, Top Row, Cursor Row, Cursor Col.
struct PlacementKeys {
  std::string x, y, w, h, maximised, topRow, cursorRow, cursorCol;
};

// Takes the integer reader as a parameter so that it needs to know neither the session nor the
// section; both loops of ReadOpenFiles use it. The last four values are narrowed to the record's
// 16-bit fields.
template <typename ReadInt>
void ReadPlacement(RecentFileRecord& r, const PlacementKeys& k, ReadInt readInt) {
  r.x = readInt(k.x);
  r.y = readInt(k.y);
  r.width = readInt(k.w);
  r.height = readInt(k.h);
  r.maximised = static_cast<i16>(readInt(k.maximised));
  r.topRow = static_cast<i16>(readInt(k.topRow));
  r.caretRow = static_cast<i16>(readInt(k.cursorRow));
  r.caretColumn = static_cast<i16>(readInt(k.cursorCol));
}

}  // namespace

// Restores the recent-file table first, then opens an editor for each saved open file. The shell
// is called during the read, so it must be able to open windows by then.
void TVKProject::ReadOpenFiles() {
  FileSession file(*this);
  std::string order = file.Text(kSecRecentList, kKeyFileList, "", kFileListSize);
  // Clearing the whole array first removes letters of a longer earlier order and leaves a NUL
  // after the copied ones.
  std::memset(gRecentFileOrder, 0, sizeof gRecentFileOrder);
  std::memcpy(gRecentFileOrder, order.data(), order.size());

  // Entry k belongs to slot k - 1: digit '1' fills slot 0, which the order calls 'A'.
  for (int k = 1; k <= gRecentFileCapacity; ++k) {
    char digit = static_cast<char>('0' + k);
    std::string section = RecentFileSection(digit);
    std::string name = file.Text(section, RecentFileName(kTplRecentPath, digit), "", kPathTextSize);
    // The first entry without a path ends the list, so with entries 1, 2 and 4 in the file, 4 is
    // not read.
    if (name.empty()) break;
    RecentFileRecord& r = gRecentFiles[k - 1];
    CopyToPathBuffer(r.fileName, name.c_str());
    PlacementKeys keys{RecentFileName(kTplRecentX, digit),         RecentFileName(kTplRecentY, digit),
                       RecentFileName(kTplRecentW, digit),         RecentFileName(kTplRecentH, digit),
                       RecentFileName(kTplRecentMaximized, digit), RecentFileName(kTplRecentTopRow, digit),
                       RecentFileName(kTplRecentCursorRow, digit), RecentFileName(kTplRecentCursorCol, digit)};
    ReadPlacement(r, keys, [&](const std::string& key) { return file.Int(section, key, 0); });
  }

  i32 open = file.Int(kSecOpenFiles, kKeyNumberOpen, 0);
  // Limits a large count from the file; zero or a negative count opens nothing, as the loop starts
  // at 1.
  if (open > kMaxOpenFileSections) open = kMaxOpenFileSections;
  for (int i = 1; i <= open; ++i) {
    std::string section = OpenFileName(kTplOpenSection, i);
    std::string name = file.Text(section, OpenFileName(kTplOpenPath, i), "", kPathTextSize);
    if (name.empty()) break;
    // A fresh record for each window, apart from gRecentFiles: opening saved editors here does not
    // itself change the recent list.
    RecentFileRecord r;
    CopyToPathBuffer(r.fileName, name.c_str());
    PlacementKeys keys{OpenFileName(kTplOpenX, i),         OpenFileName(kTplOpenY, i),
                       OpenFileName(kTplOpenW, i),         OpenFileName(kTplOpenH, i),
                       OpenFileName(kTplOpenMaximized, i), OpenFileName(kTplOpenTopRow, i),
                       OpenFileName(kTplOpenCursorRow, i), OpenFileName(kTplOpenCursorCol, i)};
    ReadPlacement(r, keys, [&](const std::string& key) { return file.Int(section, key, 0); });
    ProjectShellSeam().OpenEditWindowAt(r);
  }
}
