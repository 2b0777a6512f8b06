// The live options that a project fills and its writers save: kept here for
// the application shell, the stdio window and the compile driver, which read
// and change them.
#pragma once

#include "platform/types.h"

inline constexpr int kPathBufferSize = 260;

extern i16 gInRam;  // the project option In RAM, 0 or 1
extern u8 gRestrictWatch;
extern u8 gIncludeRst28;
extern u8 gIncludeBios;
extern u8 gUseLibFile;
extern u8 gUseBiosFile;
extern char gBiosFilePath[kPathBufferSize];
extern char gLibFilePath[kPathBufferSize];
extern char gColdLoaderPath[kPathBufferSize];
extern char gPilotBiosPath[kPathBufferSize];

// Debugger options.
extern u8 gEnableBreakpoints;
extern u8 gEnableAsmSingleStep;
extern u8 gEnableWatchExpressions;
extern u16 gMaxBreakpoints;
extern u16 gMaxWatchExpressions;
// The debugger options of a project file that does not give them, and of the
// default project.
inline constexpr u8 kDefaultDebugFlag = 1;
inline constexpr u16 kDefaultMaxBreakpoints = 32;
inline constexpr u16 kDefaultMaxWatchExpressions = 8;
// The debugger options become the default project's.
void ApplyDefaultDebugOptions();

// Stdio log options.
extern u8 gAutoOpenStdio;
extern u8 gLogStdio;
extern u8 gAppendStdioLog;
extern char gStdioLogName[kPathBufferSize];

// Recent files: a table of slots and their order, one letter 'A' + slot per
// entry, most recent first.
struct RecentFileRecord {
  char fileName[kPathBufferSize] = {};
  i32 x = 0, y = 0, width = 0, height = 0;
  i16 maximised = 0;
  i16 topRow = 0;
  i16 caretRow = 0;
  i16 caretColumn = 0;
};

inline constexpr int gRecentFileCapacity = 9;
extern RecentFileRecord gRecentFiles[gRecentFileCapacity];
extern char gRecentFileOrder[gRecentFileCapacity + 1];

// The number of letters in the order, at most the capacity.
int GetRecentFileCount();
// The record of the slot at that place in the order; place 0's record when the
// place is out of range, slot 0's when the letter names no slot.
RecentFileRecord& GetRecentFileRecord(int place);

// Copies text into a path buffer, cut to its size.
void CopyToPathBuffer(char (&buffer)[kPathBufferSize], const char* text);

// Back to the values at program start.
void ResetProjectLiveOptions();
