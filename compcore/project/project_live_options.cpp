/*
 * Holds the live project options as plain globals and sets them back to their start values. The
 * recent files are kept in two parts, a table of record slots and a string of slot letters, so a
 * new order needs other letters but no moved records. A lookup goes from a place to its letter and
 * from there to the slot. The reset is registered with the session reset under the project rank.
 */
#include "compcore/project/project_live_options.h"

#include <cstring>

#include "support/bounded_format.h"
#include "support/session_reset.h"

i16 gInRam;
u8 gRestrictWatch;
u8 gIncludeRst28;
u8 gIncludeBios;
u8 gUseLibFile;
u8 gUseBiosFile;
char gBiosFilePath[kPathBufferSize];
char gLibFilePath[kPathBufferSize];
char gColdLoaderPath[kPathBufferSize];
char gPilotBiosPath[kPathBufferSize];

u8 gEnableBreakpoints;
u8 gEnableAsmSingleStep;
u8 gEnableWatchExpressions;
u16 gMaxBreakpoints;
u16 gMaxWatchExpressions;

// The start values of the stdio options are repeated in ResetProjectLiveOptions; change both
// together.
u8 gAutoOpenStdio = 1;
u8 gLogStdio;
u8 gAppendStdioLog;
char gStdioLogName[kPathBufferSize] = "VK.OUT";

RecentFileRecord gRecentFiles[gRecentFileCapacity];
char gRecentFileOrder[gRecentFileCapacity + 1];

int GetRecentFileCount() {
  return static_cast<int>(strnlen(gRecentFileOrder, gRecentFileCapacity));
}

// With the order "CAB", place 0 holds 'C' and gives slot 2. With an empty order the letter read is
// the NUL, which names no slot, so slot 0 is returned even then.
RecentFileRecord& GetRecentFileRecord(int place) {
  if (place < 0 || place >= GetRecentFileCount()) place = 0;
  int slot = gRecentFileOrder[place] - 'A';
  if (slot < 0 || slot >= gRecentFileCapacity) slot = 0;
  return gRecentFiles[slot];
}

void CopyToPathBuffer(char (&buffer)[kPathBufferSize], const char* text) {
  FormatInto(buffer, kPathBufferSize, "%s", text != nullptr ? text : "");
}

void ApplyDefaultDebugOptions() {
  gEnableBreakpoints = gEnableAsmSingleStep = gEnableWatchExpressions = kDefaultDebugFlag;
  gMaxBreakpoints = kDefaultMaxBreakpoints;
  gMaxWatchExpressions = kDefaultMaxWatchExpressions;
}

// The debugger options go to 0 here, not to the kDefault values; ApplyDefaultDebugOptions or
// ReadDebugOptions has to set them afterwards.
void ResetProjectLiveOptions() {
  gInRam = 0;
  gRestrictWatch = gIncludeRst28 = gIncludeBios = gUseLibFile = gUseBiosFile = 0;
  gBiosFilePath[0] = gLibFilePath[0] = gColdLoaderPath[0] = gPilotBiosPath[0] = '\0';
  gEnableBreakpoints = gEnableAsmSingleStep = gEnableWatchExpressions = 0;
  gMaxBreakpoints = gMaxWatchExpressions = 0;
  // The first output after a program start opens the stdio window.
  gAutoOpenStdio = 1;
  gLogStdio = gAppendStdioLog = 0;
  CopyToPathBuffer(gStdioLogName, "VK.OUT");
  for (RecentFileRecord& r : gRecentFiles) r = RecentFileRecord();
  std::memset(gRecentFileOrder, 0, sizeof gRecentFileOrder);
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/project_live_options",
                                            ResetProjectLiveOptions);
}
