// The whole settings store of the desktop program: the homes of the settings
// that no other module keeps, and the reading and writing of every section.
// ReadResourceModuleName runs first at start-up, ReadOptions next, and
// WriteOptions whenever the layout is saved. Values used as sizes are brought
// into range on reading; nothing is reported to the user.
#pragma once

#include <array>

#include "gui/settings/history_list.h"
#include "gui/settings/settings_options.h"
#include "platform/types.h"

inline constexpr int kSettingsPathSize = 260;
using SettingsPath = char[kSettingsPathSize];

// "Quillon"
extern SettingsPath gResModulePath;  // the language module's file name
extern SettingsPath gProgramDir;     // with its trailing separator; written only
extern i16 gToolBarOn, gShow32BitRegs, gVerboseDisassembly, gAssumeQuendleCpu;
extern i16 gMainFrameZoomed;
extern i16 gMainFrameRect[4];  // left, top, right, bottom

// "Quillon Communications"
extern i16 gToolHelpTimer, gEnableTcp, gTcpDownloadOnly, gTcLogging;
extern i32 gNegotiatedBaudStart;
extern u32 gPilotBiosPhysicalAddress;
extern i32 gPortOverride;  // -1: the project's own port

// "Quillon Compiler"
extern i16 gMessageRingRows;  // the stored value plus 1, at least 2
extern i16 gStringLiteralOpt, gStorageClassWarning, gZeroPadBinFile, gIncludeTimeStamp;
extern i16 gFuncProtoTableSize;

// "Quillon Stdio Window"
extern i16 gAnsiEscapes, gDosColors, gAnsiArrows, gDosArrows, gInputFromFile, gHalfDuplex;
extern u8 gStdioCursor;
extern i32 gStdioMaxRows, gStdioMaxCols;
extern SettingsPath gStdioInputPath;

// "Quillon Environment"
extern SettingsPath gStartLocation;
extern std::array<u32, 16> gCustomColors;
extern HistoryList gFindHistory, gReplaceHistory, gDumpHistory, gFileHistory, gDasmHistory;

// "Quillon Personality"
extern SettingsPath gFactoryProjectName, gDefaultProjectName, gDefaultHeaderName, gHelpFile, gHelpIRFile;
extern char gDistribution[64];
extern SettingsPath gDefaultUrl, gDefaultKeywordUrl, gDefaultFunctionUrl, gDefaultOperatorUrl;
extern i16 gNoDoneMessage;  // "NDM"

// "Quillon Download Configuration": root code top, xmem code top, root data
// bottom, xmem data bottom.
extern char gLayoutText[4][9];

// "Quendle Specific File Locations"
extern SettingsPath gProjectFileSetting, gColdloaderFile, gPilotBiosFile, gDefaultLibDir, gDefaultBiosFile,
    gPrecompileFile;

// The looks of the other panes (the editor's three are in settings_options.h).
extern PaneDisplayOptions gMessageDisplay, gWatchDisplay, gStdioDisplay, gAssemblyDisplay, gDumpDisplay,
    gRegisterDisplay, gStackDisplay, gLibraryLookupDisplay;
extern ColorOption gCurrentMessageFg, gCurrentMessageBg;
// The debug editor's marks as stored; a set one replaces the mark's colour.
extern ColorOption gExecCursorFg, gExecCursorBg, gBreakpointFg, gBreakpointBg;

// Window placements: message, watch, stdio, assembly, dump, register, stack,
// error editor, debug editor.
inline constexpr int kPlacementSlots = 9;
extern std::array<WindowPlacementSlot, kPlacementSlots> gPlacementStore;

void ReadResourceModuleName();
void ReadPersonalityOptions();
// dpi: dots per inch of the screen, for the fonts. cwd: the working directory
// kept as the start location.
void ReadOptions(int dpi, const char* cwd);
void WriteOptions(int dpi);
