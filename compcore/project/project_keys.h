// Section and key names of the project file, in one table, and the numbered
// names of the recent-file and open-file sections.
#pragma once

#include <string>

// Indexes into kProjectKeyNames.
enum ProjectKey : int {
  kKeyFactoryProject = 0, kKeyDefaultProject, kKeyColdLoaderDefault, kKeyPilotBiosDefault,
  kKeyCurrentProject,  // the current project path (gProjectPath); no text in the table
  kSecDefines, kKeyDefines,
  kSecComm, kKeyPort, kKeyColdloadBaud, kKeyPilotBaud, kKeyBiosBaud, kKeyStopBits, kKeyUseTcp,
  kKeyTcpPort, kKeyTcpName, kKeyNetAddress, kKeySerialTimeout, kKeyEthernetTimeout,
  kKeySerialRetries, kKeyEthernetRetries, kKeySerialPoll, kKeyEthernetPoll, kKeyVerifyDsr,
  kKeyUsbSerial, kKeyUsbSerialDelay, kKeyDebugTagOffset,
  kSecCompilerOptions, kKeyRtcIndices, kKeyRtcPointers, kKeyOptimizeForSize, kKeyAllSeriousNone,
  kKeyPrototypes, kKeyDemotion, kKeyPointers, kKeyRestrictWatch, kKeyMaxErrors, kKeyMaxWarnings,
  kKeyInRam,
  kSecDebugOptions, kKeyEnableBreakpoints, kKeyEnableAsmSingleStep, kKeyEnableWatch,
  kKeyMaxBreakpoints, kKeyMaxWatch,
  kSecIncludeRst, kKeyIncludeRst, kSecIncludeBios, kKeyIncludeBios,
  kSecTargetless, kKeyBoardId, kKeyCpuId, kKeyCrystal, kKeyRamSize, kKeyFlashSize, kKeyDescription,
  kSecOutputFile, kKeyOutputFileName, kKeyAutoOpenStdio, kKeyLogStdio, kKeyAppend,
  kSecFiles, kKeyLibFile, kKeyBiosFile, kKeyRtiFile, kKeyUseLibFile, kKeyUseBiosFile,
  kKeyColdLoaderFile, kKeyPilotBiosFile,
  kSecRecentList, kKeyFileList, kSecOpenFiles, kKeyNumberOpen,
  kTplRecentPath, kTplRecentX, kTplRecentY, kTplRecentW, kTplRecentH, kTplRecentMaximized,
  kTplRecentTopRow, kTplRecentCursorRow, kTplRecentCursorCol,
  kTplOpenSection, kTplOpenPath, kTplOpenX, kTplOpenY, kTplOpenW, kTplOpenH, kTplOpenMaximized,
  kTplOpenTopRow, kTplOpenCursorRow, kTplOpenCursorCol,
  kKeyUndefineMarker,
  kProjectKeyCount
};

extern const char* const kProjectKeyNames[kProjectKeyCount];

// The value that undefines a macro: the bytes 0x07 0x08.
inline constexpr const char* kUndefineMarker = "\x07\x08";

// The highest open-file number: two characters hold the number in the names.
inline constexpr int kMaxOpenFileSections = 99;

// A recent-file name ("MRU n" or a key template "MRU n ...") with n replaced
// by digit.
std::string RecentFileName(ProjectKey templ, char digit);
// The name of recent-file section k (1 to 9).
std::string RecentFileSection(char digit);

// An open-file name ("OpenFilenn", a key template "OpenFilenn ...") with nn
// replaced by number formatted "%2d" (1 to 99).
std::string OpenFileName(ProjectKey templ, int number);
